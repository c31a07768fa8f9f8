/*
 * Drives the real engine from tests. A drawable joins the device's lists on construction, paints
 * by clearing a scissored rectangle, and leaves the lists on destruction. The fixture's SetUp must
 * run before startScene, which uses the game built there.
 */
#include "engine-doubles.h"

#include <algorithm>

namespace test_support {

namespace {
constexpr float kShapeSize = 10;  // side of every test drawable's box
}

size_t RECORDING_SCENE::count(const std::string& call) const {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
}

COLOR_DRAWABLE::COLOR_DRAWABLE(int idScene, bool is3d, bool is2dScreen, zeq::COLOR color_, PIXEL_RECT rect_,
                               std::string name_, CALL_LOG* drawOrder_, zeq::VEC3 position_)
    : STUB_DRAWABLE(idScene, zeq::TYPE_CLASS_SPRITE, is3d, is2dScreen), color(color_), rect(rect_),
      name(std::move(name_)), drawOrder(drawOrder_) {
    position = position_;
    // Bounds come from this cube, not from rect: half of 10 gives 5 on each side of the position.
    auto box = std::make_unique<zeq::CUBE>();
    box->halfDim = zeq::VEC3(kShapeSize / 2, kShapeSize / 2, kShapeSize / 2);
    shapes.lsCube.push_back(std::move(box));
    zeq::DEVICE::getInstance()->addRenderizable(this);
}

COLOR_DRAWABLE::~COLOR_DRAWABLE() {
    // A drawable may outlive the engine, so a device that is already gone is skipped.
    if (zeq::DEVICE::instanceDevice) zeq::DEVICE::instanceDevice->removeRenderizable(this);
}

bool COLOR_DRAWABLE::isOnFrustum() { return zeq::IS_ON_FRUSTUM(this).isOnFrustum(is3d, is2dScreen); }

bool COLOR_DRAWABLE::render() {
    // glClear ignores the viewport but obeys the scissor box; left enabled, it would confine later
    // full clears to this rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x, rect.y, rect.width, rect.height);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    if (drawOrder) drawOrder->push_back(name);
    return true;
}

bool COLOR_DRAWABLE::onRestoreDevice() {
    ++restoreCount;
    return restoreSucceeds;
}

void ENGINE_TEST::SetUp() {
    GL_TEST::SetUp();
    game = std::make_unique<IDLE_GAME>();
    game->initGl(glSurfaceWidth(), glSurfaceHeight());
    // The design size the first frame sets, already in force for tests that
    // look at the 2D scale before their first frame.
    game->device->camera.expectedScreen = zeq::VEC2(game->device->backBufferWidth, game->device->backBufferHeight);
}

void ENGINE_TEST::startScene(zeq::SCENE& scene) {
    game->setScene(&scene);
    // ASSERT_EQ returns from this helper only, so a caller must check HasFatalFailure before going
    // on.
    ASSERT_EQ(0, game->loop(nullptr, nullptr));
}

}  // namespace test_support
