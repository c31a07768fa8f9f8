#include "core_zeq/shader.h"

#include <GLES2/gl2.h>

#include "core_zeq/base-shader.h"
#include "core_zeq/buffer-gl.h"
#include "core_zeq/draw-batch.h"
#include "core_zeq/program-cache.h"

namespace zeq {

MATRIX SHADER::mvpMatrix{};
MATRIX SHADER::modelView{};

const char* const SHADER::kDefaultVertexCode =
    "attribute vec4 aPosition;attribute vec2 aTextCoord;attribute vec3 aNormal;uniform mat4 mvpMatrix;varying vec2 "
    "vTexCoord;void main(){     gl_Position = mvpMatrix * aPosition;     vTexCoord = aTextCoord;}";
const char* const SHADER::kDefaultPixelCode =
    "precision mediump float;varying vec2 vTexCoord;uniform sampler2D sample0;void main(){    gl_FragColor = "
    "texture2D( sample0, vTexCoord );}";

namespace {

// How the log names a stage that was not given, or one handed in as bare code.
constexpr const char* kDefaultVertexName = "default vertex";
constexpr const char* kDefaultPixelName = "default pixel";
constexpr const char* kCodeVertexName = "vertex code";
constexpr const char* kCodePixelName = "pixel code";

// The texture units the two samplers read.
constexpr int kUnit0 = 0;
constexpr int kUnit1 = 1;

constexpr int kPositionComponents = 3;
constexpr int kNormalComponents = 3;
constexpr int kTextCoordComponents = 2;

// A stream the frame does not have is not bound to a buffer or pointer: GL
// would read through a null pointer. The array is disabled and the attribute
// reads the constant (0, 0, 0, 1) instead, GL's own initial value.
void feedConstant(GLuint location) {
    glDisableVertexAttribArray(location);
    glVertexAttrib4f(location, 0, 0, 0, 1);
}

// Binds GL buffer `buffer` (0 = absent) to the attribute; -1 = the program
// does not read it.
void bindBufferStream(int location, unsigned buffer, int components) {
    if (location < 0) return;
    const GLuint attribute = static_cast<GLuint>(location);
    if (buffer == 0) {
        feedConstant(attribute);
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(attribute, components, GL_FLOAT, GL_FALSE,
                          static_cast<GLsizei>(components * sizeof(float)), nullptr);
}

// The same with a client-side array (null = absent); GL_ARRAY_BUFFER must be 0.
void bindClientStream(int location, const float* data, int components) {
    if (location < 0) return;
    const GLuint attribute = static_cast<GLuint>(location);
    if (data == nullptr) {
        feedConstant(attribute);
        return;
    }
    glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(attribute, components, GL_FLOAT, GL_FALSE,
                          static_cast<GLsizei>(components * sizeof(float)), data);
}

bool holdsEverySubset(size_t size, unsigned totalSubset) { return size >= totalSubset; }

// The per-subset arrays a draw reads have an entry for every subset. They
// are public, so this is checked at every draw rather than trusted.
bool drawable(const BUFFER_GL& buffer, bool clientArrays) {
    const unsigned n = buffer.totalSubset;
    if (n == 0 || !holdsEverySubset(buffer.idTexture0.size(), n)) return false;
    if (buffer.isIndexBuffer)
        return holdsEverySubset(buffer.vboIndex.size(), n) && holdsEverySubset(buffer.indexCount.size(), n) &&
               (clientArrays || buffer.vboShared[0] != 0);
    if (!holdsEverySubset(buffer.vertexCount.size(), n)) return false;
    return clientArrays || (holdsEverySubset(buffer.vboVertex.size(), n) &&
                            holdsEverySubset(buffer.vboNormal.size(), n) && holdsEverySubset(buffer.vboUv.size(), n));
}

}  // namespace

SHADER::~SHADER() { PROGRAM_CACHE::release(program); }

bool SHADER::compileShader(BASE_SHADER* pixel, BASE_SHADER* vertex) {
    pixelStage = pixel;
    vertexStage = vertex;
    if (idProgram != 0) return true;
    const char* vertexCode = vertex ? vertex->getCode() : kDefaultVertexCode;
    const char* pixelCode = pixel ? pixel->getCode() : kDefaultPixelCode;
    const char* vertexName = vertex ? vertex->fileName.c_str() : kDefaultVertexName;
    const char* pixelName = pixel ? pixel->fileName.c_str() : kDefaultPixelName;
    if (!takeProgram(vertexCode, pixelCode, vertexName, pixelName)) return false;
    copyLocations();
    return true;
}

bool SHADER::loadShaderProgram(const char* vertexCode, const char* fragmentCode) {
    return takeProgram(vertexCode, fragmentCode, kCodeVertexName, kCodePixelName);
}

unsigned SHADER::compileCodeShader(unsigned glShaderType, const char* code) {
    return PROGRAM_CACHE::compileStage(glShaderType, code,
                                       glShaderType == GL_VERTEX_SHADER ? kCodeVertexName : kCodePixelName);
}

bool SHADER::takeProgram(const char* vertexCode, const char* fragmentCode, const char* vertexName,
                         const char* pixelName) {
    if (idProgram != 0) return true;
    program = PROGRAM_CACHE::acquire(vertexCode, fragmentCode, vertexName, pixelName);
    if (program == nullptr) return false;
    idProgram = program->id();
    return true;
}

void SHADER::copyLocations() {
    const SHARED_PROGRAM::STANDARD_LOCATIONS& at = program->standard();
    locPosition = at.position;
    locMvpMatrix = at.mvpMatrix;
    locMvMatrix = at.mvMatrix;
    locTextCoord = at.textCoord;
    locSample0 = at.sample0;
    locSample1 = at.sample1;
    locNormal = at.normal;
}

SHARED_PROGRAM* SHADER::getSharedProgram() const {
    if (idProgram == 0) return nullptr;
    // The public name may have been set by hand to another program's.
    return program != nullptr && program->id() == idProgram ? program : PROGRAM_CACHE::find(idProgram);
}

bool SHADER::render(const BUFFER_GL* buffer) const {
    if (idProgram == 0 || buffer == nullptr || !drawable(*buffer, false)) return false;
    flushBeforeDirectDraw();
    applyDrawMode(*buffer);
    glUseProgram(idProgram);
    uploadMatrices();
    if (buffer->isIndexBuffer) {
        bindBufferStream(locPosition, buffer->vboShared[0], kPositionComponents);
        bindBufferStream(locNormal, buffer->vboShared[1], kNormalComponents);
        bindBufferStream(locTextCoord, buffer->vboShared[2], kTextCoordComponents);
        for (unsigned i = 0; i < buffer->totalSubset; ++i) drawSubset(*buffer, i);
    } else {
        for (unsigned i = 0; i < buffer->totalSubset; ++i) {
            bindBufferStream(locPosition, buffer->vboVertex[i], kPositionComponents);
            bindBufferStream(locNormal, buffer->vboNormal[i], kNormalComponents);
            bindBufferStream(locTextCoord, buffer->vboUv[i], kTextCoordComponents);
            drawSubset(*buffer, i);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    unbindIndices(*buffer);
    return true;
}

bool SHADER::renderDynamic(const BUFFER_GL* buffer, const VEC3* vertex, const VEC3* normal, const VEC2* uv) const {
    if (idProgram == 0 || buffer == nullptr || vertex == nullptr || !drawable(*buffer, true)) return false;
    flushBeforeDirectDraw();
    applyDrawMode(*buffer);
    glUseProgram(idProgram);
    uploadMatrices();
    // A bound array buffer would turn the pointers into offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Every subset reads the arrays from their start, so one binding serves all.
    bindClientStream(locPosition, &vertex->x, kPositionComponents);
    bindClientStream(locNormal, normal ? &normal->x : nullptr, kNormalComponents);
    bindClientStream(locTextCoord, uv ? &uv->x : nullptr, kTextCoordComponents);
    for (unsigned i = 0; i < buffer->totalSubset; ++i) drawSubset(*buffer, i);
    unbindIndices(*buffer);
    return true;
}

void SHADER::drawSubset(const BUFFER_GL& buffer, unsigned subset) const {
    bindTextures(buffer, subset);
    const GLenum primitive = buffer.drawMode.modeDraw;
    if (buffer.isIndexBuffer) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer.vboIndex[subset]);
        glDrawElements(primitive, buffer.indexCount[subset], GL_UNSIGNED_SHORT, nullptr);
    } else {
        glDrawArrays(primitive, 0, buffer.vertexCount[subset]);
    }
}

// Only an indexed draw binds an element buffer; the others leave the
// binding as they found it.
void SHADER::unbindIndices(const BUFFER_GL& buffer) {
    if (buffer.isIndexBuffer) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void SHADER::bindTextures(const BUFFER_GL& buffer, unsigned subset) const {
    SHARED_PROGRAM* known = getSharedProgram();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, buffer.idTexture0[subset]);
    uploadInt(known, locSample0, kUnit0);
    // Unit 1 is bound even to 0, so no earlier draw's texture leaks in; the
    // sampler is pointed at it only when there is a second texture.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, buffer.idTexture1);
    if (buffer.idTexture1 != 0) uploadInt(known, locSample1, kUnit1);
}

void SHADER::uploadMatrices() const {
    // Not through the program's record: nearly every draw brings a matrix
    // the previous one did not, and drawables upload matrices of their own.
    // Row-major matrices of row vectors read by GL as column-major are the
    // transposes GLSL needs for `matrix * column vector`: no transpose here.
    // A stage that does not read a matrix has no location for it, and GL
    // would ignore the call: one call less on every draw.
    if (locMvpMatrix >= 0) glUniformMatrix4fv(locMvpMatrix, 1, GL_FALSE, mvpMatrix.data());
    if (locMvMatrix >= 0) glUniformMatrix4fv(locMvMatrix, 1, GL_FALSE, modelView.data());
}

void SHADER::applyDrawMode(const BUFFER_GL& buffer) const {
    // Culling itself is enabled once for the whole engine; a frame only picks
    // which faces go and which winding faces the viewer.
    glCullFace(buffer.drawMode.modeCullFace);
    glFrontFace(buffer.drawMode.modeFrontFace);
}

void SHADER::update() {
    SHARED_PROGRAM* known = getSharedProgram();
    if (known == nullptr) {
        if (pixelStage) pixelStage->update(idProgram);
        if (vertexStage) vertexStage->update(idProgram);
        return;
    }
    if (pixelStage) pixelStage->update(*known);
    if (vertexStage) vertexStage->update(*known);
}

void SHADER::releaseShader() {
    PROGRAM_CACHE::release(program);
    forget();
}

void SHADER::onRestore() {
    PROGRAM_CACHE::abandon(program);
    forget();
}

void SHADER::forget() {
    program = nullptr;
    idProgram = 0;
    locMvpMatrix = locMvMatrix = locPosition = locTextCoord = locSample0 = locSample1 = locNormal = -1;
    pixelStage = nullptr;
    vertexStage = nullptr;
}

}  // namespace zeq
