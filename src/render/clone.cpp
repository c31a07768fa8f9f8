#include "render/clone.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core_zeq/animation-manager.h"
#include "core_zeq/fx.h"
#include "core_zeq/log-util.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/renderizable.h"
#include "render/background.h"
#include "render/gif-view.h"
#include "render/line-mesh.h"
#include "render/mesh.h"
#include "render/particle.h"
#include "render/render-2-texture.h"
#include "render/sprite.h"
#include "render/texture-view.h"
#include "render/tile.h"

namespace zeq {

namespace {

// The most floats a shader variable holds (an RGBA colour).
constexpr unsigned kMostVarFloats = 4;
constexpr const char* kLineColour = "color";
constexpr const char* kAlphaFromColour = "enableAlphaFromColor";

// A new, empty object of the source's kind with its 3D and 2D-screen flags;
// null for the kinds that are not cloned.
std::unique_ptr<RENDERIZABLE> emptyOfKind(const SCENE* scene, const RENDERIZABLE& source) {
    const bool is3d = source.is3d, screen = source.is2dScreen;
    switch (source.typeClass) {
        case TYPE_CLASS_MESH:
            return std::make_unique<MESH>(scene, is3d, screen);
        case TYPE_CLASS_SPRITE:
            return std::make_unique<SPRITE>(scene, is3d, screen);
        case TYPE_CLASS_TEXTURE:
            return std::make_unique<TEXTURE_VIEW>(scene, is3d, screen);
        case TYPE_CLASS_BACKGROUND:
            return std::make_unique<BACKGROUND>(scene, is3d);
        case TYPE_CLASS_GIF:
            return std::make_unique<GIF_VIEW>(scene, is3d, screen);
        case TYPE_CLASS_LINE_MESH:
            return std::make_unique<LINE_MESH>(scene, is3d, screen);
        case TYPE_CLASS_PARTICLE:
            return std::make_unique<PARTICLE>(scene, is3d, screen);
        case TYPE_CLASS_TILE:
            return std::make_unique<TILE>(scene, is3d, screen);
        case TYPE_CLASS_RENDER_TO_TEXTURE:
            // A head-mounted view too: the copy is one quad of its texture.
            return std::make_unique<RENDER_2_TEXTURE>(scene, is3d, screen);
        case TYPE_CLASS_SHAPE_MESH:
            // A restore repeats the shape's own last load, which a new object
            // has not made: the geometry is nowhere in its name.
            log_util::fail(__LINE__, __FILE__,
                           "clone: shape [%s] keeps its geometry in its own load; load the same shape again",
                           source.getFileName());
            return nullptr;
        default:
            log_util::fail(__LINE__, __FILE__, "clone: objects of kind %s [%s] are not cloned",
                           source.getTypeClassName(), source.getFileName());
            return nullptr;
    }
}

void copyPlacement(const RENDERIZABLE& from, RENDERIZABLE& to) {
    to.position = from.position;
    to.scale = from.scale;
    to.angle = from.angle;
}

// A particle system's identity names its picture, capacity, operator and
// code, but a restore from it alone has no capacity yet and no stages the
// game added: the copy loads the same picture at the same capacity, then
// takes the stages and the state of every particle, so it shows the
// particles the source shows, where the source shows them.
bool copyParticles(PARTICLE& from, PARTICLE& to) {
    const std::string picture = from.fileName.substr(0, from.fileName.find('@'));
    const char operatorText[2] = {from.operatorShader, 0};
    const char* code = from.codeShader.empty() ? nullptr : from.codeShader.c_str();
    const unsigned capacity = from.getTotalParticle();
    if (!to.load(picture.c_str(), operatorText, code, capacity, false) || to.getTotalParticle() != capacity)
        return log_util::fail(__LINE__, __FILE__, "clone: particles of [%s] do not load again", picture.c_str());

    for (util::STAGE_PARTICLE* stage : to.lsStage) delete stage;
    to.lsStage.clear();
    for (const util::STAGE_PARTICLE* stage : from.lsStage) to.lsStage.push_back(new util::STAGE_PARTICLE(*stage));
    std::copy(from.lsAttParticle, from.lsAttParticle + capacity, to.lsAttParticle);
    std::copy(from.lsVertexParticle, from.lsVertexParticle + capacity, to.lsVertexParticle);
    to.totalParticleAlive = from.totalParticleAlive;
    to.indexStageParticle = from.indexStageParticle;
    to.timeStage = from.timeStage;
    to.boundMin = from.boundMin;
    to.boundMax = from.boundMax;
    to.texture = from.texture;
    to.widthTexture = from.widthTexture;
    to.heightTexture = from.heightTexture;
    to.enableAlphaFromColor = from.enableAlphaFromColor;

    const ANIMATION* source = from.getAnimation();
    ANIMATION* copy = to.getAnimation();
    if (source != nullptr && copy != nullptr) {
        std::snprintf(copy->nameAnimation, ANIMATION::kNameSize, "%s", source->nameAnimation);
        copy->isEndedAnim = source->isEndedAnim;
        copy->forward = source->forward;
        copy->blendState = source->blendState;
        copy->fx.blendOperation = source->fx.blendOperation;
        const float flag = from.enableAlphaFromColor ? 1.0f : 0.0f;
        const float flags[kMostVarFloats] = {flag, flag, flag, flag};
        copy->fx.setVarPShader(kAlphaFromColour, flags);
    }
    copyPlacement(from, to);
    return true;
}

// The colour's three values: where it is now and the two ends it may move between.
void copyLineColour(const FX& from, FX& to) {
    float value[kMostVarFloats] = {};
    if (from.getMinVarPShader(kLineColour, value) > 0) to.setMinVarPShader(kLineColour, value);
    if (from.getMaxVarPShader(kLineColour, value) > 0) to.setMaxVarPShader(kLineColour, value);
    if (from.getVarPShader(kLineColour, value) > 0) to.setVarPShader(kLineColour, value);
}

// A line mesh's polylines live only in memory, so a restore of a new one
// gives no lines: the copy takes every polyline and the colour.
bool copyLines(LINE_MESH& from, LINE_MESH& to) {
    for (const MY_LINES* lines : from.lsLines) {
        std::vector<VEC3> points = lines->lsPoint;
        // Kept with y turned over on the 2D screen; add() turns it again.
        if (to.is2dScreen)
            for (VEC3& point : points) point.y = -point.y;
        if (to.add(std::move(points)) == LINE_MESH::kBadIndex)
            return log_util::fail(__LINE__, __FILE__, "clone: a polyline of the line mesh cannot be copied");
    }
    const FX* source = from.getFx();
    FX* copy = to.getFx();
    if (source != nullptr && copy != nullptr) copyLineColour(*source, *copy);
    copyPlacement(from, to);
    return true;
}

// How a background fits the screen is set on the object, not in its name.
void takeBackgroundSettings(const BACKGROUND& from, BACKGROUND& to) {
    to.fitOrCover = from.fitOrCover;
    to.frontGround = from.frontGround;
    to.distance3d = from.distance3d;
    to.spaceLetter = from.spaceLetter;
}

// The game's edits and hidden layers are the map's own, not its asset's.
// Bricks the source moved into tile objects stay with the source's objects;
// the copy is the whole map again and shows the asset's brick there.
void takeTileEdits(const TILE& from, TILE& to) {
    to.layerVisible = from.layerVisible;
    const util::BTILE_INFO* asset = from.getMesh() ? from.getMesh()->getInfoTile() : nullptr;
    if (!from.infoTileEdited || asset == nullptr) return;
    to.infoTileEdited.reset(from.infoTileEdited->clone());
    util::BTILE_INFO& edited = *to.infoTileEdited;
    const std::size_t tiles = static_cast<std::size_t>(edited.countWidthTile) * edited.countHeightTile;
    for (std::uint32_t layer = 0; layer < edited.layerCount; ++layer)
        for (std::size_t i = 0; i < tiles; ++i) {
            util::BTILE_INDEX_TILE& tile = edited.layers[layer].lsIndexTile[i];
            if (tile.idBrick == TILE::kBrickMoved) tile.idBrick = asset->layers[layer].lsIndexTile[i].idBrick;
        }
}

// The copy shows the source's texture through the manager's cache. Should
// the copy outlive the source and the context, it becomes a target of its
// own, cleared to the same colour.
void takeTargetSettings(const RENDERIZABLE_TO_TARGET& from, RENDERIZABLE_TO_TARGET& to) {
    to.clearColor = from.clearColor;
}

// Both objects as KIND, or two nulls when either is not one.
template <typename KIND>
std::pair<KIND*, KIND*> asKind(RENDERIZABLE& from, RENDERIZABLE& to) {
    auto* source = dynamic_cast<KIND*>(&from);
    auto* copy = dynamic_cast<KIND*>(&to);
    if (source == nullptr || copy == nullptr) return {nullptr, nullptr};
    return {source, copy};
}

bool copyInto(RENDERIZABLE& from, RENDERIZABLE& to) {
    if (auto [source, copy] = asKind<PARTICLE>(from, to); source) return copyParticles(*source, *copy);
    if (auto [source, copy] = asKind<LINE_MESH>(from, to); source) return copyLines(*source, *copy);
    if (auto [source, copy] = asKind<BACKGROUND>(from, to); source) takeBackgroundSettings(*source, *copy);
    if (auto [source, copy] = asKind<TILE>(from, to); source) takeTileEdits(*source, *copy);
    if (auto [source, copy] = asKind<RENDERIZABLE_TO_TARGET>(from, to); source) takeTargetSettings(*source, *copy);
    if (from.clone(&to)) return true;
    return log_util::fail(__LINE__, __FILE__, "clone: %s [%s] cannot be rebuilt from its name",
                          from.getTypeClassName(), from.getFileName());
}

void takeCurrentAnimation(RENDERIZABLE& from, RENDERIZABLE& to) {
    ANIMATION_MANAGER* source = from.getAnimationManager();
    ANIMATION_MANAGER* copy = to.getAnimationManager();
    if (source == nullptr || copy == nullptr) return;
    // Setting an animation restarts it: the one the copy is on already
    // stays as the copy was built.
    const unsigned index = source->getIndexAnimation();
    if (index != copy->getIndexAnimation()) copy->setAnimationByIndex(index);
}

}  // namespace

RENDERIZABLE* clone(const SCENE* scene, RENDERIZABLE* source) {
    if (scene == nullptr || source == nullptr) {
        log_util::fail(__LINE__, __FILE__, "clone: no %s", scene == nullptr ? "scene" : "source");
        return nullptr;
    }
    if (!source->isLoaded()) {
        log_util::fail(__LINE__, __FILE__, "clone: %s [%s] is not loaded", source->getTypeClassName(),
                       source->getFileName());
        return nullptr;
    }
    std::unique_ptr<RENDERIZABLE> copy = emptyOfKind(scene, *source);
    if (copy == nullptr || !copyInto(*source, *copy)) return nullptr;
    takeCurrentAnimation(*source, *copy);
    return copy.release();
}

}  // namespace zeq
