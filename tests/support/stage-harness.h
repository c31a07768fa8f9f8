// Draws one pixel stage of the shader library over a small known texture on
// the GL fixture's context and reads the result back, so that a test can
// compare every output pixel with a CPU reference of the stage's effect;
// likewise draws given triangles through one vertex stage.
//
// The stage is drawn with the engine's default vertex stage onto a viewport
// the size of the texture, so output pixel (i, j) is shaded at the texture
// coordinate of texel (i, j)'s centre: ((i + 0.5) / width, (j + 0.5) / height).
// Textures use nearest filtering and clamp to their edges.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gl-fixture.h"

namespace test_support {

struct STAGE_TEXTURE {
    int width = 0;
    int height = 0;
    std::vector<RGBA8> texels;  // row after row, bottom row first (GL's order)

    RGBA8 at(int x, int y) const { return texels[static_cast<size_t>(y) * width + x]; }
};

struct STAGE_UNIFORM {
    std::string name;
    int components;  // 1 to 4
    float value[4];
};

// A texture of the given size whose texels vary smoothly and differ from
// their neighbours on every channel, alpha included (seed picks the pattern).
STAGE_TEXTURE patternTexture(int width, int height, int seed);

// Compiles `fragmentSource` with the default vertex stage, sets the uniforms,
// binds texture0 to "sample0" (unit 0) and, when given, texture1 to
// "sample1" (unit 1), draws, and reads the texture-sized result into `out`.
// Blending is off, so the stage's own alpha is read back.
::testing::AssertionResult renderStage(const char* fragmentSource, const std::vector<STAGE_UNIFORM>& uniforms,
                                       const STAGE_TEXTURE& texture0, const STAGE_TEXTURE* texture1,
                                       std::vector<RGBA8>& out);

// Compiles `vertexSource` with the default fragment stage, sets an identity
// "mvpMatrix" and the uniforms, draws `positions` (x, y, z a vertex, taken
// three vertices a triangle) with `uvs` (u, v a vertex) and `texture` on
// "sample0" over the whole surface, and reads the whole surface into `out`
// (glSurfaceWidth() x glSurfaceHeight(), bottom row first).
::testing::AssertionResult renderVertexStage(const char* vertexSource, const std::vector<STAGE_UNIFORM>& uniforms,
                                             const std::vector<float>& positions, const std::vector<float>& uvs,
                                             const STAGE_TEXTURE& texture, std::vector<RGBA8>& out);

// Names of the active uniforms of the program linked from the default vertex
// stage and `fragmentSource` (or a vertex stage with the default fragment
// stage when `isVertexStage`); fails when it does not compile or link.
::testing::AssertionResult activeUniforms(const char* source, bool isVertexStage, std::vector<std::string>& names);

// The texel a nearest, clamp-to-edge sampler returns at texture coordinate uv,
// as floats in 0 to 1: what texture2D gives a stage.
struct COLOR4 {
    float r, g, b, a;
};
COLOR4 sampleNearest(const STAGE_TEXTURE& texture, float u, float v);

// Components of a variable written with the library's type text ("float",
// "vector2", "vector3", "rgb", "rgba"); 0 for any other text.
int componentsOfTypeName(const std::string& type);

}  // namespace test_support
