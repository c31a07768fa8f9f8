#include "health-bar.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "asset-names.h"
#include "sprite-looks.h"

namespace demo {

namespace {

constexpr float kBarZ = -20;          // the display's depth; the fill and frame a little nearer
constexpr float kNearer = 0.5f;
constexpr float kBarCentreX = 0;
constexpr float kBarWidth = 260;
constexpr float kBarHeight = 22;
constexpr float kFrameWidth = 3;       // the frame's sides, outside the well
constexpr float kLabelLeft = -268;
constexpr float kTitleFontHeight = 48;  // as demo/CMakeLists.txt packs it
constexpr float kLabelScale = 0.6f;
constexpr float kLabelLetterSpace = 1;
constexpr const char* kLabelText = "HEALTH";
constexpr VALUE kLabelColour{0.85f, 0.9f, 1.0f, 0};
constexpr float kPlentyAbove = 0.5f, kLowBelow = 0.25f;

struct RGBA {
    float r, g, b, a;
};
constexpr RGBA kBandColours[] = {{0.3f, 0.95f, 0.4f, 1}, {1.0f, 0.8f, 0.2f, 1}, {1.0f, 0.25f, 0.25f, 1}};
constexpr RGBA kWellColour{0.08f, 0.04f, 0.16f, 0.65f};
constexpr RGBA kFrameColour{0.96f, 0.94f, 1.0f, 0.9f};

void colour(zeq::SHAPE_MESH& shape, const RGBA& c) { shape.setColor(c.r, c.g, c.b, c.a); }

// The corners of a rectangle as two triangles, in the order and winding
// the engine's built-in rectangle uses: bottom-left, top-left, bottom-right,
// top-right; 2D positions.
void addQuad(std::vector<float>& xy, std::vector<unsigned short>& index, float left, float bottom, float right,
             float top) {
    const auto first = static_cast<unsigned short>(xy.size() / 2);
    xy.insert(xy.end(), {left, bottom, left, top, right, bottom, right, top});
    for (const unsigned short corner : {0, 1, 2, 2, 1, 3}) index.push_back(static_cast<unsigned short>(first + corner));
}

// The frame around a well of `width` x `height` centred on the origin, its
// sides `side` wide: four quads, left and right full height, top and bottom between them.
bool loadFrame(zeq::SHAPE_MESH& shape, float width, float height, float side) {
    const float x = width / 2, y = height / 2;
    std::vector<float> xy;
    std::vector<unsigned short> index;
    addQuad(xy, index, -x - side, -y - side, -x, y + side);
    addQuad(xy, index, x, -y - side, x + side, y + side);
    addQuad(xy, index, -x, -y - side, x, -y);
    addQuad(xy, index, -x, y, x, y + side);
    zeq::AUTO_VERTEX geometry;
    geometry.vertex = xy.data();
    geometry.index = index.data();
    geometry.totalVertexFloat = static_cast<unsigned>(xy.size());
    geometry.totalIndex = static_cast<unsigned>(index.size());
    return shape.loadIndexed("health-frame", &geometry, nullptr);
}

std::unique_ptr<zeq::SHAPE_MESH> makeShape(const zeq::SCENE* scene, float z) {
    auto shape = std::make_unique<zeq::SHAPE_MESH>(scene, false, false);
    shape->position = zeq::VEC3(kBarCentreX, 0, z);
    return shape;
}

void complainUnless(bool loaded, const char* what) {
    if (!loaded) std::fprintf(stderr, "zeq-demo: cannot make the health bar's %s\n", what);
}

}  // namespace

void HEALTH_BAR::build(const zeq::SCENE* scene) {
    well = makeShape(scene, kBarZ);
    complainUnless(well->loadRectangle("health-well", kBarWidth, kBarHeight, false, 2), "well");
    colour(*well, kWellColour);
    fill = makeShape(scene, kBarZ - kNearer);
    complainUnless(fill->loadRectangle("health-fill", kBarWidth, kBarHeight, false, 2), "fill");
    frame = makeShape(scene, kBarZ - 2 * kNearer);
    complainUnless(loadFrame(*frame, kBarWidth, kBarHeight, kFrameWidth), "frame");
    colour(*frame, kFrameColour);
    font = std::make_unique<zeq::FONT_DRAW>(scene);
    if (!font->loadFont(asset::kTitleFont, kTitleFontHeight, 0, 0, false)) {
        std::fprintf(stderr, "zeq-demo: cannot load %s\n", asset::kTitleFont);
        return;
    }
    label = font->addText(kLabelText, true, false);
    if (label != nullptr) label->scale = zeq::VEC3(kLabelScale, kLabelScale, 1);
}

void HEALTH_BAR::dress() {
    if (label != nullptr && label->getAnimation(0) != nullptr) {
        label->spaceX = kLabelLetterSpace;
        holdPixelVariable(*label->getAnimation(0), "colorFont", kLabelColour);
        label->forceCalcSize();
    }
    shownBand = -1;
    show(shownFraction, shownY);
}

HEALTH_BAR::BAND HEALTH_BAR::bandOf(float fraction) {
    if (fraction > kPlentyAbove) return BAND_PLENTY;
    return fraction > kLowBelow ? BAND_HALF : BAND_LOW;
}

void HEALTH_BAR::show(float fraction, float y) {
    shownFraction = std::clamp(fraction, 0.0f, 1.0f);
    shownY = y;
    well->position.y = frame->position.y = fill->position.y = y;
    // Squeezed towards the left end, which stays where it is.
    fill->scale.x = shownFraction;
    fill->position.x = kBarCentreX - (1 - shownFraction) * kBarWidth / 2;
    fill->enableRender = shownFraction > 0;
    if (const BAND band = bandOf(shownFraction); band != shownBand) {
        shownBand = band;
        colour(*fill, kBandColours[band]);
    }
    if (label == nullptr) return;
    // A text is placed by its top-left corner.
    float width = 0, height = 0;
    label->getWidthHeight(&width, &height);
    label->position = zeq::VEC3(kLabelLeft, y + height / 2, kBarZ);
}

}  // namespace demo
