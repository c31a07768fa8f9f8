// zeq-demo: the demo game on the desktop host. Takes the host's options
// (see core_zeq/desktop/desktop-host.h); the assets the build packed are
// found without --assets, after any folders --assets names.
#include <core_zeq/desktop/desktop-host.h>

#include <cstdio>
#include <memory>
#include <sys/stat.h>

#include "demo-game.h"

namespace {

bool isDirectory(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
    zeq_desktop::DESKTOP_OPTIONS options;
    options.gameName = "zeq-demo";
    int exitCode = 0;
    if (!zeq_desktop::parseDesktopOptions(argc, argv, options, exitCode)) return exitCode;
    // An installed or copied binary may have no build tree beside it; --assets then says where they are.
    const char* built = demo::builtAssetDirectory();
    if (isDirectory(built)) {
        options.assetDirectories.push_back(built);
    } else if (options.assetDirectories.empty()) {
        std::fprintf(stderr, "zeq-demo: no assets in %s (the build puts them there); name their folder with --assets DIR\n",
                     built);
        return 2;
    }
    return zeq_desktop::runDesktop([] { return std::make_unique<demo::DEMO_GAME>(stdout); }, options);
}
