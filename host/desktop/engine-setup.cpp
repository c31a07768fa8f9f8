#include "engine-setup.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core_zeq/file-util.h"
#include "core_zeq/platform/common-jni.h"

namespace zeq_desktop {

namespace {

// util::addPath takes a file name and keeps its folder; a last component
// without a dot would be kept whole, but one with a dot ("assets.v2") would
// be taken for a file and dropped. Naming a file inside the folder gives the
// folder itself either way.
constexpr const char* kFileInFolder = "any.file";

std::string withoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != 0) return home;
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : ".";
}

}  // namespace

std::string defaultWritableDirectory(const std::string& gameName) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const std::string base = dataHome != nullptr && dataHome[0] == '/' ? std::string(dataHome)
                                                                       : homeDirectory() + "/.local/share";
    return withoutTrailingSeparators(base) + "/" + gameName;
}

bool prepareEngine(const std::string& writable, const std::vector<std::string>& assetDirectories,
                   std::string& error) {
    std::error_code made;
    std::filesystem::create_directories(writable, made);
    if (made || !std::filesystem::is_directory(writable)) {
        error = writable + ": cannot make the writable folder" + (made ? ": " + made.message() : "");
        return false;
    }
    util::COMMON_JNI* bridge = util::COMMON_JNI::getInstance();
    bridge->env = nullptr;
    // The engine joins this with file names through its own "/".
    bridge->writableDirectory = withoutTrailingSeparators(writable);
    for (const std::string& folder : assetDirectories)
        util::addPath((withoutTrailingSeparators(folder) + "/" + kFileInFolder).c_str());
    return true;
}

}  // namespace zeq_desktop
