// A private X server for the window tests: Xvfb started by the test on a
// display number it picks itself, stopped (by its process id) when the
// object goes away. Needs Debian's xvfb.
#pragma once

#include <sys/types.h>

#include <string>

namespace desktop_test {

class XVFB_SERVER {
public:
    XVFB_SERVER() = default;
    ~XVFB_SERVER();
    XVFB_SERVER(const XVFB_SERVER&) = delete;
    XVFB_SERVER& operator=(const XVFB_SERVER&) = delete;

    // Starts the server and waits until it accepts clients; false with
    // `error` when it cannot be run or does not come up in time.
    bool start(std::string& error);
    // ":N", for DISPLAY.
    const std::string& display() const { return name; }

private:
    pid_t pid = -1;
    std::string name;
};

}  // namespace desktop_test
