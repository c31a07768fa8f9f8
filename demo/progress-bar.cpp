#include "progress-bar.h"

#include <algorithm>

#include "asset-names.h"
#include "assets-src/art-layout.h"

namespace demo {

namespace {

// The fill's art spans the cell but for an 8-pixel margin on each side.
constexpr float kFillWidth = demo_art::kBar.cellWidth - 16;
// The fill is drawn just in front of the frame.
constexpr float kFillNearer = 0.5f;

}  // namespace

void PROGRESS_BAR::build(const zeq::SCENE* scene, const zeq::VEC3& centre_, float scale_) {
    centre = centre_;
    scale = scale_;
    frame = makeSprite(scene, asset::kBar, centre);
    fill = makeSprite(scene, asset::kBar, zeq::VEC3(centre.x, centre.y, centre.z - kFillNearer));
    frame->scale = fill->scale = zeq::VEC3(scale, scale, 1);
}

void PROGRESS_BAR::dress() {
    play(*frame, "frame");
    play(*fill, "fill");
    show(fraction, colour);
}

void PROGRESS_BAR::show(float fraction_, const VALUE& colour_) {
    fraction = std::clamp(fraction_, 0.0f, 1.0f);
    colour = colour_;
    // Squeezed about its centre, so the centre moves left to keep the left end still.
    fill->scale.x = scale * fraction;
    fill->position.x = centre.x - (1 - fraction) * kFillWidth * scale / 2;
    holdPixelVariable(*fill, "fill", "color", colour);
}

void PROGRESS_BAR::moveTo(float y) { centre.y = frame->position.y = fill->position.y = y; }

void PROGRESS_BAR::setVisible(bool visible) { frame->enableRender = fill->enableRender = visible; }

void PROGRESS_BAR::drawNow(zeq::DEVICE& device) {
    device.renderToRestore(frame.get());
    if (fraction > 0) device.renderToRestore(fill.get());
}

void PROGRESS_BAR::restoreNow() {
    frame->onRestoreDevice();
    fill->onRestoreDevice();
}

}  // namespace demo
