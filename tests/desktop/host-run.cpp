/*
 * Builds the argc and argv a main() would receive, captures both output streams while the host
 * parses and perhaps runs them, and returns the outcome in a HOST_RUN. The other helpers split
 * captured text into lines and check a run that was refused.
 */
#include "host-run.h"

#include <gtest/gtest.h>

#include <sstream>

namespace desktop_test {

HOST_RUN runHost(const std::vector<std::string>& words, zeq_desktop::DESKTOP_OPTIONS& options,
                 const zeq_desktop::GAME_FACTORY* factory) {
    std::vector<std::string> line{kGameName};
    line.insert(line.end(), words.begin(), words.end());
    // These pointers lead into the strings of line, so line must not grow or change until the host
    // has returned.
    std::vector<char*> argv;
    for (std::string& word : line) argv.push_back(word.data());
    argv.push_back(nullptr);

    HOST_RUN run;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    run.parsed = zeq_desktop::parseDesktopOptions(static_cast<int>(line.size()), argv.data(), options, run.status);
    if (run.parsed && factory != nullptr) run.status = zeq_desktop::runDesktop(*factory, options);
    run.err = ::testing::internal::GetCapturedStderr();
    run.out = ::testing::internal::GetCapturedStdout();
    return run;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final line end adds no empty line, and an empty text gives no lines.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string refusalLine(const HOST_RUN& run) {
    EXPECT_FALSE(run.parsed);
    EXPECT_EQ(2, run.status);
    const std::vector<std::string> lines = linesOf(run.err);
    if (lines.size() != 1) {
        ADD_FAILURE() << "not one line: " << run.err;
        return std::string();
    }
    // With position 0, rfind can match at the start alone, so this tests for a prefix.
    EXPECT_EQ(0u, lines[0].rfind(std::string(kGameName) + ": ", 0)) << lines[0];
    return lines[0];
}

}  // namespace desktop_test
