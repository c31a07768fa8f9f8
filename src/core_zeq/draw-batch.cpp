#include "core_zeq/draw-batch.h"

#include <GLES2/gl2.h>

#include <cstdlib>
#include <cstring>

#include "core_zeq/base-shader.h"
#include "core_zeq/buffer-gl.h"
#include "core_zeq/device.h"
#include "core_zeq/shader.h"

namespace zeq {

namespace {

constexpr const char* kEnvironmentSwitch = "CORE_ZEQ_BATCH_DRAWS";

constexpr int kClipComponents = 4;  // x y z w, as gl_Position
// What a run sends of the clip position when every w is 1.
constexpr int kClipComponentsWithoutW = 3;
constexpr int kUvComponents = 2;
constexpr int kVertexFloats = kClipComponents + kUvComponents;  // at most
// glGetUniformfv writes as many floats as the uniform's GLSL type has,
// which may be more than the variable's own components.
constexpr int kMaxUniformFloats = 16;
// What one effect variable holds at most.
constexpr int kUniformComponents = 4;

const MATRIX kIdentity = [] {
    MATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1;
    return m;
}();

// Where the default vertex stage puts a vertex: mvpMatrix * aPosition with
// w = 1, the matrix read column-major, so row r of the engine's row-major
// matrix multiplies component r. Summed in the order the GPU sums the
// columns; the merged draw's identity matrix then passes it through
// unchanged (a product by 1 or 0 and a sum with 0 are exact). Written as
// rows scaled and added, all four components at once, which compilers turn
// into vector instructions.
void clipPosition(const VEC3& p, const MATRIX& m, float* __restrict out) {
    const float* row0 = &m._11;
    const float* row1 = &m._21;
    const float* row2 = &m._31;
    const float* row3 = &m._41;
    for (unsigned c = 0; c < kClipComponents; ++c) out[c] = ((p.x * row0[c] + p.y * row1[c]) + p.z * row2[c]) + row3[c];
}

// The default vertex stage then computes w = 1 exactly for every vertex
// (a product by 0 and a sum with 0 are exact), as under every 2D view: a
// run of such objects sends x y z only, and GL supplies the w of 1. A sixth
// less to write and for the driver to read.
bool keepsWOne(const MATRIX& m) { return m._14 == 0 && m._24 == 0 && m._34 == 0 && m._44 == 1; }

// The values as bits, as the shader would tell them apart (-0 is not 0),
// float by float in registers: a memcmp call costs more than the compare
// on every draw that joins a run.
bool sameBits(const float* a, const float* b, int count) {
    const int n = count < kUniformComponents ? count : kUniformComponents;
    for (int i = 0; i < n; ++i) {
        std::uint32_t x, y;
        std::memcpy(&x, a + i, sizeof(x));
        std::memcpy(&y, b + i, sizeof(y));
        if (x != y) return false;
    }
    return true;
}

int vertexFloats(int clipComponents) { return clipComponents + kUvComponents; }

void uploadUniform(int location, int components, const float* value) {
    switch (components) {
        case 1: glUniform1fv(location, 1, value); return;
        case 2: glUniform2fv(location, 1, value); return;
        case 3: glUniform3fv(location, 1, value); return;
        case 4: glUniform4fv(location, 1, value); return;
        default: return;
    }
}

void enableDepthTest(bool enable) {
    if (enable)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

// What a merged draw changes that the draw it may interrupt has already set.
struct CALLER_STATE {
    GLint program = 0;
    GLint blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
    GLint equationRgb = 0, equationAlpha = 0;
    bool depthTest = false;

    static CALLER_STATE read() {
        CALLER_STATE s;
        glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
        glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &s.blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &s.blendDstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &s.equationRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &s.equationAlpha);
        s.depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
        return s;
    }

    void restore() const {
        glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                            static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
        glBlendEquationSeparate(static_cast<GLenum>(equationRgb), static_cast<GLenum>(equationAlpha));
        enableDepthTest(depthTest);
        // A program deleted while in use went for good when the run's was
        // bound, and GL refuses its name: none is in use then.
        const GLuint name = static_cast<GLuint>(program);
        glUseProgram(name == 0 || glIsProgram(name) == GL_TRUE ? name : 0);
    }
};

}  // namespace

bool DRAW_BATCH::switchedOnByEnvironment() {
    const char* value = std::getenv(kEnvironmentSwitch);
    if (value == nullptr) return true;
    return std::strcmp(value, "0") != 0 && std::strcmp(value, "off") != 0 && std::strcmp(value, "false") != 0;
}

DRAW_BATCH::~DRAW_BATCH() { deleteBuffers(); }

void DRAW_BATCH::deleteBuffers() {
    if (indexBuffer != 0) glDeleteBuffers(1, &indexBuffer);
    indexBuffer = 0;
    uploadedIndices = 0;
}

void DRAW_BATCH::beginFrame() { deferring = true; }

void DRAW_BATCH::endFrame() {
    flush();
    deferring = false;
}

void DRAW_BATCH::beforeDirectDraw() {
    if (!deferring) return;
    flush();
    ++directDraws;
}

void DRAW_BATCH::onStop() {
    pendingVertices = 0;
    pendingSubsets = 0;
    deleteBuffers();
}

// The default vertex stage reads the matrix only to place the vertex, and
// passes the texture coordinate through: both are reproduced on the CPU. A
// pixel stage that reads the model matrix would see the merged draw's.
// The helpers every joining draw runs are inline (all are private to this
// file): an exported member is otherwise called through the PLT and never
// inlined, at a cost next to the work itself on every draw.
inline bool DRAW_BATCH::mergeable(const SHADER& shader, const BUFFER_GL& buffer) {
    return shader.idProgram != 0 && shader.vertexStage == nullptr && shader.locMvMatrix < 0 &&
           shader.locPosition >= 0 && buffer.drawMode.modeDraw == GL_TRIANGLES && buffer.totalSubset != 0 &&
           buffer.cpuSubsets.size() == buffer.totalSubset && buffer.idTexture0.size() >= buffer.totalSubset;
}

bool DRAW_BATCH::add(const SHADER& shader, const BUFFER_GL& buffer, unsigned idTexture1, BLEND_OPENGLES blend,
                     int blendOperation) {
    if (!deferring || !mergeable(shader, buffer)) {
        flush();
        return false;
    }
    for (unsigned subset = 0; subset < buffer.totalSubset; ++subset) {
        if (pendingSubsets != 0 && (buffer.cpuSubsets[subset].position.size() > room() ||
                                    !joins(shader, buffer, subset, idTexture1, blend, blendOperation)))
            flush();
        if (pendingSubsets == 0) start(shader, buffer, subset, idTexture1, blend, blendOperation);
        append(buffer, subset);
    }
    return true;
}

bool DRAW_BATCH::extend(const SHADER& shader, const BUFFER_GL& buffer, unsigned idTexture1, BLEND_OPENGLES blend,
                        int blendOperation) {
    if (!deferring || pendingSubsets == 0 || !mergeable(shader, buffer)) return false;
    size_t needed = 0;
    for (unsigned subset = 0; subset < buffer.totalSubset; ++subset) {
        if (!joins(shader, buffer, subset, idTexture1, blend, blendOperation)) return false;
        needed += buffer.cpuSubsets[subset].position.size();
    }
    if (needed > room()) return false;
    for (unsigned subset = 0; subset < buffer.totalSubset; ++subset) append(buffer, subset);
    return true;
}

inline bool DRAW_BATCH::joins(const SHADER& shader, const BUFFER_GL& buffer, unsigned subset, unsigned idTexture1,
                              BLEND_OPENGLES blend, int blendOperation) const {
    if (shader.idProgram != pending.program || buffer.isIndexBuffer != pending.indexed) return false;
    if (buffer.idTexture0[subset] != pending.texture0 || idTexture1 != pending.texture1) return false;
    if (blend != pending.blend || blendOperation != pending.blendOperation) return false;
    if (pending.clipComponents == kClipComponentsWithoutW && !keepsWOne(SHADER::mvpMatrix)) return false;
    if (buffer.drawMode.modeCullFace != pending.cullFace || buffer.drawMode.modeFrontFace != pending.frontFace)
        return false;
    // Same program, so the same stage source and variables in the same order;
    // only their values can differ.
    const size_t count = shader.pixelStage ? shader.pixelStage->getVars().size() : 0;
    if (count != pending.values.size()) return false;
    for (size_t i = 0; i < count; ++i) {
        const VAR_SHADER& var = *shader.pixelStage->getVars()[i];
        const UNIFORM_VALUE& held = pending.values[i];
        if (var.location != held.location || var.sizeVar != held.components ||
            !sameBits(var.current, held.value, held.components))
            return false;
    }
    return true;
}

void DRAW_BATCH::start(const SHADER& shader, const BUFFER_GL& buffer, unsigned subset, unsigned idTexture1,
                       BLEND_OPENGLES blend, int blendOperation) {
    pending.program = shader.idProgram;
    pending.locMvpMatrix = shader.locMvpMatrix;
    pending.locPosition = shader.locPosition;
    pending.locTextCoord = shader.locTextCoord;
    pending.locNormal = shader.locNormal;
    pending.locSample0 = shader.locSample0;
    pending.locSample1 = shader.locSample1;
    pending.indexed = buffer.isIndexBuffer;
    pending.texture0 = buffer.idTexture0[subset];
    pending.texture1 = idTexture1;
    pending.blend = blend;
    pending.blendOperation = blendOperation;
    pending.cullFace = buffer.drawMode.modeCullFace;
    pending.frontFace = buffer.drawMode.modeFrontFace;
    pending.clipComponents = keepsWOne(SHADER::mvpMatrix) ? kClipComponentsWithoutW : kClipComponents;
    pending.values.clear();
    if (shader.pixelStage) {
        for (const auto& var : shader.pixelStage->getVars()) {
            UNIFORM_VALUE value{var->location, var->sizeVar, {0, 0, 0, 0}};
            std::memcpy(value.value, var->current, sizeof(value.value));
            pending.values.push_back(value);
        }
    }
    // The caller has just set both for this draw, as every object of the
    // run will: nothing changes them between two objects of one run.
    GLint rgb = 0, alpha = 0;
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &rgb);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &alpha);
    pending.equationRgb = rgb;
    pending.equationAlpha = alpha;
    pending.depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
}

inline void DRAW_BATCH::append(const BUFFER_GL& buffer, unsigned subset) {
    const BUFFER_GL::CPU_SUBSET& copy = buffer.cpuSubsets[subset];
    // A copy the stores below cannot alias: the rows stay in registers
    // instead of being read again for every vertex.
    const MATRIX mvp = SHADER::mvpMatrix;
    if (vertices.empty()) vertices.resize(kMaxPendingVertices * kVertexFloats);
    const int stride = vertexFloats(pending.clipComponents);
    float* out = vertices.data() + pendingVertices * static_cast<size_t>(stride);
    const size_t count = copy.position.size();
    const VEC3* position = copy.position.data();
    const VEC2* uv = copy.uv.data();
    // All four components are written; without w the coordinate overwrites
    // it, u and v copied as one word.
    const int uvAt = pending.clipComponents;
    for (size_t k = 0; k < count; ++k, out += stride) {
        clipPosition(position[k], mvp, out);
        std::memcpy(out + uvAt, &uv[k], sizeof(VEC2));
    }
    pendingVertices += count;
    lastMvp = mvp;
    ++pendingSubsets;
}

void DRAW_BATCH::flush() {
    if (pendingSubsets == 0) return;
    if (pendingVertices != 0) draw();
    ++mergedDraws;
    mergedFrames += pendingSubsets;
    pendingVertices = 0;
    pendingSubsets = 0;
}

void DRAW_BATCH::draw() {
    const GLuint program = pending.program;
    // The program cache draws the run before it deletes a program; one
    // deleted behind its back would leave GL drawing with whatever is in use.
    if (glIsProgram(program) != GL_TRUE) return;
    const CALLER_STATE caller = CALLER_STATE::read();
    std::vector<UNIFORM_VALUE> callerValues = pending.values;
    for (UNIFORM_VALUE& value : callerValues) {
        float read[kMaxUniformFloats];
        glGetUniformfv(program, value.location, read);
        std::memcpy(value.value, read, sizeof(value.value));
    }

    glUseProgram(program);
    for (const UNIFORM_VALUE& value : pending.values) uploadUniform(value.location, value.components, value.value);
    glUniformMatrix4fv(pending.locMvpMatrix, 1, GL_FALSE, kIdentity.data());
    renderState.set(pending.blend);
    glBlendEquationSeparate(static_cast<GLenum>(pending.equationRgb), static_cast<GLenum>(pending.equationAlpha));
    enableDepthTest(pending.depthTest);
    glCullFace(pending.cullFace);
    glFrontFace(pending.frontFace);
    // Units and samplers as one draw per object leaves them. The samplers
    // only ever get these two values, so what the program's record holds
    // stays true.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pending.texture0);
    glUniform1i(pending.locSample0, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, pending.texture1);
    if (pending.texture1 != 0) glUniform1i(pending.locSample1, 1);

    bindVertices();
    const GLsizei count = static_cast<GLsizei>(pendingVertices);
    if (pending.indexed) {
        // Drawn as the objects' own element draws are: Mesa's llvmpipe was
        // seen to rasterise a triangle under two pixels wide from an element
        // draw and not from an array draw of the same vertices.
        streamIndices(static_cast<size_t>(count));
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
    } else {
        glDrawArrays(GL_TRIANGLES, 0, count);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    // The program keeps the matrix of the run's last object, as after its
    // own draw, and the values the interrupted draw uploaded.
    glUniformMatrix4fv(pending.locMvpMatrix, 1, GL_FALSE, lastMvp.data());
    for (const UNIFORM_VALUE& value : callerValues) uploadUniform(value.location, value.components, value.value);
    caller.restore();
}

void DRAW_BATCH::bindVertices() {
    // Read straight from the run's storage: the driver takes the vertices
    // during the draw call (GL lets the caller change client memory as soon
    // as it returns), so there is no buffer store to fill first, and on a
    // driver that reads client memory in place, no copy at all.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const float* first = vertices.data();
    const GLsizei stride = static_cast<GLsizei>(vertexFloats(pending.clipComponents) * sizeof(float));
    const GLuint position = static_cast<GLuint>(pending.locPosition);
    glEnableVertexAttribArray(position);
    glVertexAttribPointer(position, pending.clipComponents, GL_FLOAT, GL_FALSE, stride, first);
    if (pending.locTextCoord >= 0) {
        const GLuint uv = static_cast<GLuint>(pending.locTextCoord);
        glEnableVertexAttribArray(uv);
        glVertexAttribPointer(uv, kUvComponents, GL_FLOAT, GL_FALSE, stride, first + pending.clipComponents);
    }
    // Read by nothing the default vertex stage outputs.
    if (pending.locNormal >= 0) {
        glDisableVertexAttribArray(static_cast<GLuint>(pending.locNormal));
        glVertexAttrib4f(static_cast<GLuint>(pending.locNormal), 0, 0, 0, 1);
    }
}

// The vertices are already in draw order, so the indices just count; the
// list only grows, and is uploaded only when a run is longer than any before.
void DRAW_BATCH::streamIndices(size_t count) {
    if (indexBuffer == 0) glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    if (count <= uploadedIndices) return;
    std::vector<unsigned short> sequence(count);
    for (size_t i = 0; i < count; ++i) sequence[i] = static_cast<unsigned short>(i);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(unsigned short)), sequence.data(),
                 GL_STATIC_DRAW);
    uploadedIndices = count;
}

void flushBeforeDirectDraw() {
    if (DEVICE::instanceDevice) DEVICE::instanceDevice->drawBatch.beforeDirectDraw();
}

void flushDrawBatch() {
    if (DEVICE::instanceDevice) DEVICE::instanceDevice->drawBatch.flush();
}

}  // namespace zeq
