// GIFs in zeq-view, read back from the PNG the real program wrote: played
// for the time asked, each frame for its own delay and the frames looping,
// or held on the frame asked; transparent parts show the background, and
// a named animation is refused. The input is tests/data/gif/schedule.gif.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "view-fixture.h"

namespace view_test {

namespace {

constexpr int kTolerance = 2;
constexpr RGB kBackground{0x12, 0x34, 0x56};
constexpr const char* kBackgroundName = "#123456";
constexpr RGB kRed{255, 0, 0}, kLime{0, 255, 0}, kYellow{255, 255, 0}, kWhite{255, 255, 255};

// The 8 x 8 canvas on a 32 x 32 view: 4 pixels a texel. The points lie
// inside 2 x 2 texel blocks of one colour in every frame, so filtering
// cannot mix colours there.
constexpr unsigned kViewSide = 32;
struct POINT {
    unsigned x, y;
};
constexpr POINT kTopLeft{6, 6}, kTopRight{26, 6}, kBottomRight{26, 26};

std::string scheduleGif() { return std::string(CORE_ZEQ_TEST_DATA) + "/gif/schedule.gif"; }

struct GIF_CASE {
    const char* name;
    std::vector<std::string> options;
    RGB topLeft, topRight, bottomRight;
};

void PrintTo(const GIF_CASE& c, std::ostream* out) { *out << c.name; }

class GifViewTest : public VIEW_TEST, public ::testing::WithParamInterface<GIF_CASE> {};

TEST_P(GifViewTest, ShowsTheFrameOfTheScheduleAtTheTimeAskedOrTheFrameAsked) {
    const GIF_CASE& c = GetParam();
    std::vector<std::string> arguments = {scheduleGif(), "--size", "32x32", "--background", kBackgroundName};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    PICTURE picture;
    ASSERT_NO_FATAL_FAILURE(render(arguments, picture));
    ASSERT_EQ(kViewSide, picture.width);
    EXPECT_TRUE(near(picture.at(kTopLeft.x, kTopLeft.y), c.topLeft, kTolerance)) << picture.at(kTopLeft.x, kTopLeft.y);
    EXPECT_TRUE(near(picture.at(kTopRight.x, kTopRight.y), c.topRight, kTolerance))
        << picture.at(kTopRight.x, kTopRight.y);
    EXPECT_TRUE(near(picture.at(kBottomRight.x, kBottomRight.y), c.bottomRight, kTolerance))
        << picture.at(kBottomRight.x, kBottomRight.y);
}

// Frames: 0.07 s left half transparent and right half red; lime with a delay
// of 0 (shown for 0.01 s); 0.23 s a small yellow frame at the top right over
// the lime; 0.06 s white. One loop is 0.37 s.
INSTANTIATE_TEST_SUITE_P(
    Schedule, GifViewTest,
    ::testing::Values(GIF_CASE{"noOptionsShowsTheFirstFrame", {}, kBackground, kRed, kRed},
                      GIF_CASE{"timeInTheFirstFrame", {"--time", "0.03"}, kBackground, kRed, kRed},
                      GIF_CASE{"timeInTheSmallFrame", {"--time", "0.15"}, kLime, kYellow, kLime},
                      GIF_CASE{"timeInTheLastFrame", {"--time", "0.33"}, kWhite, kWhite, kWhite},
                      GIF_CASE{"timeInTheSecondLoop", {"--time", "0.4"}, kBackground, kRed, kRed},
                      GIF_CASE{"frameWithADelayOfZero", {"--frame", "1"}, kLime, kLime, kLime},
                      GIF_CASE{"frameThatIsSmallerThanTheCanvas", {"--frame", "2"}, kLime, kYellow, kLime}),
    caseName<GIF_CASE>);

using GifRefusalTest = VIEW_TEST;

TEST_F(GifRefusalTest, ANamedAnimationOrAFramePastTheEndIsRefused) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--anim", "walk"}, std::vector<std::string>{"--frame", "4"}}) {
        std::vector<std::string> arguments = {scheduleGif(), "-o", output()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const RUN result = run(arguments);
        SCOPED_TRACE(options[0]);
        EXPECT_EQ(2, result.exitCode) << result.errors;
        EXPECT_NE(std::string::npos, result.errors.find(options[0] + " " + options[1])) << result.errors;
        EXPECT_FALSE(std::filesystem::exists(output()));
    }
}

}  // namespace

}  // namespace view_test
