// What the tests that run the test game through the host share: one asset
// folder and writable folder for the whole process, a capture folder per
// test, a run of the host with the test game on a command line, and the
// captures read back as pixels.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host-run.h"
#include "support/temp-dir.h"
#include "test-game.h"

namespace desktop_test {

struct PIXEL {
    unsigned char r, g, b, a;
};

std::ostream& operator<<(std::ostream& out, const PIXEL& pixel);

// Every channel within a small tolerance of the opaque colour 0xRRGGBB.
::testing::AssertionResult isColour(const PIXEL& pixel, unsigned rgb);

// A capture file read back, top row first.
struct CAPTURE {
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgba;
    PIXEL at(unsigned x, unsigned y) const;
    PIXEL centre() const { return at(width / 2, height / 2); }
    PIXEL corner() const { return at(1, 1); }
};

// Adds a failure when the file cannot be read or is not width x height
// (the capture then reads as all zero pixels of that size).
CAPTURE readCapture(const std::string& path, unsigned width, unsigned height);

// "WxH", as --size takes it.
std::string sizeText(unsigned width, unsigned height);

// The file names in a folder, sorted.
std::vector<std::string> filesIn(const std::string& folder);

class HOST_RUN_TEST : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static std::string processRoot();  // lives as long as the process
    static std::string assets();
    static std::string writable();

    // The test game through parseDesktopOptions and runDesktop, with the
    // process's asset folder (and writable folder unless told not to) ahead
    // of `words`.
    HOST_RUN runGame(const std::vector<std::string>& words, const GAME_SCRIPT& script = {},
                     bool withWritable = true);
    // shots/frame-NNNNNN.png
    std::string captureFile(int frame) const;

    test_support::TEMP_DIR scratch;
    const std::string shots = scratch.file("shots/deeper");  // made by the host, parents too
    GAME_RECORD record;
};

}  // namespace desktop_test
