#include "minimap.h"

#include <core_zeq/platform/common-jni.h>

#include <cstdio>

namespace demo {

namespace {

// The map's 20 x 10 tiles of 32 texels, at half their size, fill the texture.
constexpr unsigned kTextureWidth = 320;
constexpr unsigned kTextureHeight = 160;
constexpr float kMapCopyScale = 0.5f;
// On screen, in world units: a quarter of the design screen's width.
constexpr unsigned kQuadWidth = 320;
constexpr unsigned kQuadHeight = 160;
constexpr float kQuadMargin = 16;  // from the right and bottom edges
constexpr float kQuadZ = -15;      // in front of the level, behind its display
// The marker is the hero drawn twice as large as the map around it, so
// that it reads at this size.
constexpr float kMarkerEnlarge = 2;
constexpr float kMarkerZ = -10;
const zeq::COLOR kMinimapBackground{0.02f, 0.02f, 0.05f, 1};
constexpr const char* kTargetName = "minimap";

}  // namespace

zeq::VEC2 MINIMAP::textureSize() { return zeq::VEC2(kTextureWidth, kTextureHeight); }

void MINIMAP::build(const zeq::SCENE* scene, zeq::RENDERIZABLE& map, zeq::RENDERIZABLE& hero, const zeq::VEC3& at,
                    float scale) {
    mapAt = at;
    mapScale = scale;
    target = std::make_unique<zeq::RENDER_2_TEXTURE>(scene, false, false);
    target->clearColor = kMinimapBackground;
    int idTexture = 0;
    if (!target->load(kQuadWidth, kQuadHeight, kTextureWidth, kTextureHeight, kTargetName, false, &idTexture)) {
        std::fprintf(stderr, "zeq-demo: cannot make the minimap\n");
        return;
    }
    mapCopy.reset(zeq::clone(scene, &map));
    marker.reset(zeq::clone(scene, &hero));
    if (mapCopy == nullptr || marker == nullptr) {
        std::fprintf(stderr, "zeq-demo: cannot copy the map and the hero for the minimap\n");
        return;
    }
    // In the texture's own pixels, origin in its middle.
    mapCopy->position = zeq::VEC3(0, 0, 0);
    mapCopy->scale = zeq::VEC3(kMapCopyScale, kMapCopyScale, 1);
    const float markerScale = hero.scale.x * kMapCopyScale / mapScale * kMarkerEnlarge;
    marker->scale = zeq::VEC3(markerScale, markerScale, 1);
    hold();
}

void MINIMAP::hold() {
    if (target == nullptr || mapCopy == nullptr || marker == nullptr) return;
    target->addObject2Render(mapCopy.get());
    target->addObject2Render(marker.get());
}

void MINIMAP::place(const zeq::RENDERIZABLE& hero, const zeq::VEC2& half) {
    if (target == nullptr) return;
    target->position = zeq::VEC3(half.x - kQuadMargin - kQuadWidth / 2.0f, -half.y + kQuadMargin + kQuadHeight / 2.0f,
                                 kQuadZ);
    if (marker == nullptr) return;
    const float toCopy = kMapCopyScale / mapScale;
    marker->position =
        zeq::VEC3((hero.position.x - mapAt.x) * toCopy, (hero.position.y - mapAt.y) * toCopy, kMarkerZ);
}

std::string MINIMAP::save(const char* fileName) {
    if (target == nullptr || !target->saveAsPNG(fileName, 0, 0, kTextureWidth, kTextureHeight)) return {};
    std::string path = util::COMMON_JNI::getInstance()->writableDirectory;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + fileName;
}

}  // namespace demo
