#include "art-layout.h"
#include "pictures.h"
#include "pixel-font.h"

namespace demo_art {

namespace {

constexpr char kLogoLetters[] = "ZEQ";
constexpr char kDigitCharacters[] = "0123456789";

// The title's letters: big warm blocks.
constexpr LETTERING kLogoStyle{18, 4, 6, {1.0f, 0.95f, 0.48f, 1}, {1.0f, 0.45f, 0.11f, 1}, true};
// Words: white to pale blue, so that a tint can colour them.
constexpr LETTERING kLabelStyle{4, 2, 3, {1, 1, 1, 1}, {0.78f, 0.82f, 1.0f, 1}, false};
constexpr LETTERING kDigitStyle{5, 2, 3, {1, 1, 1, 1}, {1.0f, 0.88f, 0.54f, 1}, false};

// The text centred in the cell, a little above the middle to leave room for the shadow.
void drawCentred(CANVAS& cell, const std::string& text, const LETTERING& style) {
    const float x = (static_cast<float>(cell.width()) - textWidth(text, style) - style.shadow) / 2;
    const float y = (static_cast<float>(cell.height()) - kGlyphRows * style.block - style.shadow) / 2;
    drawText(cell, text, x, y, style);
    cell.bleedEdges();
}

}  // namespace

void drawLogoLetter(CANVAS& cell, int index) { drawCentred(cell, std::string(1, kLogoLetters[index]), kLogoStyle); }

void drawLabel(CANVAS& cell, int index) { drawCentred(cell, kLabelWords[index], kLabelStyle); }

void drawDigit(CANVAS& cell, int index) { drawCentred(cell, std::string(1, kDigitCharacters[index]), kDigitStyle); }

}  // namespace demo_art
