/*
 * Runs the test game through the desktop host and reads the resulting PNG captures back for pixel
 * checks. The asset and writable folders sit inside one process-wide temporary folder, while the
 * game record and the capture folder belong to the fixture object, so each test starts with fresh
 * ones. Suite setup has to write the square's asset before a run can load it. A test then calls
 * runGame, loads a capture with readCapture and judges its pixels with isColour.
 */
#include "run-fixture.h"

#include <lodepng.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace desktop_test {

namespace {

constexpr int kTolerance = 2;
constexpr size_t kChannels = 4;

// One folder for the whole process: the engine fixes the path of its
// inflated-asset file the first time it needs it, so the writable folder a
// first run used must outlive every later run.
const test_support::TEMP_DIR& processFolder() {
    static const test_support::TEMP_DIR folder;
    return folder;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const PIXEL& p) {
    return out << '(' << int(p.r) << ',' << int(p.g) << ',' << int(p.b) << ',' << int(p.a) << ')';
}

::testing::AssertionResult isColour(const PIXEL& pixel, unsigned rgb) {
    // Alpha must be opaque as well. For 0x0000FF the expected channels are 0, 0, 255, 255, so
    // (0,2,253,255) passes and (0,3,255,255) does not.
    const int expected[] = {int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF), 255};
    const int actual[] = {pixel.r, pixel.g, pixel.b, pixel.a};
    for (int i = 0; i < 4; ++i)
        if (std::abs(expected[i] - actual[i]) > kTolerance)
            return ::testing::AssertionFailure() << pixel << " is not #" << std::hex << rgb;
    return ::testing::AssertionSuccess();
}

PIXEL CAPTURE::at(unsigned x, unsigned y) const {
    // Rows are packed without padding: in a 160-wide capture pixel (1,1) starts at byte (160 + 1)
    // * 4 = 644. There is no range check, so x and y must lie inside the capture.
    const size_t i = (static_cast<size_t>(y) * width + x) * kChannels;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

CAPTURE readCapture(const std::string& path, unsigned width, unsigned height) {
    CAPTURE capture;
    const unsigned status = lodepng::decode(capture.rgba, capture.width, capture.height, path);
    EXPECT_EQ(0u, status) << path << ": " << lodepng_error_text(status);
    EXPECT_EQ(width, capture.width) << path;
    EXPECT_EQ(height, capture.height) << path;
    // The expectations above don't stop the test, so a bad capture is replaced by one of the
    // requested size to keep later at() calls in range. Its zero alpha also makes every isColour
    // check on it fail.
    if (capture.width != width || capture.height != height || capture.rgba.size() != width * height * kChannels) {
        capture.width = width;
        capture.height = height;
        capture.rgba.assign(width * height * kChannels, 0);
    }
    return capture;
}

std::string sizeText(unsigned width, unsigned height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename());
    // Directory order is unspecified. Sorting puts zero-padded capture names in frame order, so
    // back() is the latest frame.
    std::sort(names.begin(), names.end());
    return names;
}

void HOST_RUN_TEST::SetUpTestSuite() {
    // Mesa's shader cache thread and llvmpipe's workers outlive the context,
    // where LeakSanitizer's scan of them crashes; these runs compile afresh
    // on the calling thread.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    // The final 0 keeps a value the caller's environment already sets.
    setenv("LP_NUM_THREADS", "0", 0);
    std::filesystem::create_directories(assets());
    std::string error;
    ASSERT_TRUE(writeSquareAsset(assets(), error)) << error;
}

std::string HOST_RUN_TEST::processRoot() { return processFolder().path(); }

std::string HOST_RUN_TEST::assets() { return processFolder().file("assets"); }

std::string HOST_RUN_TEST::writable() { return processFolder().file("writable"); }

HOST_RUN HOST_RUN_TEST::runGame(const std::vector<std::string>& words, const GAME_SCRIPT& script, bool withWritable) {
    std::vector<std::string> line = {"--assets", assets()};
    if (withWritable) line.insert(line.end(), {"--writable", writable()});
    line.insert(line.end(), words.begin(), words.end());
    zeq_desktop::DESKTOP_OPTIONS options;
    options.gameName = kGameName;
    const zeq_desktop::GAME_FACTORY factory = testGameFactory(record, script);
    return runHost(line, options, &factory);
}

std::string HOST_RUN_TEST::captureFile(int frame) const {
    char name[32];
    // Frame 2 gives frame-000002.png.
    std::snprintf(name, sizeof name, "frame-%06d.png", frame);
    return shots + "/" + name;
}

}  // namespace desktop_test
