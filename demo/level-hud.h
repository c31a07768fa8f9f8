// The level's display along the top of the screen: a line of text that
// first says how to play and then, after each touch, which tile lies under
// the finger (its entry in the topmost layer that shows a brick there, the
// layer's name and the brick), and a torch flickering in the right-hand
// corner, an animated GIF. Depends on the engine's fonts, GIF views and
// tile maps.
#pragma once

#include <core_zeq/core_zeq.h>

#include <memory>

namespace demo {

class LEVEL_HUD {
public:
    void build(const zeq::SCENE* scene);
    // The text's colour, after loading and after a restore.
    void dress();
    void showHint();
    // Names the tile of `map` under the screen point (x, y).
    void showTileUnder(const zeq::TILE& map, float x, float y);
    // Placed against the top corners of the visible world (`half` its size).
    void place(const zeq::VEC2& half);

private:
    std::unique_ptr<zeq::FONT_DRAW> font;
    zeq::TEXT_DRAW* line = nullptr;  // owned by the font
    std::unique_ptr<zeq::GIF_VIEW> torch;
};

}  // namespace demo
