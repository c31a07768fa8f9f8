/*
 * Builds a textured rectangle centred on the origin, loads it into a BUFFER_GL and draws it.
 * Loading starts with no textures, so a resize saves the shown ids, loads the new quad and puts
 * them back. Drawing expects a loaded buffer and a world matrix set beforehand.
 */
#include "render/texture-quad.h"

#include <memory>

#include "core_zeq/animation.h"
#include "core_zeq/buffer-gl.h"
#include "core_zeq/physics.h"
#include "core_zeq/texture.h"
#include "render/standard-render.h"

namespace zeq {

namespace {

// Two triangles, 0-1-2 and 2-1-3, wound clockwise as seen from the camera.
constexpr unsigned short kQuadIndices[] = {0, 1, 2, 2, 1, 3};
constexpr int kQuadIndexCount = 6;
// Half size drawn for a view's quad side of 0 or less.
constexpr float kDefaultHalfSide = 50;
// Half depth of a view's collision box.
constexpr float kBoxHalfDepth = 0.5f;

}  // namespace

// Corner order is lower left, upper left, lower right, upper right, which kQuadIndices relies on.
// Each output array needs room for kQuadVertices entries.
void fillQuad(VEC3* vertex, VEC3* normal, VEC2* uv, float halfWidth, float halfHeight) {
    const float a = halfWidth, b = halfHeight;
    const VEC3 corners[kQuadVertices] = {VEC3(-a, -b, 0), VEC3(-a, b, 0), VEC3(a, -b, 0), VEC3(a, b, 0)};
    // v = 0 on the upper edge: image row 0 is at the top.
    const VEC2 texels[kQuadVertices] = {VEC2(0, 1), VEC2(0, 0), VEC2(1, 1), VEC2(1, 0)};
    for (unsigned i = 0; i < kQuadVertices; ++i) {
        vertex[i] = corners[i];
        normal[i] = VEC3(0, 0, 1);
        uv[i] = texels[i];
    }
}

bool loadQuad(BUFFER_GL& frame, float halfWidth, float halfHeight) {
    VEC3 vertex[kQuadVertices], normal[kQuadVertices];
    VEC2 uv[kQuadVertices];
    fillQuad(vertex, normal, uv, halfWidth, halfHeight);
    const int start = 0, count = kQuadIndexCount;
    const util::INFO_DRAW_MODE mode;
    return frame.loadBuffer(vertex, normal, uv, kQuadVertices, kQuadIndices, 1, &start, &count, &mode);
}

bool drawQuad(ANIMATION& animation, BUFFER_GL& frame) {
    animation.fx.setBlendOp();
    animation.fx.shader.update();
    if (const TEXTURE* second = animation.fx.textureStage2) frame.idTexture1 = second->idTexture;
    // The quad's own draw runs only when drawMerged returns false, so it isn't drawn twice.
    return drawMerged(animation, frame, frame.idTexture1) || animation.fx.shader.render(&frame);
}

// A side of 30 gives 15; 0, a negative side or NaN gives 50.
float viewHalfSide(float side) { return side > 0 ? side / 2 : kDefaultHalfSide; }

bool resizeViewQuad(BUFFER_GL& frame, float width, float height) {
    // Read before loadQuad, which resets these values; a frame without subsets counts as texture 0
    // without alpha.
    const bool hadTexture = !frame.idTexture0.empty();
    const unsigned first = hadTexture ? frame.idTexture0[0] : 0;
    const unsigned char firstAlpha = hadTexture ? frame.useAlpha[0] : 0;
    const unsigned second = frame.idTexture1;
    if (!loadQuad(frame, viewHalfSide(width), viewHalfSide(height))) return false;
    frame.idTexture0[0] = first;
    frame.useAlpha[0] = firstAlpha;
    frame.idTexture1 = second;
    return true;
}

void sizeViewBox(INFO_PHYSICS& physics, float width, float height) {
    if (physics.lsCube.empty()) {
        auto box = std::make_unique<CUBE>();
        box->halfDim = VEC3(0.5f, 0.5f, kBoxHalfDepth);
        box->absCenter = VEC3(0, 0, 0);
        physics.lsCube.push_back(std::move(box));
    }
    // Only x and y change on later calls, so the depth set at creation stays.
    physics.lsCube[0]->halfDim.x = width / 2;
    physics.lsCube[0]->halfDim.y = height / 2;
}

}  // namespace zeq
