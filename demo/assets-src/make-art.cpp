// make-art OUTPUT_DIR: draws every picture of the demo into OUTPUT_DIR as
// PNG files (the sheets zeq-pack cuts into sprites, the 3D model's
// texture, the level's tileset and the frames of its torch GIF). The
// build runs it before packing the assets; the same program always writes
// the same bytes. Depends on the pictures and the layout.
#include <cstdio>
#include <string>

#include "art-layout.h"
#include "pictures.h"

namespace {

using demo_art::CANVAS;
using demo_art::SHEET;

using DRAW_CELL = void (*)(CANVAS& cell, int index);

struct SHEET_ART {
    const SHEET& sheet;
    DRAW_CELL draw;
};

const SHEET_ART kSheets[] = {
    {demo_art::kSky, demo_art::drawSky},       {demo_art::kLogo, demo_art::drawLogoLetter},
    {demo_art::kLabels, demo_art::drawLabel},  {demo_art::kDigits, demo_art::drawDigit},
    {demo_art::kHero, demo_art::drawHero},     {demo_art::kGem, demo_art::drawGem},
    {demo_art::kCoin, demo_art::drawCoin},     {demo_art::kSpark, demo_art::drawSpark},
    {demo_art::kBar, demo_art::drawBar},       {demo_art::kGemIcon, demo_art::drawGemIcon},
    {demo_art::kParticle, demo_art::drawParticleDot},
};

// Cells are numbered row by row, as zeq-pack numbers a grid's frames.
CANVAS drawSheet(const SHEET_ART& art) {
    const SHEET& s = art.sheet;
    CANVAS sheet(s.cellWidth * s.columns, s.cellHeight * s.rows);
    for (int row = 0; row < s.rows; ++row)
        for (int column = 0; column < s.columns; ++column) {
            CANVAS cell(s.cellWidth, s.cellHeight);
            art.draw(cell, row * s.columns + column);
            sheet.paste(cell, column * s.cellWidth, row * s.cellHeight);
        }
    return sheet;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-art OUTPUT_DIR\n");
        return 2;
    }
    const std::string directory = std::string(argv[1]) + "/";
    std::string error;
    for (const SHEET_ART& art : kSheets)
        if (!drawSheet(art).writePng(directory + art.sheet.file, error)) {
            std::fprintf(stderr, "make-art: %s\n", error.c_str());
            return 1;
        }
    bool written = demo_art::drawCrystalTexture().writePng(directory + demo_art::kCrystalTexture, error) &&
                   demo_art::drawLevelTileset().writePng(directory + demo_art::kLevelTiles.file, error);
    for (int frame = 0; written && frame < demo_art::kTorchFrames; ++frame) {
        CANVAS torch(demo_art::kTorchWidth, demo_art::kTorchHeight);
        demo_art::drawTorch(torch, frame);
        written = torch.writePng(directory + demo_art::kTorchFramePrefix + std::to_string(frame) + ".png", error);
    }
    if (!written) {
        std::fprintf(stderr, "make-art: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
