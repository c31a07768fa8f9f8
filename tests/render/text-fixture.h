// What the text tests share: a font owned by the test and destroyed before
// the engine, the two fonts they draw with (solid-quad letters written by
// the asset writer, DejaVuSans baked from its TrueType file), and the ink a
// frame left on framebuffer 0, measured per band of rows.
#pragma once

#include <memory>
#include <string>

#include "font-assets.h"
#include "render-fixture.h"
#include "render/font.h"

namespace render_test {

// The ink's box in framebuffer pixels, inclusive; empty when nothing is lit.
struct INK {
    int left = 0, right = -1, bottom = 0, top = -1;
    bool empty() const { return right < left; }
    float centreX() const { return (left + right) / 2.0f; }
};

// The quad font's letters: widths chosen so that alignment shifts and
// spacing land on whole pixels.
constexpr unsigned kWideWidth = 12;    // 'W'
constexpr unsigned kNarrowWidth = 4;   // 'i'
constexpr unsigned kQuadHeight = 8;

class TEXT_TEST : public RENDER_TEST {
protected:
    void TearDown() override;

    // A font on the quad letters W, i, A (10), B (6), e-acute (8), A-diaeresis
    // (12), with two animations: "white" drawing the letters as they are and
    // "red" tinting them red. Loaded from a file written as `name`.
    zeq::FONT_DRAW* quadFont(const std::string& name = "quads.fnt", short spaceX = 0, short spaceY = 0);
    // DejaVuSans baked at 32 pixels.
    zeq::FONT_DRAW* dejaVu();
    zeq::FONT_DRAW* newFont();

    // The lit pixels of framebuffer 0 in rows [bottomRow, topRow].
    INK inkBetween(int bottomRow, int topRow) const;
    INK ink() const;

    std::vector<std::unique_ptr<zeq::FONT_DRAW>> fonts;
};

}  // namespace render_test
