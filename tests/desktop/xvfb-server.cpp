/*
 * Runs an Xvfb child process for the lifetime of the object. start() forks, the child becomes Xvfb
 * and reports its display number through a pipe, and the parent turns that line into the display
 * name. The destructor uses the stored process id to end the child.
 */
#include "xvfb-server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace desktop_test {

namespace {

constexpr int kStartTimeoutMs = 20000;
constexpr const char* kScreen = "640x480x24";

}  // namespace

bool XVFB_SERVER::start(std::string& error) {
    int ready[2];
    if (pipe(ready) != 0) {
        error = "pipe failed";
        return false;
    }
    pid = fork();
    if (pid < 0) {
        error = "fork failed";
        return false;
    }
    if (pid == 0) {
        // -displayfd: Xvfb picks a free display and writes its number once it
        // accepts clients.
        close(ready[0]);
        // Its probing of busy display numbers is noise in the test's output.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", kScreen, "-nolisten", "tcp", nullptr);
        // Reached when execlp fails. _exit skips the exit handlers and stdio buffers copied from
        // the test process.
        _exit(127);
    }
    // With the parent's write end closed, read() returns 0 if the child dies, instead of the wait
    // running to its timeout.
    close(ready[1]);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&wait, 1, kStartTimeoutMs) == 1) {
        char text[16];
        const ssize_t got = read(ready[0], text, sizeof text);
        if (got <= 0) break;
        number.append(text, static_cast<size_t>(got));
    }
    close(ready[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
        error = "Xvfb did not start (is the xvfb package installed?)";
        return false;
    }
    name = ":" + number.substr(0, number.find('\n'));
    return true;
}

XVFB_SERVER::~XVFB_SERVER() {
    // kill() with -1 would signal every process it may reach.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

}  // namespace desktop_test
