// The one kind of failure zeq-view reports: a line of text for stderr and
// the exit status that goes with it. Thrown inside the tool only; main()
// turns it into the line and the status.
#pragma once

#include <stdexcept>
#include <string>

namespace zeq_view {

// Bad input of any kind: an argument, a file, or a file the engine refuses.
constexpr int kExitBadInput = 2;
// The machine cannot run the engine: no GL context, a main loop that fails.
constexpr int kExitCannotRun = 1;

class VIEW_ERROR : public std::runtime_error {
public:
    VIEW_ERROR(int exitCode, const std::string& line) : std::runtime_error(line), exitCode(exitCode) {}
    int exitCode;
};

// A bad argument or file: "<subject>: <what is wrong>".
inline VIEW_ERROR badInput(const std::string& subject, const std::string& what) {
    return VIEW_ERROR(kExitBadInput, subject + ": " + what);
}

}  // namespace zeq_view
