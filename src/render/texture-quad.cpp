#include "render/texture-quad.h"

#include "core_zeq/animation.h"
#include "core_zeq/buffer-gl.h"
#include "core_zeq/texture.h"

namespace zeq {

namespace {

// Two triangles, 0-1-2 and 2-1-3, wound clockwise as seen from the camera.
constexpr unsigned short kQuadIndices[] = {0, 1, 2, 2, 1, 3};
constexpr int kQuadIndexCount = 6;

}  // namespace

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
    return animation.fx.shader.render(&frame);
}

}  // namespace zeq
