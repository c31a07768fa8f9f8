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
    if (isDirectory(demo::builtAssetDirectory())) options.assetDirectories.push_back(demo::builtAssetDirectory());
    return zeq_desktop::runDesktop([] { return std::make_unique<demo::DEMO_GAME>(stdout); }, options);
}
