// TEXTURE_MANAGER::loadGIF against GIFs written byte by byte: the frame
// limit and the pixel budget (frames x canvas x 4) a host sets, files cut
// short, the disposal stb_image reads out of bounds, and a frame stb cannot
// decode. Each refusal is one error line naming the file and the reason,
// and leaves no frame behind in the cache: never a shorter animation
// reported as a success.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_zeq/file-util.h"
#include "core_zeq/texture-manager.h"
#include "gl/texture-fixture.h"
#include "support/gif-writer.h"
#include "support/log-capture.h"

namespace {

using test_support::GIF_BLUE;
using test_support::GIF_FRAME;
using test_support::GIF_LIME;
using test_support::GIF_RED;
using test_support::RGBA8;

constexpr unsigned kSide = 4;
constexpr std::uint64_t kThreeFramesBytes = 3 * kSide * kSide * 4;
// writeGif's layout: header, logical screen and four-colour palette, then
// frames of equal length, then the trailer.
constexpr std::size_t kGifPreamble = 6 + 7 + 12;
constexpr std::size_t kFrameDataOffset = 8 + 10 + 2;  // graphic control, descriptor, code size and block length

const std::vector<GIF_FRAME> kThreeFrames = {{GIF_RED, 0, 10}, {GIF_LIME, 0, 20}, {GIF_BLUE, 0, 30}};

class GifLimitsTest : public TEXTURE_TEST {
protected:
    zeq::TEXTURE_MANAGER* manager() { return zeq::TEXTURE_MANAGER::getInstance(); }

    // Written into the test's directory, which goes on the search list: the
    // manager finds files by base name.
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir.write(name, bytes);
        util::addPath(path.c_str());
        return path;
    }

    // `bytes` refused by loadGIF with one error line holding `reason`, and
    // no frame of it cached.
    void expectRefused(const std::string& name, const std::string& bytes, const std::string& reason) {
        const std::string path = write(name, bytes);
        test_support::LOG_CAPTURE log;
        zeq::INFO_GIF info;
        EXPECT_FALSE(manager()->loadGIF(path.c_str(), info)) << name;
        EXPECT_EQ(0u, info.totalFrame) << name;
        EXPECT_TRUE(info.lsFrameName.empty()) << name;
        EXPECT_FALSE(manager()->existTexture(("1-" + name).c_str())) << name;
        ASSERT_EQ(1u, log.lines().size()) << name;
        const std::string& line = log.lines().front().text;
        EXPECT_NE(std::string::npos, line.find(name + "] refused: it ")) << line;
        EXPECT_NE(std::string::npos, line.find(reason)) << line;
    }

    // Loads `bytes` as `name` and checks each frame's single colour.
    void expectFrames(const std::string& name, const std::string& bytes, const std::vector<RGBA8>& colours) {
        const std::string path = write(name, bytes);
        zeq::INFO_GIF info;
        ASSERT_TRUE(manager()->loadGIF(path.c_str(), info)) << name;
        ASSERT_EQ(colours.size(), info.totalFrame);
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const zeq::TEXTURE* frame = manager()->lsTexture.at(info.lsFrameName[i]).get();
            const std::vector<RGBA8> pixels = readTexture(frame->idTexture, kSide, kSide);
            ASSERT_FALSE(pixels.empty());
            EXPECT_TRUE(test_support::pixelNear(pixels.back(), colours[i], 0)) << name << " frame " << i;
        }
    }
};

const RGBA8 kRed{255, 0, 0, 255};
const RGBA8 kLime{0, 255, 0, 255};
const RGBA8 kBlue{0, 0, 255, 255};

TEST_F(GifLimitsTest, TheFrameLimitTheHostSetsRefusesMoreFrames) {
    EXPECT_EQ(zeq::TEXTURE_MANAGER::kDefaultMaxGifFrames, manager()->maxGifFrames);
    EXPECT_EQ(1024u, zeq::TEXTURE_MANAGER::kDefaultMaxGifFrames);
    const std::string gif = test_support::writeGif(kSide, kSide, kThreeFrames);
    manager()->maxGifFrames = 2;
    expectRefused("three.gif", gif, "has 3 frames, more than the limit of 2");
    manager()->maxGifFrames = 3;
    expectFrames("three.gif", gif, {kRed, kLime, kBlue});
}

TEST_F(GifLimitsTest, EveryFrameCountsAWholeCanvasAgainstThePixelBudget) {
    const std::string gif = test_support::writeGif(kSide, kSide, kThreeFrames);
    manager()->pixelBudgetBytes = kThreeFramesBytes - 1;
    expectRefused("budget.gif", gif, "has 3 frames of 64 bytes each, over the pixel budget of 191");
    manager()->pixelBudgetBytes = kThreeFramesBytes;
    expectFrames("budget.gif", gif, {kRed, kLime, kBlue});
}

TEST_F(GifLimitsTest, AFileCutShortIsAnErrorNotAShorterAnimation) {
    const std::string gif = test_support::writeGif(kSide, kSide, kThreeFrames);
    const std::size_t frameBytes = (gif.size() - kGifPreamble - 1) / kThreeFrames.size();
    expectRefused("no-trailer.gif", gif.substr(0, gif.size() - 1), "ends before its trailer");
    expectRefused("cut-in-frame-3.gif", gif.substr(0, kGifPreamble + 2 * frameBytes + kFrameDataOffset + 3),
                  "ends inside the image data of frame 3");
    expectRefused("cut-after-frame-2.gif", gif.substr(0, kGifPreamble + 2 * frameBytes), "ends before its trailer");
}

TEST_F(GifLimitsTest, RestoreToPreviousAfterTheFirstFrameIsRefusedOnTheFirstItLoads) {
    expectRefused("restore.gif", test_support::writeGif(kSide, kSide, {{GIF_RED, 0, 10}, {GIF_LIME, 3, 10}}),
                  "disposes a frame after the first to the previous one");
    expectFrames("restore-first.gif",
                 test_support::writeGif(kSide, kSide, {{GIF_RED, 3, 10}, {GIF_LIME, 0, 10}, {GIF_BLUE, 0, 10}}),
                 {kRed, kLime, kBlue});
}

TEST_F(GifLimitsTest, AFrameStbCannotDecodeFailsTheWholeFile) {
    std::string gif = test_support::writeGif(kSide, kSide, kThreeFrames);
    const std::size_t frameBytes = (gif.size() - kGifPreamble - 1) / kThreeFrames.size();
    // The first code of frame 2 becomes 7, which no table of four colours has
    // yet: stb stops there and would hand back frame 1 alone.
    gif[kGifPreamble + frameBytes + kFrameDataOffset] = '\xFF';
    expectRefused("corrupt-frame-2.gif", gif, "has 3 frames, of which stb_image decoded 1");
}

}  // namespace
