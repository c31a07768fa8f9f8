// The hero's health in the heads-up display: the word HEALTH in the title's
// font, then a bar made of shapes: a light frame (the four sides of a
// rectangle, given as triangles of the game's own geometry) around a dark
// well, and a filled rectangle whose width follows the health, green while
// there is plenty, then yellow, then red. Depends on the engine's shapes
// and fonts.
#pragma once

#include <core_zeq/core_zeq.h>

#include <memory>

namespace demo {

class HEALTH_BAR {
public:
    void build(const zeq::SCENE* scene);
    // Colours the word; after build and after a lost context.
    void dress();
    // Shows `fraction` (0..1) of full health, the bar's middle at height `y`.
    void show(float fraction, float y);

private:
    enum BAND { BAND_PLENTY, BAND_HALF, BAND_LOW };

    std::unique_ptr<zeq::SHAPE_MESH> frame, well, fill;
    std::unique_ptr<zeq::FONT_DRAW> font;
    zeq::TEXT_DRAW* label = nullptr;  // owned by the font
    int shownBand = -1;
    float shownFraction = 1;
    float shownY = 0;

    static BAND bandOf(float fraction);
};

}  // namespace demo
