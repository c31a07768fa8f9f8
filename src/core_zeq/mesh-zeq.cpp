// Accessors, texture replacement, drawing and release of MESH_ZEQ; the
// file reader is in mesh-zeq-load.cpp.
#include "core_zeq/mesh-zeq.h"

#include <algorithm>

#include "core_zeq/shader.h"
#include "core_zeq/texture-manager.h"
#include "core_zeq/texture.h"

namespace zeq {

// Hands out the frames, textures and kind-specific record of an asset and draws its frames through
// a shader. Frame lookups go through getBuffer, so an unloaded asset or an index past the last
// frame comes out of the callers as null, 0 or false. The GL buffer of a frame is shared state:
// setTexture changes what later render calls draw with. After release, lookups fail until frames
// are filled in again.
BUFFER_MESH* MESH_ZEQ::getBuffer(unsigned indexFrame) const {
    if (!buffer || indexFrame >= getTotalFrame()) return nullptr;
    return &buffer[indexFrame];
}

// A file of one kind may carry a block of another; only the block that
// matches the asset's own kind is its record.
template <typename RECORD>
static RECORD* extraOfKind(const MESH_ZEQ& mesh, util::TYPE_MESH kind) {
    if (mesh.typeMesh != kind) return nullptr;
    // get_if gives null when the variant holds another alternative, monostate included. The mesh
    // keeps ownership, so the returned pointer dies with release() or when the record is replaced.
    const auto* held = std::get_if<std::unique_ptr<RECORD>>(&mesh.extraInfo);
    return held ? held->get() : nullptr;
}

INFO_BOUND_FONT* MESH_ZEQ::getInfoFont() const { return extraOfKind<INFO_BOUND_FONT>(*this, util::TYPE_MESH_FONT); }
PARTICLE_STAGES* MESH_ZEQ::getInfoParticle() const {
    return extraOfKind<PARTICLE_STAGES>(*this, util::TYPE_MESH_PARTICLE);
}
util::BTILE_INFO* MESH_ZEQ::getInfoTile() const { return extraOfKind<util::BTILE_INFO>(*this, util::TYPE_MESH_TILE_MAP); }
util::DYNAMIC_SHAPE* MESH_ZEQ::getInfoShape() const {
    return extraOfKind<util::DYNAMIC_SHAPE>(*this, util::TYPE_MESH_SHAPE);
}

unsigned MESH_ZEQ::getTotalSubset(unsigned indexFrame) const {
    const BUFFER_MESH* frame = getBuffer(indexFrame);
    return frame ? frame->totalSubset : 0;
}

TEXTURE* MESH_ZEQ::getTexture(unsigned indexFrame, unsigned indexSubset) {
    const BUFFER_MESH* frame = getBuffer(indexFrame);
    if (frame == nullptr || indexSubset >= frame->totalSubset) return nullptr;
    return frame->subset[indexSubset].texture;
}

bool MESH_ZEQ::setTexture(unsigned indexFrame, unsigned indexSubset, const char* fileNameTexture, bool hasAlpha) {
    BUFFER_MESH* frame = getBuffer(indexFrame);
    if (frame == nullptr || indexSubset >= frame->totalSubset) return false;
    TEXTURE* texture = TEXTURE_MANAGER::getInstance()->load(fileNameTexture, hasAlpha);
    // Stored before the null check: a failed load clears this subset's texture, while the GL
    // buffer keeps the ids it had.
    frame->subset[indexSubset].texture = texture;
    if (texture == nullptr) return false;
    if (frame->bufferGL) std::fill(frame->bufferGL->idTexture0.begin(), frame->bufferGL->idTexture0.end(), texture->idTexture);
    return true;
}

bool MESH_ZEQ::render(unsigned indexFrame, const SHADER* shader, unsigned idTexture1) {
    BUFFER_MESH* frame = getBuffer(indexFrame);
    if (frame == nullptr || !frame->bufferGL || shader == nullptr) return false;
    // Drawables share the mesh, so the second texture id left by the previous draw must be
    // overwritten before each one.
    frame->bufferGL->idTexture1 = idTexture1;
    return shader->render(frame->bufferGL.get());
}

// Takes the same path as render, but hands the caller's arrays to the shader. No element count is
// passed or checked here.
bool MESH_ZEQ::renderDynamic(unsigned indexFrame, SHADER* shader, VEC3* positions, VEC3* normals, VEC2* uv,
                             unsigned idTexture1) {
    BUFFER_MESH* frame = getBuffer(indexFrame);
    if (frame == nullptr || !frame->bufferGL || shader == nullptr) return false;
    frame->bufferGL->idTexture1 = idTexture1;
    return shader->renderDynamic(frame->bufferGL.get(), positions, normals, uv);
}

// Reflects every value of one axis about the middle of its range; an axis
// whose values are all equal has no range and stays as it is.
static void invertAxis(VEC2* uv, unsigned count, float VEC2::*axis) {
    // Reading uv[0] needs at least one element, which invertMap ensures.
    float low = uv[0].*axis;
    float high = low;
    for (unsigned i = 1; i < count; ++i) {
        low = std::min(low, uv[i].*axis);
        high = std::max(high, uv[i].*axis);
    }
    const float range = high - low;
    if (range == 0) return;
    // With values 0.2, 0.4 and 0.8, low is 0.2 and range 0.6, so they become 0.8, 0.6 and 0.2. A
    // zero range would divide by zero here.
    for (unsigned i = 0; i < count; ++i) uv[i].*axis = low + range * (1 - (uv[i].*axis - low) / range);
}

void MESH_ZEQ::invertMap(bool invertX, bool invertY, VEC2* uv, unsigned count) {
    if (uv == nullptr || count == 0) return;
    if (invertX) invertAxis(uv, count, &VEC2::x);
    if (invertY) invertAxis(uv, count, &VEC2::y);
}

void MESH_ZEQ::release() {
    buffer.reset();
    infoPhysics.release();
    infoAnimation.release();
    // Destroys whichever record is held; the kind is reset below as well, so the getInfo methods
    // answer null on both counts.
    extraInfo = std::monostate();
    uvShared.clear();
    totalUvShared = 0;
    totalFrame = 0;
    zoomEditorSprite = VEC2();
    typeMesh = util::TYPE_MESH_UNKNOWN;
    hasNormal = 0;
    uvMode = 0;
    imageDepth = kDefaultImageDepth;
}

}  // namespace zeq
