// The shape of the demo's pictures, shared by the program that draws them
// and the game that shows them: each sheet's cell size and grid, the
// words of the label sheet, and which frame of a sheet is what. The grids
// are repeated in demo/CMakeLists.txt, where zeq-pack cuts the sheets.
// Depends on nothing.
#pragma once

namespace demo_art {

struct SHEET {
    const char* file;
    int cellWidth, cellHeight;
    int columns, rows;
};

constexpr SHEET kSky{"sky.png", 640, 360, 1, 1};
constexpr SHEET kLogo{"logo.png", 112, 148, 3, 1};       // Z, E, Q
constexpr SHEET kDigits{"digits.png", 36, 52, 10, 1};     // 0..9
constexpr SHEET kHero{"hero.png", 96, 96, 6, 1};          // idle 0-1, walk 2-5
constexpr SHEET kGem{"gem.png", 64, 64, 4, 1};            // a glint crossing the gem
constexpr SHEET kGemIcon{"gem-icon.png", 64, 64, 1, 1};    // one gem in colour, for the score
constexpr SHEET kCoin{"coin.png", 56, 56, 8, 1};          // half a turn
constexpr SHEET kSpark{"spark.png", 72, 72, 6, 1};        // a burst, growing and fading
constexpr SHEET kBar{"bar.png", 272, 32, 2, 1};           // fill, frame
constexpr SHEET kParticle{"particle.png", 32, 32, 1, 1};  // one soft white dot, for every particle

enum LABEL { LABEL_PRESS_ANY_KEY, LABEL_SCORE, LABEL_TIME, LABEL_HINT, LABEL_RESTORING, kLabelCount };

constexpr const char* kLabelWords[kLabelCount] = {"PRESS ANY KEY OR TAP", "SCORE", "TIME",
                                                   "ARROWS OR DRAG TO MOVE - TAP THE GEMS", "RESTORING"};

constexpr SHEET kLabels{"labels.png", 960, 44, 1, kLabelCount};

// The level's tileset: tiles of `tile` pixels in a grid, `margin` pixels
// from the picture's edge and `spacing` apart, each tile's edge pixels
// repeated into that gap so that filtering at a tile's edge never fetches
// its neighbour. demo/assets-src/level.tmx names this picture, grid and
// spacing, and says which tiles are solid.
struct TILESET {
    const char* file;
    int tile;
    int columns, rows;
    int margin, spacing;
    int width() const { return 2 * margin + columns * tile + (columns - 1) * spacing; }
    int height() const { return 2 * margin + rows * tile + (rows - 1) * spacing; }
};

enum LEVEL_TILE {
    TILE_GRASS, TILE_GRASS_TUFTS, TILE_PATH, TILE_FLOWERS,  // open ground and what grows on it
    TILE_WALL, TILE_CRATE, TILE_BOULDER, TILE_WATER,         // solid
    kLevelTileCount
};

constexpr TILESET kLevelTiles{"level-tiles.png", 32, 4, 2, 1, 2};

// The level's animated GIF: a torch in a wall niche, its flame flickering
// (ImageMagick's convert makes the GIF from these frames at build time,
// each with its own delay, listed in demo/CMakeLists.txt).
// Frame i is written to torch-i.png.
constexpr const char* kTorchFramePrefix = "torch-";
constexpr int kTorchWidth = 48, kTorchHeight = 64;
constexpr int kTorchFrames = 6;

// The 3D model's texture: one stripe per face.
constexpr const char* kCrystalTexture = "crystal.png";
constexpr int kCrystalTextureWidth = 256;
constexpr int kCrystalTextureHeight = 64;
constexpr int kCrystalFaces = 12;

}  // namespace demo_art
