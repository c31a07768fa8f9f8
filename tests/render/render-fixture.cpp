#include "render-fixture.h"

#include "core_zeq/platform/common-jni.h"

namespace render_test {

void RENDER_TEST::SetUp() {
    GL_TEST::SetUp();
    game = std::make_unique<test_support::IDLE_GAME>();
    // The engine inflates every asset into one temporary file in the first
    // writable directory it is given in the process; the bridge is made anew
    // with each engine, so it is told the same directory every time.
    static const test_support::TEMP_DIR writable;
    util::COMMON_JNI::getInstance()->writableDirectory = writable.path();
    game->initGl(test_support::glSurfaceWidth(), test_support::glSurfaceHeight());
    game->setScene(&scene);
    // The scene starts in this frame; the design size is the surface's, so
    // 2D units are pixels.
    ASSERT_EQ(0, game->loop(nullptr, nullptr));
    game->device->camera.expectedScreen = zeq::VEC2(game->device->backBufferWidth, game->device->backBufferHeight);
}

void RENDER_TEST::TearDown() {
    objects.clear();
    game.reset();
}

std::string RENDER_TEST::write(const std::string& name, const asset_writer::ASSET& asset) {
    const std::string path = dir.file(name);
    std::string error;
    EXPECT_TRUE(asset_writer::writeFile(asset, path, {}, error)) << error;
    return path;
}

void RENDER_TEST::frame() { ASSERT_EQ(0, game->loop(nullptr, nullptr)); }

PIXEL RENDER_TEST::pixelOf(const zeq::VEC3& point, const zeq::MATRIX& viewProjection) const {
    zeq::MATRIX m = viewProjection;
    zeq::VEC3 ndc;
    zeq::vec3TransformCoord(&ndc, &point, &m);
    const float w = game->device->backBufferWidth, h = game->device->backBufferHeight;
    return {static_cast<int>((ndc.x + 1) / 2 * w), static_cast<int>((ndc.y + 1) / 2 * h)};
}

PIXEL RENDER_TEST::pixelOf2d(float x, float y) const {
    return pixelOf(zeq::VEC3(x, y, 0), game->device->camera.matrixVP2d);
}

PIXEL RENDER_TEST::pixelOf3d(const zeq::VEC3& point) const { return pixelOf(point, game->device->camera.matrixVP); }

void RENDER_TEST::loseContextAndRestore() {
    ASSERT_TRUE(test_support::loseGlContext());
    const int width = test_support::glSurfaceWidth(), height = test_support::glSurfaceHeight();
    for (int calls = 0; !game->onLostDevice(nullptr, nullptr, width, height); ++calls)
        ASSERT_LT(calls, 1000) << "the restore never ends";
}

}  // namespace render_test
