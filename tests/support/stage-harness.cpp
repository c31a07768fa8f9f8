/*
 * Renders one shader stage, paired with the engine's default for the other, and hands back the
 * pixels. renderStage and renderVertexStage prepare the geometry and call drawStages, which makes
 * the context current, links the program, uploads the textures, draws and reads framebuffer 0.
 * activeUniforms stops after linking and lists what the program uses. Failures travel up as an
 * AssertionResult, with the GL log when a stage does not compile or link. patternTexture and
 * sampleNearest work on the CPU: one makes input texels, the other picks the texel that nearest
 * filtering would.
 */
#include "support/stage-harness.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "core_zeq/shader.h"

namespace test_support {

namespace {

// The engine's own default stages.
constexpr const char* const& kDefaultVertex = zeq::SHADER::kDefaultVertexCode;
constexpr const char* const& kDefaultFragment = zeq::SHADER::kDefaultPixelCode;

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL reports length 0 when there is no log; at least one character keeps &log[0] a valid place
    // to write.
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, &log[0]);
    return log;
}

::testing::AssertionResult compile(GLenum type, const char* source, GLuint& shader) {
    shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return ::testing::AssertionSuccess();
    const std::string log = shaderLog(shader);
    glDeleteShader(shader);
    shader = 0;
    return ::testing::AssertionFailure() << (type == GL_VERTEX_SHADER ? "vertex" : "fragment")
                                         << " stage does not compile: " << log;
}

::testing::AssertionResult link(const char* vertexSource, const char* fragmentSource, GLuint& program) {
    GLuint vertex = 0, fragment = 0;
    ::testing::AssertionResult compiled = compile(GL_VERTEX_SHADER, vertexSource, vertex);
    if (!compiled) return compiled;
    compiled = compile(GL_FRAGMENT_SHADER, fragmentSource, fragment);
    if (!compiled) {
        // The vertex stage has compiled by now and no program owns it yet, so it must be deleted
        // here.
        glDeleteShader(vertex);
        return compiled;
    }
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // An attached shader is only marked for deletion and goes away with the program, so the caller
    // has just the program to delete.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return ::testing::AssertionSuccess();
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, &log[0]);
    glDeleteProgram(program);
    program = 0;
    return ::testing::AssertionFailure() << "program does not link: " << log;
}

GLuint uploadTexture(const STAGE_TEXTURE& texture) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are packed without padding. RGBA texels are 4 bytes, so this only guards against an
    // alignment of 8 left by other code.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.texels.data());
    // The default minifying filter needs mipmaps, and without them the texture would sample as
    // black. Nearest filtering also returns texels unblended, and clamping is what ES 2.0 requires
    // for sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

void setUniform(GLuint program, const STAGE_UNIFORM& uniform) {
    // The location is -1 when the linker dropped the uniform, and GL silently ignores a write to
    // -1. glUniform writes to the program in use, so glUseProgram must come first.
    const GLint location = glGetUniformLocation(program, uniform.name.c_str());
    const float* v = uniform.value;
    switch (uniform.components) {
        case 1: glUniform1f(location, v[0]); break;
        case 2: glUniform2f(location, v[0], v[1]); break;
        case 3: glUniform3f(location, v[0], v[1], v[2]); break;
        default: glUniform4f(location, v[0], v[1], v[2], v[3]); break;
    }
}

}  // namespace

// Red rises with x and green with y, so a flipped or shifted image shows: a width of 4 gives reds
// 0, 85, 170, 255. Blue and alpha vary with the texel index and the seed. At texel (0, 0), seed 0
// gives blue 0 and alpha 64, while seed 1 makes i 37, blue 169 and alpha 177. For seeds from 0 up,
// alpha stays within 64 to 255.
STAGE_TEXTURE patternTexture(int width, int height, int seed) {
    STAGE_TEXTURE texture;
    texture.width = width;
    texture.height = height;
    texture.texels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int i = x + y * width + seed * 37;
            texture.texels[static_cast<size_t>(y) * width + x] = {
                static_cast<uint8_t>((x * 255) / std::max(width - 1, 1)),
                static_cast<uint8_t>((y * 255) / std::max(height - 1, 1)),
                static_cast<uint8_t>((i * 53) % 256),
                static_cast<uint8_t>(64 + (i * 29) % 192),
            };
        }
    return texture;
}

namespace {

// Borrows its arrays: they must stay alive until glDrawArrays has read them.
struct GEOMETRY {
    const float* positions;  // x, y, z a vertex
    const float* uvs;        // u, v a vertex
    int vertices;
};

// Links the two stages, sets an identity "mvpMatrix" and the uniforms, binds
// the textures, draws the triangles onto a width x height viewport of
// framebuffer 0 cleared to transparent black, and reads that viewport back.
::testing::AssertionResult drawStages(const char* vertexSource, const char* fragmentSource,
                                      const std::vector<STAGE_UNIFORM>& uniforms, const STAGE_TEXTURE& texture0,
                                      const STAGE_TEXTURE* texture1, const GEOMETRY& geometry, int width,
                                      int height, std::vector<RGBA8>& out) {
    ::testing::AssertionResult context = ensureGlContext();
    if (!context) return context;
    // Checked before any GL object exists, so this return has nothing to free.
    if (width > glSurfaceWidth() || height > glSurfaceHeight())
        return ::testing::AssertionFailure() << "drawing larger than the surface";
    GLuint program = 0;
    ::testing::AssertionResult linked = link(vertexSource, fragmentSource, program);
    if (!linked) return linked;

    const GLuint name0 = uploadTexture(texture0);
    const GLuint name1 = texture1 ? uploadTexture(*texture1) : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // Blending would mix the stage's output with the cleared background, and the depth test or
    // culling could drop triangles; the pixels read back must be what the stage wrote.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);

    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(program, "mvpMatrix"), 1, GL_FALSE, identity);
    for (const STAGE_UNIFORM& uniform : uniforms) setUniform(program, uniform);
    // The upload bound the textures to whatever unit was active, so each is bound again to the
    // unit its sampler reads.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name0);
    glUniform1i(glGetUniformLocation(program, "sample0"), 0);
    if (name1) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, name1);
        glUniform1i(glGetUniformLocation(program, "sample1"), 1);
        glActiveTexture(GL_TEXTURE0);
    }

    // With no buffer bound, the attribute pointers below are read as client memory addresses and
    // not as offsets into a buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const GLint position = glGetAttribLocation(program, "aPosition");
    const GLint uv = glGetAttribLocation(program, "aTextCoord");
    glEnableVertexAttribArray(position);
    glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 0, geometry.positions);
    // A vertex stage that does not use aTextCoord has no location for it (-1), so its array is
    // left out.
    if (uv >= 0) {
        glEnableVertexAttribArray(uv);
        glVertexAttribPointer(uv, 2, GL_FLOAT, GL_FALSE, 0, geometry.uvs);
    }
    glDrawArrays(GL_TRIANGLES, 0, geometry.vertices);
    // Read before the cleanup, while framebuffer 0 is still bound. A failed read leaves `out`
    // empty and adds its own test failure.
    out = readRegion(0, 0, width, height);

    glDisableVertexAttribArray(position);
    if (uv >= 0) glDisableVertexAttribArray(uv);
    glDeleteTextures(1, &name0);
    if (name1) glDeleteTextures(1, &name1);
    glDeleteProgram(program);
    glViewport(0, 0, glSurfaceWidth(), glSurfaceHeight());
    // The viewport goes back to the full surface. Blending ends up on whatever it was before,
    // while depth test and culling stay off.
    glEnable(GL_BLEND);
    if (glGetError() != GL_NO_ERROR) return ::testing::AssertionFailure() << "GL error while drawing the stage";
    return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult renderStage(const char* fragmentSource, const std::vector<STAGE_UNIFORM>& uniforms,
                                       const STAGE_TEXTURE& texture0, const STAGE_TEXTURE* texture1,
                                       std::vector<RGBA8>& out) {
    // Two triangles over the whole viewport, texture coordinates 0 to 1.
    static const float positions[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, -1, 0, 1, 1, 0, -1, 1, 0};
    // The viewport has the size of texture0, so with a vertex stage that passes both arrays
    // through, each pixel samples at a texel centre: for width 4, pixel 1 gets u = 1.5 / 4 =
    // 0.375, which is texel 1.
    static const float uvs[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    return drawStages(kDefaultVertex, fragmentSource, uniforms, texture0, texture1, {positions, uvs, 6},
                      texture0.width, texture0.height, out);
}

::testing::AssertionResult renderVertexStage(const char* vertexSource, const std::vector<STAGE_UNIFORM>& uniforms,
                                             const std::vector<float>& positions, const std::vector<float>& uvs,
                                             const STAGE_TEXTURE& texture, std::vector<RGBA8>& out) {
    // The division rounds down, so the check below also catches a partial vertex: 7 floats give 2
    // vertices, and 2 * 3 is not 7.
    const size_t vertices = positions.size() / 3;
    if (positions.size() != vertices * 3 || uvs.size() != vertices * 2)
        return ::testing::AssertionFailure() << "positions need 3 floats and uvs 2 floats a vertex";
    return drawStages(vertexSource, kDefaultFragment, uniforms, texture, nullptr,
                      {positions.data(), uvs.data(), static_cast<int>(vertices)}, glSurfaceWidth(),
                      glSurfaceHeight(), out);
}

::testing::AssertionResult activeUniforms(const char* source, bool isVertexStage, std::vector<std::string>& names) {
    ::testing::AssertionResult context = ensureGlContext();
    if (!context) return context;
    GLuint program = 0;
    ::testing::AssertionResult linked = isVertexStage ? link(source, kDefaultFragment, program)
                                                      : link(kDefaultVertex, source, program);
    if (!linked) return linked;
    // Active uniforms belong to the whole program, so those of the default partner stage are
    // listed too, and declared ones that the linker dropped are not.
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    names.clear();
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type, name);
        names.emplace_back(name);
    }
    glDeleteProgram(program);
    return ::testing::AssertionSuccess();
}

COLOR4 sampleNearest(const STAGE_TEXTURE& texture, float u, float v) {
    // With width 4, u = 0.5 gives texel 2, and u = 1 gives 4, which is clamped to 3 as
    // GL_CLAMP_TO_EDGE does.
    const int x = std::clamp(static_cast<int>(std::floor(u * texture.width)), 0, texture.width - 1);
    const int y = std::clamp(static_cast<int>(std::floor(v * texture.height)), 0, texture.height - 1);
    const RGBA8 t = texture.at(x, y);
    return {t.r / 255.0f, t.g / 255.0f, t.b / 255.0f, t.a / 255.0f};
}

// Returns 0 for a type name it does not know, so callers can tell it from a real count.
int componentsOfTypeName(const std::string& type) {
    if (type == "float") return 1;
    if (type == "vector2") return 2;
    if (type == "rgb" || type == "vector3") return 3;
    if (type == "rgba") return 4;
    return 0;
}

}  // namespace test_support
