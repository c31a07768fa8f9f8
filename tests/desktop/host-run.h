// Runs the desktop host in this process as a game's main() would, on a
// command line given as words, and keeps what it printed.
#pragma once

#include <string>
#include <vector>

#include "core_zeq/desktop/desktop-host.h"

namespace desktop_test {

constexpr const char* kGameName = "zeq-desktop-test";

struct HOST_RUN {
    int status = -1;
    bool parsed = false;    // parseDesktopOptions accepted the line
    std::string out;        // standard output
    std::string err;        // standard error
};

// parseDesktopOptions into `options` (preset by the caller, gameName
// included) and, when it accepts, runDesktop with `factory` (null: parse only).
HOST_RUN runHost(const std::vector<std::string>& words, zeq_desktop::DESKTOP_OPTIONS& options,
                 const zeq_desktop::GAME_FACTORY* factory);

// Lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

// The one line of a command line refused before the game ran: fails the
// test unless parsing refused it with status 2 and exactly one line that
// starts with the game's name; that line ("" when there was not one).
std::string refusalLine(const HOST_RUN& run);

}  // namespace desktop_test
