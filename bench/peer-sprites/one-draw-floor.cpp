/*
 * Expands the layout into one static vertex buffer at construction, so that a frame is only state
 * setting, a clear and a single draw. The constructor makes the buffer and the texture first and
 * the program last; ready() looks at the program alone, so a failure at any checked step shows
 * there. Frames and pixel counts both go through the same off-screen surface.
 */
#include "one-draw-floor.h"

#include <GLES2/gl2.h>

#include <vector>

#include "support/gl-fixture.h"

namespace peer_sprites {

namespace {

constexpr const char* kVertexSource =
    "attribute vec2 aPosition;\n"
    "attribute vec2 aTextCoord;\n"
    "varying vec2 vTextCoord;\n"
    "void main() {\n"
    "    vTextCoord = aTextCoord;\n"
    "    gl_Position = vec4(aPosition, 0.0, 1.0);\n"
    "}\n";
constexpr const char* kPixelSource =
    "precision mediump float;\n"
    "uniform sampler2D sample0;\n"
    "varying vec2 vTextCoord;\n"
    "void main() { gl_FragColor = texture2D(sample0, vTextCoord); }\n";

constexpr int kFloatsPerVertex = 4;  // x, y, u, v
constexpr int kVerticesPerQuad = 6;
constexpr int kRgba = 4;

// Returns the shader's name, or 0 when it does not compile; the failed shader is deleted here, so
// the caller has nothing to release.
unsigned compiled(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    glDeleteShader(shader);
    return 0;
}

// Builds the program from the two sources and returns 0 if either shader or the link fails.
unsigned linked() {
    const unsigned vertex = compiled(GL_VERTEX_SHADER, kVertexSource);
    const unsigned pixel = compiled(GL_FRAGMENT_SHADER, kPixelSource);
    GLuint program = 0;
    if (vertex != 0 && pixel != 0) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, pixel);
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    // GL ignores the name 0, so this holds after a failed compile too. Shaders attached to a
    // program are only marked here and go when the program is deleted.
    glDeleteShader(vertex);
    glDeleteShader(pixel);
    return program;
}

// Two triangles per sprite in clip space; image row 0 at the top, as the
// layout counts rows. Every edge lies on a pixel boundary.
std::vector<float> quads(const SPRITE_LAYOUT& layout) {
    const SCENE_SIZE& s = layout.size;
    std::vector<float> data;
    data.reserve(layout.places.size() * kVerticesPerQuad * kFloatsPerVertex);
    // Maps pixel columns 0..width to -1..1: with a width of 1280, x = 32 gives 64 / 1280 - 1 =
    // -0.95.
    const auto clipX = [&](int x) { return 2.0f * static_cast<float>(x) / static_cast<float>(s.width) - 1; };
    // Flipped, since clip space points upwards: row 0 gives 1 and row `height` gives -1.
    const auto clipY = [&](int y) { return 1 - 2.0f * static_cast<float>(y) / static_cast<float>(s.height); };
    for (const PLACE& p : layout.places) {
        const float left = clipX(p.x), right = clipX(p.x + s.side);
        const float top = clipY(p.y), bottom = clipY(p.y + s.side);
        // Both triangles share the diagonal from left top to right bottom, and both wind
        // clockwise. The v coordinate is 0 at the top edge and 1 at the bottom.
        const float corners[kVerticesPerQuad][kFloatsPerVertex] = {
            {left, bottom, 0, 1}, {left, top, 0, 0},     {right, bottom, 1, 1},
            {right, bottom, 1, 1}, {left, top, 0, 0},    {right, top, 1, 0},
        };
        for (const auto& corner : corners) data.insert(data.end(), corner, corner + kFloatsPerVertex);
    }
    return data;
}

}  // namespace

ONE_DRAW_FLOOR::ONE_DRAW_FLOOR(const SPRITE_LAYOUT& layout)
    : size(layout.size), vertices(static_cast<int>(layout.places.size()) * kVerticesPerQuad),
      surface(layout.size.width, layout.size.height) {
    // Leaves `program` at 0, so ready() is false and no GL object has been made by this class
    // itself.
    if (!surface.complete()) return;
    const std::vector<float> data = quads(layout);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    std::vector<unsigned char> pixels;
    // One solid colour over side * side texels, so a quad maps one texel to each pixel.
    for (int i = 0; i < size.side * size.side; ++i) pixels.insert(pixels.end(), kSpriteRgba, kSpriteRgba + kRgba);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.side, size.side, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Only level 0 is uploaded, and the default minifying filter wants mipmaps; without this the
    // texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    program = linked();
    if (program == 0) return;
    locPosition = glGetAttribLocation(program, "aPosition");
    locTextCoord = glGetAttribLocation(program, "aTextCoord");
    locSample = glGetUniformLocation(program, "sample0");
}

ONE_DRAW_FLOOR::~ONE_DRAW_FLOOR() {
    // Without a context there is nothing to delete the names in. Names still 0 after an early
    // return from the constructor are ignored by GL.
    if (!test_support::ensureGlContext()) return;
    glDeleteProgram(program);
    glDeleteBuffers(1, &buffer);
    glDeleteTextures(1, &texture);
}

// Needs ready(): until the program links the locations are -1, and the casts below would turn them
// into invalid attribute indices. The state is set anew each frame because the engine draws in the
// same context.
void ONE_DRAW_FLOOR::drawFrame() {
    (void)test_support::ensureGlContext();
    surface.bind();
    glViewport(0, 0, size.width, size.height);
    // Every quad lies at depth 0, so under the default depth function an overlapping later quad
    // would be rejected.
    glDisable(GL_DEPTH_TEST);
    // The quads wind clockwise, which GL takes for back faces by default; culling could drop them
    // all.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(locSample, 0);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // 4 floats, 16 bytes a vertex: the position at offset 0 and the texture coordinate at offset
    // 8.
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(static_cast<GLuint>(locPosition));
    glVertexAttribPointer(static_cast<GLuint>(locPosition), 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(static_cast<GLuint>(locTextCoord));
    glVertexAttribPointer(static_cast<GLuint>(locTextCoord), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glDrawArrays(GL_TRIANGLES, 0, vertices);
    // The arrays and the buffer binding are context state, so they are put back for whatever draws
    // next in this context.
    glDisableVertexAttribArray(static_cast<GLuint>(locPosition));
    glDisableVertexAttribArray(static_cast<GLuint>(locTextCoord));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glFinish();
}

long ONE_DRAW_FLOOR::litPixels() const {
    (void)test_support::ensureGlContext();
    // The count has to come from this surface, whichever one was bound last.
    surface.bind();
    return peer_sprites::litPixels(size.width, size.height);
}

}  // namespace peer_sprites
