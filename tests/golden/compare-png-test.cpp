// golden-compare run as the golden test runs it, on tiny PNG files made
// here: what matches, what does not, the line it prints, the difference
// image it writes, and the command lines and files it refuses.
#include <gtest/gtest.h>
#include <lodepng.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp-dir.h"

namespace {

constexpr unsigned kWidth = 4;
constexpr unsigned kHeight = 3;
constexpr unsigned kPixels = kWidth * kHeight;
constexpr int kChannels = 4;
constexpr int kTolerance = 3;
constexpr int kMismatch = 1;
constexpr int kUsageError = 2;
constexpr unsigned kChangedPixel = 5;

using PIXELS = std::vector<std::uint8_t>;

// Every pixel and channel different, away from 0 and 255 so that a
// change of a few levels either way stays in range.
PIXELS baseImage() {
    PIXELS pixels(kPixels * kChannels);
    for (unsigned i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(40 + 13 * i % 170);
    return pixels;
}

PIXELS shifted(int levels, unsigned channel = 1) {
    PIXELS pixels = baseImage();
    for (unsigned i = 0; i < kPixels; ++i) pixels[i * kChannels + channel] += levels;
    return pixels;
}

PIXELS withOnePixelOff(int levels, unsigned channel) {
    PIXELS pixels = baseImage();
    pixels[kChangedPixel * kChannels + channel] += levels;
    return pixels;
}

struct RUN {
    int status = -1;
    std::string output;
};

class GoldenCompare : public ::testing::Test {
protected:
    std::string png(const std::string& name, const PIXELS& pixels, unsigned width = kWidth, unsigned height = kHeight) {
        const std::string path = dir.file(name);
        EXPECT_EQ(lodepng::encode(path, pixels, width, height), 0u) << path;
        return path;
    }

    RUN compare(const std::string& arguments) {
        RUN run;
        const std::string command = std::string("'") + GOLDEN_COMPARE + "' " + arguments + " 2>&1";
        FILE* out = popen(command.c_str(), "r");
        if (out == nullptr) return run;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, out) != nullptr) run.output += buffer;
        const int status = pclose(out);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    RUN compareWith(const PIXELS& actual, const std::string& limits) {
        return compare(png("actual.png", actual) + " " + expected + " " + difference + " " + limits);
    }

    test_support::TEMP_DIR dir;
    const std::string expected = png("expected.png", baseImage());
    const std::string difference = dir.file("difference.png");
};

TEST_F(GoldenCompare, MatchesWithinTheTolerance) {
    struct CASE {
        const char* what;
        PIXELS actual;
        const char* limits;
    };
    const std::vector<CASE> cases = {
        {"identical", baseImage(), "--tolerance 0 --max-fraction 0"},
        {"every pixel at the tolerance", shifted(kTolerance), "--tolerance 3 --max-fraction 0"},
        {"every pixel at the tolerance, downwards", shifted(-kTolerance, 2), "--tolerance 3 --max-fraction 0"},
        {"one pixel beyond, one in twelve allowed", withOnePixelOff(kTolerance + 1, 0), "--tolerance 3 --max-fraction 0.0834"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        const RUN run = compareWith(c.actual, c.limits);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, "");
        EXPECT_FALSE(std::filesystem::exists(difference));
    }
}

TEST_F(GoldenCompare, MismatchNamesTheFilesAndCountAndMarksThePixels) {
    struct CASE {
        const char* what;
        PIXELS actual;
        const char* limits;
        const char* count;
    };
    const std::vector<CASE> cases = {
        {"one level past the tolerance", withOnePixelOff(kTolerance + 1, 1), "--tolerance 3 --max-fraction 0",
         ": 1 of 12 pixels"},
        {"alpha counts like colour", withOnePixelOff(-kTolerance - 1, 3), "--tolerance 3 --max-fraction 0",
         ": 1 of 12 pixels"},
        {"one pixel beyond, less than one in twelve allowed", withOnePixelOff(kTolerance + 1, 0),
         "--tolerance 3 --max-fraction 0.08", ": 1 of 12 pixels"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(difference);
        const RUN run = compareWith(c.actual, c.limits);
        EXPECT_EQ(run.status, kMismatch);
        EXPECT_NE(run.output.find(dir.file("actual.png") + " differs from " + expected + c.count), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("difference in " + difference), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;

        PIXELS marks;
        unsigned width = 0, height = 0;
        ASSERT_EQ(lodepng::decode(marks, width, height, difference), 0u);
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
        const PIXELS base = baseImage();
        for (unsigned i = 0; i < kPixels; ++i) {
            const std::uint8_t* mark = &marks[i * kChannels];
            if (i == kChangedPixel) {
                EXPECT_EQ(mark[0], 255);
                EXPECT_EQ(mark[1], 0);
                EXPECT_EQ(mark[2], 0);
            } else {
                EXPECT_LT(mark[0], base[i * kChannels]) << "pixel " << i << " is not the dimmed expected one";
            }
        }
    }
}

TEST_F(GoldenCompare, DifferentSizesNeverMatch) {
    const PIXELS same = baseImage();
    const RUN run = compare(png("tall.png", same, kHeight, kWidth) + " " + expected + " " + difference +
                            " --tolerance 255 --max-fraction 1");
    EXPECT_EQ(run.status, kMismatch);
    EXPECT_NE(run.output.find(dir.file("tall.png") + " is 3x4 but " + expected + " is 4x3"), std::string::npos)
        << run.output;
    EXPECT_FALSE(std::filesystem::exists(difference));
}

TEST_F(GoldenCompare, RefusesBadCommandLinesAndUnreadableFiles) {
    const std::string files = expected + " " + expected + " " + difference;
    const std::string notPng = dir.write("not.png", "not a picture");
    struct CASE {
        std::string arguments;
        std::string message;
    };
    const std::vector<CASE> cases = {
        {files + " --tolerance 256 --max-fraction 0", "--tolerance needs a whole number 0..255"},
        {files + " --tolerance 1.5 --max-fraction 0", "--tolerance needs a whole number 0..255"},
        {files + " --tolerance 3 --max-fraction 1.5", "--max-fraction needs a number 0..1"},
        {files + " --tolerance 3 --max-fraction", "--max-fraction needs a number 0..1"},
        {files + " --tolerance 3", "needs --max-fraction"},
        {files + " --max-fraction 0", "needs --tolerance"},
        {expected + " " + expected + " --tolerance 3 --max-fraction 0", "needs ACTUAL, EXPECTED and DIFF_OUT"},
        {files + " extra --tolerance 3 --max-fraction 0", "unexpected argument extra"},
        {files + " --tolerence 3 --max-fraction 0", "unknown option --tolerence"},
        {dir.file("missing.png") + " " + expected + " " + difference + " --tolerance 3 --max-fraction 0",
         "cannot read " + dir.file("missing.png")},
        {expected + " " + notPng + " " + difference + " --tolerance 3 --max-fraction 0", "cannot read " + notPng},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.arguments);
        const RUN run = compare(c.arguments);
        EXPECT_EQ(run.status, kUsageError);
        EXPECT_EQ(run.output.rfind("golden-compare: " + c.message, 0), 0u) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_FALSE(std::filesystem::exists(difference));
    }
}

}  // namespace
