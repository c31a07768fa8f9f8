// An asset file shown as authored: a sprite asset through SPRITE in the 2D
// world, a tile map through TILE in the 2D world, every other kind through
// MESH in 3D, the current animation (or the one --anim names) playing, or
// held on one frame with --frame.
#include <algorithm>
#include <cstdint>
#include <string>

#include "core_zeq/device.h"
#include "core_zeq/mesh-manager.h"
#include "core_zeq/mesh-zeq.h"
#include "render/mesh.h"
#include "render/sprite.h"
#include "render/tile.h"
#include "view-framing.h"
#include "view-subject.h"

namespace zeq_view {

namespace {

constexpr const char* kNameSeparator = ", ";

std::string animationNames(const zeq::ANIMATION_MANAGER& animations) {
    std::string names;
    for (unsigned i = 0; i < animations.getTotalAnimation(); ++i) {
        if (!names.empty()) names += kNameSeparator;
        names += animations.getNameAnimation(i);
    }
    return names;
}

void playNamedAnimation(zeq::ANIMATION_MANAGER& animations, const SUBJECT_SOURCE& source) {
    const std::string& wanted = *source.request.animation;
    for (unsigned i = 0; i < animations.getTotalAnimation(); ++i)
        if (wanted == animations.getNameAnimation(i)) {
            animations.setAnimationByIndex(i);
            return;
        }
    throw badInput("--anim " + wanted,
                   source.request.file + " has no animation of that name (it has: " + animationNames(animations) + ")");
}

// Frame N counts from the animation's lower end, whichever way it plays.
void holdFrame(zeq::ANIMATION& animation, const zeq::MESH_ZEQ& asset, const SUBJECT_SOURCE& source) {
    const unsigned wanted = *source.request.frame;
    const std::int64_t first = std::min(animation.initialFrame, animation.finalFrame);
    const std::int64_t last = std::max(animation.initialFrame, animation.finalFrame);
    const std::int64_t count = last - first + 1;
    const std::string option = "--frame " + std::to_string(wanted);
    if (wanted >= count)
        throw badInput(option, "the animation '" + std::string(animation.nameAnimation) + "' of " +
                                   source.request.file + " has " + std::to_string(count) + " frame(s), 0 to " +
                                   std::to_string(count - 1));
    const std::int64_t index = first + wanted;
    if (index < 0 || index >= asset.getTotalFrame())
        throw badInput(option, "the animation '" + std::string(animation.nameAnimation) + "' names frame " +
                                   std::to_string(index) + " but " + source.request.file + " has " +
                                   std::to_string(asset.getTotalFrame()) + " frame(s)");
    animation.typeAnim = zeq::TYPE_ANIMATION_PAUSED;
    animation.indexFrame = static_cast<std::int32_t>(index);
}

template <typename DRAWABLE>
std::unique_ptr<DRAWABLE> loadDrawable(const SUBJECT_SOURCE& source, const zeq::SCENE& scene, bool is3d) {
    auto drawable = std::make_unique<DRAWABLE>(&scene, is3d, false);
    if (!drawable->load(source.request.file.c_str()))
        throw engineRefused(source,
                            std::string("the engine cannot show this asset as a ") + drawable->getTypeClassName());
    // The view is made to show this one object, so nothing is left to cull.
    drawable->alwaysRenderize = true;
    if (source.request.animation) playNamedAnimation(*drawable, source);
    zeq::ANIMATION* animation = drawable->getAnimation();
    if (animation == nullptr) throw badInput(source.request.file, "the asset has no animation to show");
    if (source.request.frame) holdFrame(*animation, *drawable->getMesh(), source);
    return drawable;
}

void warnUnbounded(const SUBJECT_SOURCE& source, const char* howShown) {
    source.warnings.push_back(source.request.file + ": no collision shapes tell its size; " + howShown);
}

std::unique_ptr<zeq::RENDERIZABLE> showSprite(const SUBJECT_SOURCE& source, const zeq::SCENE& scene) {
    auto sprite = loadDrawable<zeq::SPRITE>(source, scene, false);
    const zeq::DEVICE& device = *zeq::COMMON_DEVICE::device;
    if (const auto box = boundsOf(sprite->getMesh()->infoPhysics))
        fitToView(*sprite, zeq::VEC2(box->low.x, box->low.y), zeq::VEC2(box->high.x, box->high.y),
                  device.backBufferWidth, device.backBufferHeight);
    else
        warnUnbounded(source, "drawn one unit per pixel at the centre");
    return sprite;
}

std::unique_ptr<zeq::RENDERIZABLE> showMesh(const SUBJECT_SOURCE& source, const zeq::SCENE& scene) {
    auto mesh = loadDrawable<zeq::MESH>(source, scene, true);
    zeq::DEVICE& device = *zeq::COMMON_DEVICE::device;
    if (const auto box = boundsOf(mesh->getMesh()->infoPhysics))
        frameBox(device.camera, *box, device.backBufferWidth, device.backBufferHeight);
    else
        warnUnbounded(source, "seen by the engine's default camera");
    return mesh;
}

// The whole grid fills the view; each layer draws with its own animation
// and its tiles name their bricks, so no frame or animation can be chosen.
std::unique_ptr<zeq::RENDERIZABLE> showTileMap(const SUBJECT_SOURCE& source, const zeq::SCENE& scene) {
    if (source.request.frame || source.request.animation)
        throw badInput(source.request.frame ? "--frame" : "--anim",
                       source.request.file + " is a tile map: its tiles show their own bricks");
    auto map = std::make_unique<zeq::TILE>(&scene, false, false);
    if (!map->load(source.request.file.c_str()))
        throw engineRefused(source, "the engine cannot show this asset as a tile map");
    map->alwaysRenderize = true;
    const zeq::TILE_GRID grid = map->grid();
    const zeq::VEC2 half(grid.tileSize.x * grid.columns / 2, grid.tileSize.y * grid.rows / 2);
    // The shifted rows reach half a tile further right.
    const float shift = grid.shiftedRows ? grid.tileSize.x / 2 : 0;
    const zeq::DEVICE& device = *zeq::COMMON_DEVICE::device;
    fitToView(*map, zeq::VEC2(-half.x, -half.y), zeq::VEC2(half.x + shift, half.y), device.backBufferWidth,
              device.backBufferHeight);
    return map;
}

}  // namespace

std::unique_ptr<zeq::RENDERIZABLE> makeAssetSubject(const SUBJECT_SOURCE& source, const zeq::SCENE& scene) {
    // The drawable takes the same cached asset; loading it here first is
    // what tells which drawable shows it.
    const zeq::MESH_ZEQ* asset = zeq::MESH_MANAGER::getInstance()->load(source.request.file.c_str());
    if (asset == nullptr) throw engineRefused(source, "the engine cannot load this asset");
    if (asset->getTypeMesh() == util::TYPE_MESH_SPRITE) return showSprite(source, scene);
    if (asset->getTypeMesh() == util::TYPE_MESH_TILE_MAP) return showTileMap(source, scene);
    return showMesh(source, scene);
}

}  // namespace zeq_view
