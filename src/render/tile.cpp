// TILE: loading, the background, drawing layer by layer, and the life cycle
// around a lost context. Editing and queries are in tile-edit.cpp.
#include "render/tile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core_zeq/animation.h"
#include "core_zeq/device.h"
#include "core_zeq/log-util.h"
#include "core_zeq/mesh-manager.h"
#include "core_zeq/mesh-zeq.h"
#include "core_zeq/scene.h"
#include "core_zeq/shader.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"
#include "render/asset-drawable.h"
#include "render/texture-quad.h"
#include "render/tile-obj.h"

namespace zeq {

namespace {

constexpr float kQuadHalf = 0.5f;
constexpr float kHalf = 0.5f;
constexpr float kQuarter = 0.25f;
// "#" and eight hexadecimal digits of the background colour, and the zero.
constexpr std::size_t kColourNameSize = 10;
// Tiles whose centre lies farther than this many tile diagonals outside the
// view are not drawn: a brick may reach a whole tile beyond its own cell on
// every side, at any angle, before it is cut at the edge of the view.
constexpr float kBrickReachInDiagonals = 1.5f;
// Below this a 2D projection maps a whole plane onto a line: nothing is culled.
constexpr float kSingular = 1e-12f;

// The part of the 2D world (at one depth) that the view shows, when an
// orthographic view-projection tells it; tiles outside are skipped.
struct VIEW_WINDOW {
    bool bounded = false;
    VEC2 low{0, 0};
    VEC2 high{0, 0};

    // The world rectangle whose corners the view-projection sends to the
    // corners of clip space: its affine 2x2 part inverted.
    static VIEW_WINDOW of(const MATRIX& m, float z) {
        VIEW_WINDOW window;
        const bool orthographic = m._14 == 0 && m._24 == 0 && m._34 == 0 && m._44 == 1;
        const float det = m._11 * m._22 - m._21 * m._12;
        if (!orthographic || std::fabs(det) < kSingular) return window;
        const float cx = z * m._31 + m._41, cy = z * m._32 + m._42;
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        for (unsigned i = 0; i < 4; ++i) {
            const float nx = corners[i][0] - cx, ny = corners[i][1] - cy;
            const VEC2 world((nx * m._22 - ny * m._21) / det, (ny * m._11 - nx * m._12) / det);
            window.low = i == 0 ? world : VEC2(std::fmin(window.low.x, world.x), std::fmin(window.low.y, world.y));
            window.high = i == 0 ? world : VEC2(std::fmax(window.high.x, world.x), std::fmax(window.high.y, world.y));
        }
        window.bounded = true;
        return window;
    }

    bool misses(float x, float y, float reach) const {
        return bounded && (x + reach < low.x || x - reach > high.x || y + reach < low.y || y - reach > high.y);
    }
};

// Only the translation differs from tile to tile, and it only changes the
// last row of model-view x view-projection (row vectors): that row is
// (t, 1) x viewProjection.
void translateTo(const VEC3& t, const MATRIX& viewProjection) {
    MATRIX& mv = SHADER::modelView;
    mv._41 = t.x;
    mv._42 = t.y;
    mv._43 = t.z;
    const MATRIX& p = viewProjection;
    MATRIX& mvp = SHADER::mvpMatrix;
    mvp._41 = t.x * p._11 + t.y * p._21 + t.z * p._31 + p._41;
    mvp._42 = t.x * p._12 + t.y * p._22 + t.z * p._32 + p._42;
    mvp._43 = t.x * p._13 + t.y * p._23 + t.z * p._33 + p._43;
    mvp._44 = t.x * p._14 + t.y * p._24 + t.z * p._34 + p._44;
}

// Why a tile-map asset cannot be drawn; empty when it can.
std::string faultOf(const MESH_ZEQ& asset) {
    const util::BTILE_INFO* info = asset.getInfoTile();
    if (info == nullptr) return "has no tile-map record";
    if (info->countBrick > asset.getTotalFrame())
        return "names " + std::to_string(info->countBrick) + " bricks but has " +
               std::to_string(asset.getTotalFrame()) + " frames";
    // A brick numbered kBrickDisabled would be drawn where a tile is switched off.
    if (info->countBrick > TILE::kBrickDisabled)
        return "has " + std::to_string(info->countBrick) + " bricks, more than " + std::to_string(TILE::kBrickDisabled);
    return std::string();
}

unsigned secondTexture(const ANIMATION& animation) {
    return animation.fx.textureStage2 ? animation.fx.textureStage2->idTexture : 0;
}

}  // namespace

TILE::TILE(const SCENE* scene, bool is3d_, bool is2dScreen_)
    : RENDERIZABLE(scene ? scene->getIdScene() : -1, TYPE_CLASS_TILE, is3d_ && !is2dScreen_, is2dScreen_) {
    device->addRenderizable(this);
}

TILE::~TILE() {
    if (device) device->removeRenderizable(this);
    release();
}

bool TILE::load(const char* fileName_) {
    if (mesh != nullptr) return true;
    if (fileName_ == nullptr) return false;
    mesh = MESH_MANAGER::getInstance()->load(fileName_);
    if (mesh == nullptr) return false;
    if (mesh->getTypeMesh() != util::TYPE_MESH_TILE_MAP) {
        log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "type of file is not tile!\ntype: %s",
                          MESH_MANAGER::typeClassName(mesh->getTypeMesh()));
        // Only this map lets go: the shared asset stays for its other users.
        mesh = nullptr;
        return false;
    }
    const std::string fault = faultOf(*mesh);
    if (!fault.empty()) {
        log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "tile map [%s] %s", fileName_, fault.c_str());
        mesh = nullptr;
        return false;
    }
    const util::BTILE_INFO* info = mesh->getInfoTile();
    if (!buildAnimations()) {
        forgetAsset();
        log_util::log_tag_file_and_line(__LINE__, __FILE__, log_util::TYPE_LOG_ERROR, "error on add animation!!");
        return false;
    }
    fileName = fileName_;
    setCollisionBox();
    loadBackground();
    layerVisible.resize(info->layerCount, true);
    dropStaleEdits();
    for (const std::unique_ptr<TILE_OBJ>& object : lsTileObj) object->mesh = mesh;
    updateAABB();
    return true;
}

bool TILE::buildAnimations() {
    if (!populateAnimationsFromMesh(mesh)) return false;
    // Every layer draws with its own animation, so every one starts, not
    // only the current one: an effect never restarted keeps its defaults.
    for (const std::unique_ptr<ANIMATION>& animation : lsAnimation) animation->restartAnimation();
    return true;
}

// In the map's own space, before its scale (the main loop scales the box
// with the map), so every map of one asset agrees on it whatever its scale.
void TILE::setCollisionBox() {
    const util::BTILE_INFO& info = *mesh->getInfoTile();
    auto& cubes = mesh->infoPhysics.lsCube;
    if (cubes.empty()) cubes.push_back(std::make_unique<CUBE>());
    CUBE& box = *cubes.front();
    const TILE_GRID unscaled = TILE_GRID::of(info, VEC3(1, 1, 1));
    const VEC2 tile = unscaled.tileSize;
    box.absCenter = VEC3(0, 0, 0);
    box.halfDim = VEC3(tile.x * unscaled.columns * kHalf, tile.y * unscaled.rows * kHalf, 0);
    if (unscaled.shiftedRows) {
        // The shifted rows reach half a tile further right: the box widens
        // by that half and its centre moves by a quarter, as the background.
        box.absCenter.x = tile.x * kQuarter;
        box.halfDim.x += tile.x * kQuarter;
        box.halfDim.y += tile.y * kHalf;
    }
}

void TILE::loadBackground() {
    const util::BTILE_INFO& info = *mesh->getInfoTile();
    const std::string texture(info.backgroundTexture, strnlen(info.backgroundTexture, sizeof(info.backgroundTexture)));
    TEXTURE_MANAGER* textures = TEXTURE_MANAGER::getInstance();
    if (!texture.empty()) {
        textureBackground = textures->load(texture.c_str(), true);
    } else if (info.backgroundColor != 0) {
        // All eight digits: alpha first, as solid-colour names are read.
        char name[kColourNameSize];
        std::snprintf(name, sizeof(name), "#%08x", static_cast<unsigned>(info.backgroundColor));
        const bool noFilter = TEXTURE::no_filter;
        TEXTURE::enableFilter(false);
        textureBackground = textures->load(name, true);
        TEXTURE::no_filter = noFilter;
    }
    if (textureBackground == nullptr) return;
    if (!bufferBackground.isLoadedBuffer() && !loadQuad(bufferBackground, kQuadHalf, kQuadHalf)) {
        log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "Error on load buffer for background texture [%s]",
                          textureBackground->getFileNameTexture());
        textureBackground = nullptr;
        return;
    }
    bufferBackground.idTexture0[0] = textureBackground->idTexture;
    bufferBackground.useAlpha[0] = textureBackground->useAlpha ? 1 : 0;
}

void TILE::forgetAsset() {
    releaseAnimation();
    mesh = nullptr;
    textureBackground = nullptr;
    bufferBackground.release();
    for (const std::unique_ptr<TILE_OBJ>& object : lsTileObj) object->mesh = nullptr;
}

void TILE::release() {
    forgetAsset();
    layerVisible.clear();
    infoTileEdited.reset();
    lsTileObj.clear();
    indexCurrentAnimation = 0;
}

void TILE::dropStaleEdits() {
    if (!infoTileEdited) return;
    const util::BTILE_INFO& now = *mesh->getInfoTile();
    const util::BTILE_INFO& edited = *infoTileEdited;
    if (edited.countWidthTile == now.countWidthTile && edited.countHeightTile == now.countHeightTile &&
        edited.layerCount == now.layerCount && edited.countBrick == now.countBrick)
        return;
    log_util::log_tag(log_util::TYPE_LOG_WARN, "WARN", "tile map [%s] changed its grid: its edits are dropped",
                      fileName.c_str());
    infoTileEdited.reset();
}

const char* TILE::getFileName() const { return mesh ? mesh->getFilenameMesh() : nullptr; }

VEC3 TILE::worldOrigin() const {
    VEC3 origin = position;
    if (!is3d && is2dScreen) device->transformeScreen2dToWorld2d_scaled(origin.x, origin.y, origin);
    return origin;
}

bool TILE::renderBackground() {
    ANIMATION* animation = getAnimation(0);
    if (textureBackground == nullptr || !bufferBackground.isLoadedBuffer() || animation == nullptr) return true;
    const TILE_GRID g = grid();
    VEC3 size(g.tileSize.x * g.columns, g.tileSize.y * g.rows, 1);
    float centreX = 0;  // in the map's own space
    if (g.shiftedRows) {
        size.x += g.tileSize.x * kHalf;
        size.y += g.tileSize.y;
        centreX = static_cast<float>(assetInfo()->widthTile) * kQuarter;
    }
    const VEC3 where = placeOnMap(placement(), centreX, 0);
    MatrixTranslationRotationScale(&SHADER::modelView, &where, &angle, &size);
    MatrixMultiply(&SHADER::mvpMatrix, &SHADER::modelView, is3d ? &device->camera.matrixVP : &device->camera.matrixVP2d);
    renderState.set(animation->blendState);
    return drawQuad(*animation, bufferBackground);
}

bool TILE::render() {
    if (mesh == nullptr) return false;
    if (!renderBackground()) return false;
    for (unsigned i = 0; i < layerVisible.size(); ++i)
        if (layerVisible[i] && !renderLayer(i)) return false;
    return true;
}

bool TILE::renderLayer(unsigned indexLayer) {
    if (mesh == nullptr) return false;
    ANIMATION* animation = getAnimation(indexLayer);
    if (animation == nullptr) {
        log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "Tile should have one animation per layer. It does not have!");
        return false;
    }
    const util::BTILE_INFO* info = getTileInfo();
    if (info == nullptr) {
        log_util::log_tag(log_util::TYPE_LOG_ERROR, "ERROR", "Tile does not have information!");
        return false;
    }
    if (indexLayer >= info->layerCount) return false;
    const util::BTILE_LAYER& layer = info->layers[indexLayer];
    position.z = layer.z;
    animation->updateAnimation(device->delta, this, onEndAnimation, onEndFx);
    // An end callback may have released or replaced the animations.
    animation = getAnimation(indexLayer);
    if (animation == nullptr) return false;
    animation->fx.shader.update();
    renderState.set(animation->blendState);
    animation->fx.setBlendOp();
    const unsigned texture2 = secondTexture(*animation);

    const MATRIX& viewProjection = is3d ? device->camera.matrixVP : device->camera.matrixVP2d;
    SHADER::modelView = placement();
    const MATRIX onMap = SHADER::modelView;
    MatrixMultiply(&SHADER::mvpMatrix, &SHADER::modelView, &viewProjection);
    const VIEW_WINDOW window = is3d ? VIEW_WINDOW() : VIEW_WINDOW::of(viewProjection, onMap._43);
    const TILE_GRID g = grid();
    const float reach = kBrickReachInDiagonals * std::hypot(g.tileSize.x, g.tileSize.y);

    const unsigned columns = info->countWidthTile, rows = info->countHeightTile;
    const bool rowsDown = info->renderYDescending == 1, columnsUp = info->renderXAscending == 1;
    for (unsigned rowStep = 0; rowStep < rows; ++rowStep) {
        const unsigned row = rowsDown ? rows - 1 - rowStep : rowStep;
        for (unsigned columnStep = 0; columnStep < columns; ++columnStep) {
            const unsigned column = columnsUp ? columnStep : columns - 1 - columnStep;
            const util::BTILE_INDEX_TILE& tile = layer.lsIndexTile[std::size_t{column} * rows + row];
            if (tile.idBrick >= info->countBrick) continue;
            const VEC3 at = placeOnMap(onMap, layer.offsetX + tile.x, layer.offsetY + tile.y);
            if (window.misses(at.x, at.y, reach)) continue;
            translateTo(at, viewProjection);
            if (!mesh->render(tile.idBrick, &animation->fx.shader, texture2)) return false;
        }
    }
    return true;
}

bool TILE::isOnFrustum() {
    if (mesh == nullptr) return false;
    return IS_ON_FRUSTUM(this).isOnFrustum(is3d, is2dScreen);
}

void TILE::onStop() { forgetAsset(); }

bool TILE::onRestoreDevice() {
    forgetAsset();
    const std::string stored = fileName;
    return load(stored.c_str());
}

const util::BTILE_INFO* TILE::assetInfo() const { return mesh ? mesh->getInfoTile() : nullptr; }

const util::BTILE_INFO* TILE::getTileInfo() const {
    if (mesh == nullptr) return nullptr;
    return infoTileEdited ? infoTileEdited.get() : assetInfo();
}

util::BTILE_INFO* TILE::editableInfo() {
    if (!infoTileEdited) infoTileEdited.reset(assetInfo()->clone());
    return infoTileEdited.get();
}

INFO_PHYSICS* TILE::getInfoPhysics() const { return mesh ? &mesh->infoPhysics : nullptr; }
MESH_ZEQ* TILE::getMesh() const { return mesh; }
bool TILE::isLoaded() const { return mesh != nullptr; }
FX* TILE::getFx() const { return currentFx(*this); }
ANIMATION_MANAGER* TILE::getAnimationManager() { return this; }

MATRIX TILE::placement() const {
    const VEC3 origin = worldOrigin();
    MATRIX m;
    MatrixTranslationRotationScale(&m, &origin, &angle, &scale);
    return m;
}

VEC3 TILE::placeOnMap(const MATRIX& m, float x, float y) {
    return VEC3(x * m._11 + y * m._21 + m._41, x * m._12 + y * m._22 + m._42, x * m._13 + y * m._23 + m._43);
}

TILE_GRID TILE::grid() const {
    const util::BTILE_INFO* info = assetInfo();
    return info ? TILE_GRID::of(*info, scale) : TILE_GRID();
}

}  // namespace zeq
