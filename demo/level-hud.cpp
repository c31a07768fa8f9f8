#include "level-hud.h"

#include <cstdio>

#include "asset-names.h"
#include "sprite-looks.h"

namespace demo {

namespace {

constexpr float kHudZ = -20;
constexpr float kFontHeight = 48;  // as demo/CMakeLists.txt packs the title font
constexpr float kLineScale = 0.55f;
constexpr float kLetterSpace = 1;
constexpr float kLineLeft = 24;    // from the left edge
constexpr float kLineTop = 22;     // from the top edge
constexpr float kTorchRight = 44;  // the torch's centre from the right edge
constexpr float kTorchTop = 40;    // and from the top edge
constexpr VALUE kLineColour{0.95f, 0.92f, 0.75f, 0};
constexpr const char* kHint = "Arrows or drag to walk - tap a tile to read it";

}  // namespace

void LEVEL_HUD::build(const zeq::SCENE* scene) {
    font = std::make_unique<zeq::FONT_DRAW>(scene);
    if (font->loadFont(asset::kTitleFont, kFontHeight, 0, 0, false)) line = font->addText(kHint, true, false);
    if (line == nullptr) {
        std::fprintf(stderr, "zeq-demo: cannot load %s\n", asset::kTitleFont);
    } else {
        line->scale = zeq::VEC3(kLineScale, kLineScale, 1);
        line->position.z = kHudZ;
    }
    torch = std::make_unique<zeq::GIF_VIEW>(scene, false, false);
    torch->position.z = kHudZ;
    // The GIF's own size, in world units.
    if (!torch->load(asset::kTorch, 0, 0)) std::fprintf(stderr, "zeq-demo: cannot load %s\n", asset::kTorch);
}

void LEVEL_HUD::dress() {
    if (line == nullptr || line->getAnimation(0) == nullptr) return;
    line->spaceX = kLetterSpace;
    holdPixelVariable(*line->getAnimation(0), "colorFont", kLineColour);
}

void LEVEL_HUD::showHint() {
    if (line != nullptr) line->setText("%s", kHint);
}

void LEVEL_HUD::showTileUnder(const zeq::TILE& map, float x, float y) {
    if (line == nullptr) return;
    // The map file's bricks: the game moved the solid ones into tile
    // objects, and the map's own copy no longer shows them.
    const util::BTILE_INFO* file = map.getMesh() != nullptr ? map.getMesh()->getInfoTile() : nullptr;
    // The topmost layer that shows a brick under the finger: what the player sees there.
    for (unsigned layer = map.getTotalLayer(); file != nullptr && layer-- > 0;) {
        const unsigned entry = map.getTileID(x, y, layer, nullptr);
        if (entry == zeq::TILE::kNoTile || layer >= file->layerCount) continue;
        const unsigned brick = file->layers[layer].lsIndexTile[entry].idBrick;
        if (brick >= file->countBrick) continue;
        const char* name = map.getNameAnimation(layer);
        line->setText("Tile %u of %s shows brick %u", entry, name != nullptr ? name : "?", brick);
        return;
    }
    line->setText("No tile there");
}

void LEVEL_HUD::place(const zeq::VEC2& half) {
    if (line != nullptr) line->position = zeq::VEC3(-half.x + kLineLeft, half.y - kLineTop, kHudZ);
    torch->position = zeq::VEC3(half.x - kTorchRight, half.y - kTorchTop, kHudZ);
}

}  // namespace demo
