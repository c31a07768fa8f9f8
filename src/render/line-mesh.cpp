/*
 * Draws polylines as GL line strips in one plain colour. LINE_MESH holds a list of MY_LINES, and
 * each of those pairs a vertex buffer with a copy of its points in memory. The first add builds
 * the animation and program that the whole list shares, and set swaps the points of a polyline
 * already there. A draw steps the animation, then issues one strip per polyline. The copies in
 * memory outlive a lost context: onStop drops the buffers and the program, and onRestoreDevice
 * rebuilds both.
 */
#include "render/line-mesh.h"

#include <GLES2/gl2.h>

#include <utility>

#include "core_zeq/device.h"
#include "core_zeq/draw-batch.h"
#include "core_zeq/log-util.h"
#include "core_zeq/scene.h"
#include "core_zeq/shader.h"
#include "render/asset-drawable.h"
#include "render/standard-render.h"

namespace zeq {

namespace {

constexpr const char* kPixelName = "__line_color.ps";
constexpr const char* kPixelCode =
    "precision mediump float;\nuniform vec4 color;\nvoid main()\n{\n gl_FragColor =  color;\n}\n";
constexpr const char* kVertexName = "__line_color.vs";
constexpr const char* kVertexCode =
    "attribute vec4 aPosition;\nuniform mat4 mvpMatrix;\nvoid main()\n{\n   gl_Position = mvpMatrix * aPosition;\n}\n";
// Has to match the uniform's name in kPixelCode.
constexpr const char* kColourName = "color";
constexpr float kRed[] = {1, 0, 0, 1};
constexpr float kNoTime = 0;
constexpr int kComponentsPerPoint = 3;
// A flat 3D object is still outlined as a box this deep.
constexpr float kFlatHalfDepth = 1;

// The first corner comes again at the end because a line strip does not close itself. A 4 by 2
// rectangle runs from (-2, -1) through the other corners and back to it.
std::vector<VEC3> rectangleOf(float w, float h) {
    const float x = w / 2, y = h / 2;
    return {VEC3(-x, -y, 0), VEC3(-x, y, 0), VEC3(x, y, 0), VEC3(x, -y, 0), VEC3(-x, -y, 0)};
}

// All twelve edges as one strip, some of them walked twice.
std::vector<VEC3> boxOf(float w, float h, float d) {
    const float x = w / 2, y = h / 2;
    // A depth of 6 gives -3 and 3; a depth of 0 or less falls back to -1 and 1.
    const float back = d > 0 ? -d / 2 : -kFlatHalfDepth, front = d > 0 ? d / 2 : kFlatHalfDepth;
    // Sixteen points make fifteen segments, so three of the twelve edges are drawn twice. The
    // order matters: each point must share an edge with the one before it, or a diagonal appears.
    return {VEC3(-x, -y, back), VEC3(-x, y, back),  VEC3(x, y, back),    VEC3(x, -y, back),
            VEC3(-x, -y, back), VEC3(-x, -y, front), VEC3(-x, y, front), VEC3(-x, y, back),
            VEC3(-x, y, front), VEC3(x, y, front),   VEC3(x, -y, front), VEC3(x, -y, back),
            VEC3(x, y, back),   VEC3(x, y, front),   VEC3(x, -y, front), VEC3(-x, -y, front)};
}

}  // namespace

MY_LINES::~MY_LINES() { release(); }

void MY_LINES::upload() const {
    glBindBuffer(GL_ARRAY_BUFFER, idBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lsPoint.size() * sizeof(VEC3)), lsPoint.data(),
                 GL_DYNAMIC_DRAW);
    // With a buffer left bound, later code that passes a plain memory pointer for its vertices
    // would have it read as an offset into this one.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The buffer is made once and reused by later calls. If GL gives none, the old points stay as they
// were.
bool MY_LINES::setLines(std::vector<VEC3>&& points, bool is2dScreen) {
    if (idBuffer == 0) glGenBuffers(1, &idBuffer);
    if (idBuffer == 0) return false;
    lsPoint = std::move(points);
    // The flip is done in the stored copy, so (10, 20) is kept as (10, -20). Later uploads must
    // not flip again, and getArray hands out the flipped values.
    if (is2dScreen)
        for (VEC3& point : lsPoint) point.y = -point.y;
    upload();
    return true;
}

bool MY_LINES::renderLines(SHADER* shader) {
    if (idBuffer == 0 || shader == nullptr) return false;
    flushBeforeDirectDraw();
    glUseProgram(shader->idProgram);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, idBuffer);
    // GL reports a missing attribute as -1, which the cast would turn into a huge index.
    if (shader->locPosition >= 0) {
        const GLuint position = static_cast<GLuint>(shader->locPosition);
        glEnableVertexAttribArray(position);
        glVertexAttribPointer(position, kComponentsPerPoint, GL_FLOAT, GL_FALSE, sizeof(VEC3), nullptr);
    }
    // The matrix is static, shared by all shaders, so it must already hold this object's transform
    // when the call is made.
    glUniformMatrix4fv(shader->locMvpMatrix, 1, GL_FALSE, SHADER::mvpMatrix.data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(lsPoint.size()));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

// After onStop the name is 0 and nothing is deleted; with the context still alive, the old buffer
// is freed first.
bool MY_LINES::onRestore() {
    if (idBuffer != 0) glDeleteBuffers(1, &idBuffer);
    idBuffer = 0;
    glGenBuffers(1, &idBuffer);
    if (idBuffer == 0) return false;
    upload();
    return true;
}

// Writing through this pointer changes the copy in memory only; GL sees it at the next upload. A
// later setLines or release makes the pointer stale.
VEC3* MY_LINES::getArray() { return lsPoint.data(); }
unsigned MY_LINES::getSize() const { return static_cast<unsigned>(lsPoint.size()); }

void MY_LINES::release() {
    lsPoint.clear();
    if (idBuffer != 0) glDeleteBuffers(1, &idBuffer);
    idBuffer = 0;
}

LINE_MESH::LINE_MESH(const SCENE* scene, bool is3d_, bool is2dScreen_)
    : RENDERIZABLE(scene ? scene->getIdScene() : -1, TYPE_CLASS_LINE_MESH, is3d_ && !is2dScreen_, is2dScreen_) {
    enableRender = true;
    device->addRenderizable(this);
}

LINE_MESH::~LINE_MESH() {
    release();
    enableRender = false;
    if (device) device->removeRenderizable(this);
    releaseAnimation();
}

unsigned LINE_MESH::add(std::vector<VEC3>&& points) {
    if (points.empty()) {
        log_util::fail(__LINE__, __FILE__, "line mesh: a polyline needs at least one point");
        return kBadIndex;
    }
    // An empty list, at the start or after release, means building the animation and program anew.
    if (lsLines.empty() && !createAnimationAndShader2Line()) return kBadIndex;
    auto* lines = new MY_LINES();
    if (!lines->setLines(std::move(points), is2dScreen)) {
        delete lines;
        return kBadIndex;
    }
    lsLines.push_back(lines);
    return static_cast<unsigned>(lsLines.size() - 1);
}

unsigned LINE_MESH::set(std::vector<VEC3>&& points, unsigned index) {
    if (index >= lsLines.size()) return kBadIndex;
    if (points.empty()) {
        log_util::fail(__LINE__, __FILE__, "line mesh: a polyline needs at least one point");
        return kBadIndex;
    }
    return lsLines[index]->setLines(std::move(points), is2dScreen) ? index : kBadIndex;
}

unsigned LINE_MESH::getTotalLines() const { return static_cast<unsigned>(lsLines.size()); }

unsigned LINE_MESH::getTotalPoints(unsigned index) const {
    return index < lsLines.size() ? lsLines[index]->getSize() : 0;
}

INFO_PHYSICS* LINE_MESH::getNotConstInfoPhysics() { return &infoPhysics; }

// Only prepares the outline; render draws it. Polyline 0 is overwritten, so a mesh used for this
// should not keep other lines there.
void LINE_MESH::drawBounding(RENDERIZABLE* object, bool useAABB) {
    if (object == nullptr) return;
    object->updateAABB();
    float w = 0, h = 0, d = 0;
    std::vector<VEC3> points;
    if (object->is3d) {
        if (useAABB) object->getAABB(&w, &h, &d);
        else object->getWidthHeight(&w, &h, &d);
        points = boxOf(w, h, d);
    } else {
        if (useAABB) object->getAABB(&w, &h);
        else object->getWidthHeight(&w, &h);
        points = rectangleOf(w, h);
    }
    if (lsLines.empty()) add(std::move(points));
    else set(std::move(points), 0);
    position.x = object->position.x;
    position.y = object->position.y;
    // A 2D line mesh keeps its own z, whatever the object's is.
    if (is3d) position.z = object->position.z;
    // A text stands at its top-left corner; its bounds are around its centre.
    if (object->typeClass == TYPE_CLASS_FONT) {
        // A 100 by 20 text at (50, 200) moves the outline to (100, 210) on the 2D screen, where y
        // grows downwards, and to (100, 190) elsewhere.
        position.x += w / 2;
        position.y += object->is2dScreen ? h / 2 : -h / 2;
    }
}

bool LINE_MESH::createAnimationAndShader2Line() {
    releaseAnimation();
    addAnimation();
    return loadShaderDefault();
}

bool LINE_MESH::loadShaderDefault() {
    ANIMATION* animation = getAnimation();
    if (animation == nullptr) return false;
    FX& fx = animation->fx;
    BASE_SHADER* pixel = fx.fxPS->loadEffect(kPixelName, kPixelCode, TYPE_ANIMATION_PAUSED);
    BASE_SHADER* vertex = fx.fxVS->loadEffect(kVertexName, kVertexCode, TYPE_ANIMATION_PAUSED);
    if (pixel == nullptr || vertex == nullptr) return false;
    fx.shader.releaseShader();
    if (!fx.shader.compileShader(pixel, vertex)) return false;
    // Needs the linked program's id, so it has to follow compileShader.
    pixel->addVar(kColourName, TYPE_VAR_RGBA, kRed, fx.shader.idProgram);
    for (auto& var : pixel->getVars()) var->set(kRed, kRed, kNoTime);
    return true;
}

void LINE_MESH::release() {
    for (MY_LINES* lines : lsLines) delete lines;
    lsLines.clear();
}

INFO_PHYSICS* LINE_MESH::getInfoPhysics() const { return const_cast<INFO_PHYSICS*>(&infoPhysics); }
MESH_ZEQ* LINE_MESH::getMesh() const { return nullptr; }
bool LINE_MESH::isLoaded() const { return !lsLines.empty(); }
FX* LINE_MESH::getFx() const { return currentFx(*this); }
ANIMATION_MANAGER* LINE_MESH::getAnimationManager() { return this; }

// Outlines and debug lines are cheap: no geometric test is worth making.
bool LINE_MESH::isOnFrustum() { return !lsLines.empty() && !isRender2Texture; }

bool LINE_MESH::render() {
    if (lsLines.empty() || device == nullptr) return false;
    ANIMATION* animation = stepCurrentAnimation(*this, *this);
    if (animation == nullptr) return false;
    animation->fx.shader.update();
    animation->fx.setBlendOp();
    for (MY_LINES* lines : lsLines)
        if (!lines->renderLines(&animation->fx.shader)) return false;
    return true;
}

bool LINE_MESH::onRestoreDevice() {
    bool allBuffers = true;
    // onRestore stands left of the && so that one failure does not stop the remaining buffers from
    // being rebuilt.
    for (MY_LINES* lines : lsLines) allBuffers = lines->onRestore() && allBuffers;
    if (!allBuffers) return false;
    return createAnimationAndShader2Line();
}

// The animation goes too, while its program still belongs to the context:
// deleted after a restore, its old name could be another object's new one.
// The restore builds the animation and its shader afresh either way.
void LINE_MESH::onStop() {
    // The points are kept, unlike in release, since onRestoreDevice refills the buffers from them.
    // Zeroing each name keeps onRestore from deleting a stale one in the new context.
    for (MY_LINES* lines : lsLines) {
        if (lines->idBuffer != 0) glDeleteBuffers(1, &lines->idBuffer);
        lines->idBuffer = 0;
    }
    releaseAnimation();
}

}  // namespace zeq
