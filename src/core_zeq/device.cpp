/*
 * Holds the state shared between the engine's main loop, drawables, physics plug-ins and audio,
 * and answers geometry questions about the screen. Drawables are registered into one of three
 * lists by kind, and leaving a list also detaches them from render targets and plug-ins. The
 * projection and scale methods set the back buffer size and the camera scale, which the coordinate
 * conversions and visibility tests then read, so those need a size and scale set first. State
 * changes that affect drawing flush the deferred batch before they touch GL.
 */
#include "core_zeq/device.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core_zeq/audio-manager.h"
#include "core_zeq/mesh-manager.h"
#include "core_zeq/physics.h"
#include "core_zeq/platform/java-host.h"
#include "core_zeq/renderizable.h"
#include "core_zeq/scene.h"
#include "core_zeq/texture-manager.h"

namespace zeq {

DEVICE* DEVICE::instanceDevice = nullptr;
int DEVICE::returnCodeApp = 0;

DEVICE::DEVICE() : commonJni(util::COMMON_JNI::getInstance()) {}

void DEVICE::quit() {
    TEXTURE_MANAGER::forgetSamplingForRestore();
    TEXTURE_MANAGER::release();
    MESH_MANAGER::release();
    // Sounds are stopped through the bridge, so the bridge goes last.
    releaseAudioManager();
    util::COMMON_JNI::release();
    delete instanceDevice;
    instanceDevice = nullptr;
    // Drawables and scenes must not reach a device that no longer exists.
    COMMON_DEVICE::device = nullptr;
}

// Signals the end of the app by clearing a static boolean on the Java activity class; no engine
// resource is released here, which is the job of quit. Without a JNI environment or a known
// activity class the call does nothing.
void DEVICE::callQuitInJava() {
    JNIEnv* env = commonJni ? commonJni->env : nullptr;
    if (env == nullptr || commonJni->classInstanceActivity == nullptr) return;
    jfieldID run = env->GetStaticFieldID(commonJni->classInstanceActivity, util::java_host::kRun.name,
                                         util::java_host::kRun.signature);
    if (run == nullptr) {
        // The lookup raised NoSuchFieldError; leave the environment usable.
        env->ExceptionClear();
        return;
    }
    env->SetStaticBooleanField(commonJni->classInstanceActivity, run, JNI_FALSE);
}

lua_State* DEVICE::get_lua_state() { return currentScene ? currentScene->get_lua_state() : nullptr; }

void DEVICE::setAudioManagerInterface(AUDIO_MANAGER_INTERFACE* manager) { audioManager = manager; }

void DEVICE::streamStopped(int id) {
    if (audioManager) audioManager->streamStopped(id);
}

// The timer stops before the sounds do. With no current scene, the audio manager gets scene id 0.
void DEVICE::pauseGame() {
    pauseTimer();
    if (audioManager) audioManager->pauseAll(currentScene ? currentScene->getIdScene() : 0);
}

void DEVICE::resumeGame() {
    resumeTimer();
    if (audioManager) audioManager->resumeAll(currentScene ? currentScene->getIdScene() : 0);
}

// Converts the back buffer width from pixels to design units: 800 pixels at a 2D scale of 2 give
// 400.
float DEVICE::getScaleBackBufferWidth() const { return backBufferWidth / camera.scale2d.x; }

float DEVICE::getScaleBackBufferHeight() const { return backBufferHeight / camera.scale2d.y; }

// A dimension that is zero or negative keeps its previous value. The viewport and the camera are
// updated only when both are positive, so (800, 0) stores the width 800 and leaves the rest as it
// was.
void DEVICE::setProjectionMode(bool is3d, float width, float height) {
    // A new pass: what the last one deferred is drawn in its own viewport.
    drawBatch.flush();
    const bool bothPositive = width > 0 && height > 0;
    if (bothPositive) glViewport(0, 0, static_cast<int>(width), static_cast<int>(height));
    if (width > 0) backBufferWidth = width;
    if (height > 0) backBufferHeight = height;
    if (bothPositive) camera.updateCam(is3d, width, height);
}

// Picks the 2D scale that maps a design size onto the back buffer. With 800x480 pixels and a
// design of 400x320, sx is 2 and sy is 1.5. Mode "x" scales both axes by 2, "y" both by 1.5, and
// "xy" stretches each axis by its own factor. A null or unknown mode takes the smaller factor,
// here 1.5, so the design covers 600x480 and fits. A zero size on either side returns early and
// leaves the camera untouched.
void DEVICE::scaleToScreen(float expectedWidth, float expectedHeight, const char* mode) {
    if (expectedWidth == 0 || expectedHeight == 0) return;
    const float sx = backBufferWidth / expectedWidth;
    const float sy = backBufferHeight / expectedHeight;
    if (sx == 0 || sy == 0) return;
    camera.expectedScreen = VEC2(expectedWidth, expectedHeight);
    const char* chosen;
    if (mode && std::strcmp(mode, "x") == 0) {
        camera.scale2d = VEC3(sx, sx, camera.scale2d.z);
        chosen = "x";
    } else if (mode && std::strcmp(mode, "y") == 0) {
        camera.scale2d = VEC3(sy, sy, camera.scale2d.z);
        chosen = "y";
    } else if (mode && std::strcmp(mode, "xy") == 0) {
        camera.scale2d = VEC3(sx, sy, camera.scale2d.z);
        chosen = "xy";
    } else if (sy <= sx) {
        // The smaller factor keeps the whole design visible; a tie goes vertical.
        camera.scale2d = VEC3(sy, sy, camera.scale2d.z);
        chosen = "y";
    } else {
        camera.scale2d = VEC3(sx, sx, camera.scale2d.z);
        chosen = "x";
    }
    std::strncpy(camera.scaleMode, chosen, sizeof(camera.scaleMode) - 1);
    // strncpy writes no terminator when the source fills the buffer, so the last byte is set
    // explicitly.
    camera.scaleMode[sizeof(camera.scaleMode) - 1] = 0;
}

void DEVICE::setDephtTest(bool enable) {
    // Draws still waiting in the batch were queued under the old depth state and must be issued
    // before it changes.
    drawBatch.flush();
    if (enable)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

void DEVICE::getDimFromFrustum(VEC3* nearDim, VEC3* farDim) const {
    if (nearDim) *nearDim = dimFrustumNear;
    if (farDim) *farDim = dimFrustumFar;
}

// Builds a matrix that turns an object towards the camera, starting from the inverse view matrix,
// whose rotation is the camera's own. Without a position, the result keeps the camera's
// translation.
void DEVICE::setBillboard(MATRIX* m, VEC3* position, VEC3* scale) {
    if (m == nullptr) return;
    *m = camera.matrixInverseView;
    if (scale) {
        // The copy keeps the multiplication's input apart from its output. Scaling is the left
        // factor, so it acts along the object's own axes before the rotation.
        MATRIX scaling, billboard = *m;
        MatrixScaling(&scaling, scale->x, scale->y, scale->z);
        MatrixMultiply(m, &scaling, &billboard);
    }
    if (position) {
        m->_41 = position->x;
        m->_42 = position->y;
        m->_43 = position->z;
    }
}

// The list is derived from the flags on each call, and is3d wins over is2dScreen. The flags must
// therefore stay the same while an object is registered, or removeRenderizable will look in the
// wrong list and return without erasing it.
std::vector<RENDERIZABLE*>& DEVICE::listOf(const RENDERIZABLE* r) {
    if (r->is3d) return lsRenderizable3d;
    return r->is2dScreen ? lsRenderizable2ds : lsRenderizable2dw;
}

// A z of exactly 0 means that no order was chosen, and the next free one is assigned; any other
// value is kept. Duplicates are not detected, and removeRenderizable erases one entry per call, so
// register an object once.
void DEVICE::addRenderizable(RENDERIZABLE* r) {
    if (r == nullptr) return;
    if (r->position.z == 0)
        r->position.z = r->is3d ? orderRender.getNextZOrderControl3d()
                                : orderRender.getNextZOrderControl2d(r->is2dScreen, r->typeClass == TYPE_CLASS_FONT);
    listOf(r).push_back(r);
}

// Plug-ins may unregister themselves from inside the call, so the list is
// re-read by index.
void DEVICE::notifyPhysicsRemoved(RENDERIZABLE* r) {
    for (size_t i = 0; i < lsPhysics.size(); ++i)
        if (lsPhysics[i]) lsPhysics[i]->removeObject(r);
}

// Unregisters the object without deleting it. An object that is not in its list is ignored, except
// that the plug-ins are still told about a tile object.
void DEVICE::removeRenderizable(RENDERIZABLE* r) {
    if (r == nullptr) return;
    const bool isTileObject = r->typeClass == TYPE_CLASS_TILE_OBJ;
    // Tile objects may be held by the physics without ever being registered.
    if (isTileObject) notifyPhysicsRemoved(r);
    std::vector<RENDERIZABLE*>& list = listOf(r);
    auto found = std::find(list.begin(), list.end(), r);
    if (found == list.end()) return;
    if (r->isRender2Texture) stopRender2Texture2(r);
    if (!isTileObject) notifyPhysicsRemoved(r);
    list.erase(found);
}

void DEVICE::addObjectRender2Texture(RENDERIZABLE_TO_TARGET* target) {
    if (target) lsRenderToTarget.push_back(target);
}

// Plug-ins are notified only for a registered target, and while it is still in the list.
void DEVICE::removeObjectRender2Texture(RENDERIZABLE_TO_TARGET* target) {
    auto found = std::find(lsRenderToTarget.begin(), lsRenderToTarget.end(), target);
    if (found == lsRenderToTarget.end()) return;
    notifyPhysicsRemoved(target);
    // A plug-in may have changed the list meanwhile.
    found = std::find(lsRenderToTarget.begin(), lsRenderToTarget.end(), target);
    if (found != lsRenderToTarget.end()) lsRenderToTarget.erase(found);
}

void DEVICE::stopRender2Texture2(RENDERIZABLE* r) {
    for (size_t i = 0; i < lsRenderToTarget.size(); ++i)
        if (lsRenderToTarget[i]) lsRenderToTarget[i]->removeFromRender2Texture(r);
}

void DEVICE::addPhysics(PHYSICS* physics) {
    if (physics) lsPhysics.push_back(physics);
}

// Erases the pointer only; the plug-in itself is not deleted.
void DEVICE::removePhysics(PHYSICS* physics) {
    auto found = std::find(lsPhysics.begin(), lsPhysics.end(), physics);
    if (found != lsPhysics.end()) lsPhysics.erase(found);
}

// Passing null disables every registered drawable. A non-null object is enabled even if it is in
// none of the lists.
void DEVICE::disableAllButThis(RENDERIZABLE* r) {
    for (auto* list : {&lsRenderizable3d, &lsRenderizable2dw, &lsRenderizable2ds})
        for (RENDERIZABLE* object : *list)
            if (object) object->enableRender = false;
    if (r) r->enableRender = true;
}

// Drops a whole scene at once: plug-ins are told once by scene id instead of once per object, and
// the remaining drawables keep their relative order. The objects are not deleted, and the render
// target list is not touched.
void DEVICE::removeObjectByIdSceneScene(int idScene) {
    for (size_t i = 0; i < lsPhysics.size(); ++i)
        if (lsPhysics[i]) lsPhysics[i]->removeObjectByIdScene(idScene);
    for (auto* list : {&lsRenderizable3d, &lsRenderizable2dw, &lsRenderizable2ds})
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [idScene](const RENDERIZABLE* r) { return r && r->idScene == idScene; }),
                    list->end());
}

bool DEVICE::renderToRestore(RENDERIZABLE* r) { return r ? r->render() : false; }

// Screen y grows downwards, world y upwards; touch coordinates are first
// brought to pixels with the 2D screen scale.
void DEVICE::transformeScreen2dToWorld2d_scaled(float x, float y, VEC2& out) const {
    // With an 800x480 back buffer, the camera at (0, 0), a screen scale of 1 and invScale2d of
    // 0.5, the point (600, 120) becomes ((600 - 400) * 0.5, -(120 - 240) * 0.5) = (100, 60).
    out.x = (camera.position2d.x + (camera.scaleScreen2d.x * x - backBufferWidth / 2)) * invScale2d.x;
    out.y = (camera.position2d.y - (camera.scaleScreen2d.y * y - backBufferHeight / 2)) * invScale2d.y;
}

// Only x and y are written; the caller's z survives.
void DEVICE::transformeScreen2dToWorld2d_scaled(float x, float y, VEC3& out) const {
    VEC2 world;
    transformeScreen2dToWorld2d_scaled(x, y, world);
    out.x = world.x;
    out.y = world.y;
}

// Exact algebraic inverse of transformeScreen2dToWorld2d_scaled, so a change to one must be
// mirrored in the other. With the same numbers, world (100, 60) gives x = 200 + 400 = 600 and y =
// 480 - (120 + 240) = 120.
void DEVICE::transformeWorld2dToScreen2d_scaled(float x, float y, VEC2& out) const {
    out.x = ((x / invScale2d.x + backBufferWidth / 2) - camera.position2d.x) / camera.scaleScreen2d.x;
    out.y = (backBufferHeight - ((y / invScale2d.y + backBufferHeight / 2) - camera.position2d.y)) /
            camera.scaleScreen2d.y;
}

bool DEVICE::isPointWorld2dOnScreen2D(float x, float y) const {
    VEC2 s;
    transformeWorld2dToScreen2d_scaled(x, y, s);
    return s.x >= 0 && s.x <= invScale2d.x * backBufferWidth && s.y >= 0 && s.y <= invScale2d.y * backBufferHeight;
}

// Only the centre is converted; r is used as given, in the units of the converted centre.
bool DEVICE::isCircleWorld2dOnScreen2D_scaled(float x, float y, float r) const {
    VEC2 s;
    transformeWorld2dToScreen2d_scaled(x, y, s);
    return s.x + r >= 0 && s.x - r <= invScale2d.x * backBufferWidth && s.y + r >= 0 &&
           s.y - r <= invScale2d.y * backBufferHeight;
}

bool DEVICE::isPointScreen2dOnScreen2D(float x, float y) const {
    return x >= 0 && x <= backBufferWidth && y >= 0 && y <= backBufferHeight;
}

// Takes design units rather than pixels: at a 2D scale of 2, an 800 pixel wide buffer accepts x
// from 0 to 400, both ends included.
bool DEVICE::isPointScreen2dOnScreen2D_scaled(float x, float y) const {
    return x >= 0 && x <= backBufferWidth / camera.scale2d.x && y >= 0 && y <= backBufferHeight / camera.scale2d.y;
}

// Tests the square around the circle, so it can accept a near miss at a corner: centre (-8, -8)
// with radius 10 passes, although the corner is about 11.3 away.
bool DEVICE::isCircleScreen2dOnScreen2D(float x, float y, float r) const {
    return x + r >= 0 && y + r >= 0 && x - r <= backBufferWidth && y - r <= backBufferHeight;
}

// The centre is scaled to pixels but the radius is not, so r must already be in pixels.
bool DEVICE::isCircleScreen2dOnScreen2D_scaled(float x, float y, float r) const {
    return isCircleScreen2dOnScreen2D(x * camera.scaleScreen2d.x, y * camera.scaleScreen2d.y, r);
}

// The view is rebuilt on each call. To test many rectangles, take view2d() once and reuse it while
// the camera and the back buffer stay unchanged.
bool DEVICE::isRectangleScreen2dOnScreen2D_scaled(float x, float y, float w, float h) const {
    return view2d().isScreenRectangleVisible(x, y, w, h);
}

bool DEVICE::isRectangleWorld2dOnScreen2D_scaled(float x, float y, float w, float h) const {
    return view2d().isWorldRectangleVisible(x, y, w, h);
}

VIEW_2D DEVICE::view2d() const {
    VIEW_2D view;
    // Halving is exact, so one division gives the same value as two.
    view.worldHalfWidth = backBufferWidth / (2 * camera.scale2d.x);
    view.worldHalfHeight = backBufferHeight / (2 * camera.scale2d.y);
    // This is transformeScreen2dToWorld2d_scaled applied to the middle of the screen, with the
    // half sizes as the input point. If scaleScreen2d equals scale2d, the bracketed offset cancels
    // and only the camera position remains.
    view.worldCentreX =
        (camera.position2d.x + (view.worldHalfWidth * camera.scaleScreen2d.x - backBufferWidth / 2)) * invScale2d.x;
    view.worldCentreY =
        (camera.position2d.y - (view.worldHalfHeight * camera.scaleScreen2d.y - backBufferHeight / 2)) * invScale2d.y;
    view.screenWidth = backBufferWidth / camera.scale2d.x;
    view.screenHeight = backBufferHeight / camera.scale2d.y;
    return view;
}

bool DEVICE::isPointScreen2DOnRectangleScreen2d(const VEC2& point, const VEC2& halfSize, const VEC3& centre) const {
    return point.x >= centre.x - halfSize.x && point.x <= centre.x + halfSize.x && point.y >= centre.y - halfSize.y &&
           point.y <= centre.y + halfSize.y;
}

// Moves the point into world space and reuses the plain rectangle test, so halfSize and centre are
// in world units.
bool DEVICE::isPointScreen2DOnRectangleWorld2d(const VEC2& point, const VEC2& halfSize, const VEC3& centre) const {
    VEC2 world;
    transformeScreen2dToWorld2d_scaled(point.x, point.y, world);
    return isPointScreen2DOnRectangleScreen2d(world, halfSize, centre);
}

bool DEVICE::isPointScreen2DOnRectangleWorld2d(const VEC2& point, const VEC2& halfSize, const VEC2& centre) const {
    return isPointScreen2DOnRectangleWorld2d(point, halfSize, VEC3(centre.x, centre.y, 0));
}

// Takes full widths and heights, unlike the rectangle tests above, which take half sizes. Touching
// edges count as a collision: centres 3 apart with widths 4 and 2 meet the limit of 3.
bool DEVICE::checkBoundCollision(const VEC3& a, float wa, float ha, const VEC3& b, float wb, float hb) const {
    return std::fabs(a.x - b.x) <= (wa + wb) / 2 && std::fabs(a.y - b.y) <= (ha + hb) / 2;
}

bool DEVICE::checkBoundCollision(const VEC3& a, float wa, float ha, float da, const VEC3& b, float wb, float hb,
                                 float db) const {
    return checkBoundCollision(a, wa, ha, b, wb, hb) && std::fabs(a.z - b.z) <= (da + db) / 2;
}

// Turns a pixel into a world-space ray. Returns false, leaving both outputs untouched, when the
// view matrix cannot be inverted. Either output may be null.
bool DEVICE::rayCast(float x, float y, VEC3* origin, VEC3* direction) {
    MATRIX inverse;
    if (MatrixInverse(&inverse, nullptr, &camera.matrixView) == nullptr) return false;
    // Maps the pixel to -1..1, with y flipped, and divides by the projection's scale to get the
    // offset at view depth 1. The middle of the screen gives (0, 0), so the direction is then the
    // camera's forward axis.
    const float vx = (2 * (x / backBufferWidth - 0.5f)) / camera.matrixPerspective._11;
    const float vy = (-2 * (y / backBufferHeight - 0.5f)) / camera.matrixPerspective._22;
    if (direction) {
        // The direction is not normalised: its view depth is 1, so it grows longer towards the
        // screen edges.
        direction->x = vx * inverse._11 + vy * inverse._21 + inverse._31;
        direction->y = vx * inverse._12 + vy * inverse._22 + inverse._32;
        direction->z = vx * inverse._13 + vy * inverse._23 + inverse._33;
    }
    if (origin) *origin = VEC3(inverse._41, inverse._42, inverse._43);
    return true;
}

// Because of the ray's unit depth, distance is measured along the camera's forward axis, not along
// the ray: all points converted with distance 10 lie on one plane facing the camera.
bool DEVICE::transformeScreen2dToWorld3d_scaled(float x, float y, VEC3* out, float distance) {
    VEC3 origin, direction;
    if (!rayCast(x * camera.scaleScreen2d.x, y * camera.scaleScreen2d.y, &origin, &direction)) return false;
    if (out) *out = origin + direction * distance;
    return true;
}

}  // namespace zeq
