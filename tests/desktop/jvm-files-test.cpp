// Files and images through the desktop host's JVM: the test game shows a
// picture with a texture view. A TIFF, which the engine's own decoders do
// not read, is found by the Java FileJniEngine in the asset folder and
// decoded there with javax.imageio; it must show exactly what the same
// picture as a PNG shows when the engine decodes it itself. Without the JVM
// nobody decodes the TIFF and the view shows nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core_zeq/device.h"
#include "jvm-test-files.h"
#include "render/texture-view.h"
#include "run-fixture.h"

namespace {

using desktop_test::GAME_SCRIPT;
using desktop_test::HOST_RUN;
using desktop_test::PIXEL;

constexpr unsigned kWidth = 96;
constexpr unsigned kHeight = 64;
constexpr int kFrames = 12;
constexpr float kViewSide = 24;
// Left of the test game's centred square, in 2D world units (pixels at scale 1).
constexpr float kViewX = -32;
constexpr int kShowAt = 2;      // scene frame that makes the view
constexpr int kCaptureAt = 4;   // scene frame whose capture is read
constexpr int kRemoveAt = 6;    // scene frame that removes it again, while the device lives

class JvmFilesTest : public desktop_test::HOST_RUN_TEST {
protected:
    static void SetUpTestSuite() {
        HOST_RUN_TEST::SetUpTestSuite();
        std::string error;
        ASSERT_TRUE(desktop_test::writePictureTiff(assets() + "/picture.tiff", error)) << error;
        ASSERT_TRUE(desktop_test::writePicturePng(assets() + "/picture.png", error)) << error;
    }

    // The centres of the view's four quarters in the capture of kCaptureAt,
    // in the picture's order; `loaded` tells whether the view got a texture.
    std::vector<PIXEL> showPicture(const char* jvm, const char* picture, bool& loaded) {
        std::unique_ptr<zeq::TEXTURE_VIEW> view;
        GAME_SCRIPT script;
        script.actionAtFrame[kShowAt] = [&] {
            view = std::make_unique<zeq::TEXTURE_VIEW>(zeq::DEVICE::getInstance()->currentScene, false, false);
            loaded = view->load(picture, kViewSide, kViewSide, false);
            view->position = zeq::VEC3(kViewX, 0, 2);
        };
        script.actionAtFrame[kRemoveAt] = [&] { view.reset(); };
        const HOST_RUN result = runGame({"--headless", "--size", desktop_test::sizeText(kWidth, kHeight), jvm,
                                         "--frames", std::to_string(kFrames), "--capture", shots},
                                        script);
        EXPECT_EQ(0, result.status) << result.err;
        // Every host frame after the scene started ran one scene frame.
        const int hostFrame = kCaptureAt + (kFrames - record.framesRun);
        const desktop_test::CAPTURE shot = desktop_test::readCapture(captureFile(hostFrame), kWidth, kHeight);
        const float left = kWidth / 2.0f + kViewX - kViewSide / 2;
        const float top = kHeight / 2.0f - kViewSide / 2;
        std::vector<PIXEL> quarters;
        for (float y : {top + kViewSide / 4, top + 3 * kViewSide / 4})
            for (float x : {left + kViewSide / 4, left + 3 * kViewSide / 4})
                quarters.push_back(shot.at(static_cast<unsigned>(x), static_cast<unsigned>(y)));
        return quarters;
    }
};

bool samePixels(const std::vector<PIXEL>& a, const std::vector<PIXEL>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b || a[i].a != b[i].a) return false;
    return true;
}

TEST_F(JvmFilesTest, APictureOnlyJavaDecodesShowsWhatTheEnginesOwnDecoderShows) {
    bool pngLoaded = false;
    const std::vector<PIXEL> byEngine = showPicture("--jvm", "picture.png", pngLoaded);
    ASSERT_TRUE(pngLoaded);
    // The four quarters are there, each in its colour, however the engine turns pictures.
    std::vector<bool> colourSeen(4, false);
    for (const PIXEL& pixel : byEngine)
        for (int i = 0; i < 4; ++i)
            if (desktop_test::isColour(pixel, desktop_test::kPictureRgb[i])) colourSeen[i] = true;
    EXPECT_EQ(std::vector<bool>(4, true), colourSeen);

    record = desktop_test::GAME_RECORD{};
    bool tiffLoaded = false;
    const std::vector<PIXEL> byJava = showPicture("--jvm", "picture.tiff", tiffLoaded);
    ASSERT_TRUE(tiffLoaded);
    EXPECT_TRUE(samePixels(byEngine, byJava)) << ::testing::PrintToString(byEngine) << " by the engine, "
                                              << ::testing::PrintToString(byJava) << " by Java";
}

TEST_F(JvmFilesTest, WithoutTheJvmNobodyDecodesThePictureAndTheViewShowsNothing) {
    bool loaded = true;
    const std::vector<PIXEL> quarters = showPicture("--no-jvm", "picture.tiff", loaded);
    EXPECT_FALSE(loaded);
    for (const PIXEL& pixel : quarters) EXPECT_TRUE(desktop_test::isColour(pixel, desktop_test::kClearRgb));
}

}  // namespace
