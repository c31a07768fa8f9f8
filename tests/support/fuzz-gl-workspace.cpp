/*
 * Sets up directory, engine path and GL context in the constructor of one function-local static,
 * whose destructor removes the directory.
 */
#include "support/fuzz-gl-workspace.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "core_zeq/platform/common-jni.h"
#include "support/gl-fixture.h"

namespace test_support {

namespace {

class WORKSPACE {
public:
    explicit WORKSPACE(const char* prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        // mkdtemp writes the final name over the six X characters in place, hence the mutable
        // buffer.
        if (mkdtemp(&pattern[0]) == nullptr) std::abort();
        path = pattern;
        // Loaders inflate and write into the writable directory, which some pin on first use.
        util::COMMON_JNI::getInstance()->writableDirectory = path;
        if (!ensureGlContext()) std::abort();
    }
    ~WORKSPACE() {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

}  // namespace

const std::string& fuzzGlWorkspace(const char* prefix) {
    // Only the first call's prefix counts; later calls get the same directory.
    static const WORKSPACE workspace(prefix);
    return workspace.path;
}

}  // namespace test_support
