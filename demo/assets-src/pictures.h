// Every picture of the demo, drawn in code so that no image file is kept in
// the repository: each function paints one cell of a sheet (frame `index`
// of it) into a canvas of the sheet's cell size, or a whole picture.
// Everything is a pure function of its arguments and of fixed seeds, so the
// same build always makes the same bytes. Depends on the canvas, the
// lettering and the layout of the sheets.
#pragma once

#include "canvas.h"

namespace demo_art {

// Figures (pictures-figures.cpp).
void drawHero(CANVAS& cell, int index);
void drawGem(CANVAS& cell, int index);
void drawGemIcon(CANVAS& cell, int index);
void drawCoin(CANVAS& cell, int index);
void drawSpark(CANVAS& cell, int index);
void drawBar(CANVAS& cell, int index);
void drawParticleDot(CANVAS& cell, int index);

// Lettering (pictures-lettering.cpp).
void drawLogoLetter(CANVAS& cell, int index);
void drawLabel(CANVAS& cell, int index);
void drawDigit(CANVAS& cell, int index);

// The level (pictures-level.cpp): one tile of the tileset, the whole
// tileset with its margin and spacing, and frame `index` of the torch.
void drawLevelTile(CANVAS& cell, int index);
CANVAS drawLevelTileset();
void drawTorch(CANVAS& cell, int index);

// Scenery (pictures-scenery.cpp).
void drawSky(CANVAS& cell, int index);
CANVAS drawCrystalTexture();

}  // namespace demo_art
