#include "core_zeq/core-manager.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core_zeq/device.h"
#include "core_zeq/draw-ahead.h"
#include "core_zeq/log-util.h"
#include "core_zeq/mesh-manager.h"
#include "core_zeq/physics.h"
#include "core_zeq/platform/common-jni.h"
#include "core_zeq/plugin.h"
#include "core_zeq/program-cache.h"
#include "core_zeq/renderizable.h"
#include "core_zeq/scene.h"
#include "core_zeq/texture-manager.h"

namespace zeq {

namespace {

// Surface size used when the host reports none.
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;

// After a scene starts, the frame rate reads 60 for 120 frames, so that the
// first frames (often slowed by loading) do not make animations jump.
constexpr unsigned int kFakeFrames = 120;
constexpr unsigned int kFakeFps = 60;

// Depths at which the first frame measures the visible extent of the 3D
// view; the near extent is reported with a depth of 20 although measured at 50.
constexpr float kDimNearMeasuredAt = 50;
constexpr float kDimNearDepth = 20;
constexpr float kDimFarDepth = 980;
constexpr float kDimScanStep = 0.5f;
// A degenerate camera (eye at its focus) gives planes that every point
// satisfies; the scan stops here instead of running forever.
constexpr float kDimScanLimit = 100000;

// Restore after a lost context: about 60 calls whatever the number of
// objects, progress running to 98 before the final 100.
constexpr float kRestoreCalls = 60;
constexpr float kRestoreProgressSpan = 98;
constexpr float kRestoreProgressCap = 98.9f;
constexpr float kRestoreIncrementEmpty = 0.001f;

enum RESTORE_PHASE : unsigned char { PHASE_INIT_GL = 0, PHASE_BEGIN = 1, PHASE_OBJECTS = 2, PHASE_END = 3 };
enum RESTORE_STEP : unsigned char {
    STEP_COUNT = 0,
    STEP_2D_SCREEN = 1,
    STEP_2D_WORLD = 2,
    STEP_3D = 3,
    STEP_DONE = 4,
};

// How many objects ahead the culling pass asks for the next object's fields:
// enough to cover the wait for memory, measured on the frame benchmark.
constexpr size_t kPrefetchAhead = 8;

// Event types the queue treats specially; what they mean is the host's.
constexpr int kEventRepeatAlwaysDropped = 0;
constexpr int kEventKeyDown = 5;
constexpr int kEventKeyUp = 6;

bool isPositionalEvent(int type) { return type == 1 || type == 2 || type == 3 || type == 10; }

bool isDuplicateOf(const EVENT_KEY& e, const EVENT_KEY& last) {
    if (e.type != last.type) return false;
    if (e.type == kEventRepeatAlwaysDropped) return true;
    if (isPositionalEvent(e.type)) return e.key == last.key && e.x == last.x && e.y == last.y;
    if (e.type == kEventKeyDown || e.type == kEventKeyUp) return e.key == last.key;
    return false;
}

// The far extent is measured at kDimFarDepth unless that depth lies past the
// far plane, as it does from the default eye at z = -100 (far plane at view
// depth 1000, world z 900): nothing is visible there, and a background
// scaled by an extent of 0 would vanish. It is then measured at the farthest
// depth on the scan's grid that is still inside the far plane. Cameras that
// see kDimFarDepth measure exactly as before.
float farMeasureDepth(const FRUSTUM& frustum) {
    const PLANE& farPlane = frustum.farPlane;
    float z = kDimFarDepth;
    while (z > kDimNearMeasuredAt && farPlane.c * z + farPlane.d < 0) z -= kDimScanStep;
    return z;
}

float measureExtent(const FRUSTUM& frustum, float z, bool alongX) {
    float along = 0;
    while (along < kDimScanLimit &&
           frustum.isPointAtTheFrustum(alongX ? along : 0, alongX ? 0 : along, z))
        along += kDimScanStep;
    return along * 2;
}

void setEnableForScene(DEVICE* device, int idScene, bool enable) {
    for (auto* list : {&device->lsRenderizable3d, &device->lsRenderizable2ds, &device->lsRenderizable2dw})
        for (RENDERIZABLE* r : *list)
            if (r && r->idScene == idScene) r->enableRender = enable;
}

}  // namespace

CORE_MANAGER::CORE_MANAGER() : device(DEVICE::getInstance()) {}

CORE_MANAGER::~CORE_MANAGER() { DEVICE::quit(); }

void CORE_MANAGER::setScene(SCENE* scene) {
    if (device) device->currentScene = scene;
}

bool CORE_MANAGER::initGl(int width, int height) {
    glViewport(0, 0, width < 1 ? kDefaultWidth : width, height < 1 ? kDefaultHeight : height);
    glClearColor(0, 0, 0, 0);
    glDepthRangef(0, 1);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearDepthf(1.0f);
    glEnable(GL_BLEND);
    if (device && width > 0) device->backBufferWidth = static_cast<float>(width);
    if (device && height > 0) device->backBufferHeight = static_cast<float>(height);
    return true;
}

int CORE_MANAGER::loop(JNIEnv*, jobject) {
    if (device == nullptr) return -1;
    // Shared by every CORE_MANAGER driving this device: the set-up is done once.
    if (!device->variablesInitialized) {
        if (!device->cfgLoader.parserCFGFromResource()) return -1;
        device->cfgLoader.sortShader();
        device->setProjectionMode(true, device->backBufferWidth, device->backBufferHeight);
        device->updateFps();
        initEnableRenders();
        _updateDimFrustum();
        device->variablesInitialized = true;
        device->camera.expectedScreen = VEC2(device->backBufferWidth, device->backBufferHeight);
    }
    update();
    render();
    return 0;
}

void CORE_MANAGER::update() {
    if (device == nullptr || !device->isRunning) return;
    device->updateFps();
    device->invScale2d = VEC2(1 / device->camera.scale2d.x, 1 / device->camera.scale2d.y);
    adjustScaleScreen2d();
    logic();
    updatePhysis();
    updateAudio();
}

void CORE_MANAGER::updatePhysis() {
    if (device == nullptr || device->currentScene == nullptr) return;
    const int idScene = device->currentScene->getIdScene();
    // Re-read by index: a plug-in's step may add or remove plug-ins.
    for (size_t i = 0; i < device->lsPhysics.size(); ++i) {
        PHYSICS* physics = device->lsPhysics[i];
        if (physics == nullptr || !physics->enabled || physics->idScene != idScene) continue;
        physics->update(device->delta != 0 ? device->fps : 0, device->delta);
    }
}

void CORE_MANAGER::updateAudio() {
    if (device == nullptr || device->audioManager == nullptr) return;
    device->audioManager->update(this, device->currentScene ? device->currentScene->getIdScene() : 0);
}

void CORE_MANAGER::logic() {
    SCENE* scene = device->currentScene;
    if (scene == nullptr) return;
    if (!scene->endScene && !initScenePending) {
        scene->loopScene();
        return;
    }
    if (scene->endScene) {
        scene->onFinalizeScene();
        scene->sceneFinalized = true;
        disableRender(scene->getIdScene());
        for (size_t i = 0; i < lsPlugin.size(); ++i) lsPlugin[i]->onEndScene();
        lsPlugin.clear();
        if (scene->goNextScene) {
            if (scene->nextScene == nullptr) {
                device->isRunning = false;
                device->clearEachFrame = false;
                eventsEnabled = false;
                return;
            }
            scene = scene->nextScene;
            device->currentScene = scene;
        }
        scene->endScene = false;
        initScenePending = true;
        device->clearEachFrame = true;
        scene->onEnterScene();
        eventsEnabled = false;
        return;
    }
    // Waiting to start: a host that lowers the settle counter keeps the last
    // picture on screen for that many frames.
    if (device->startSceneCounter != DEVICE::kSceneSettleFrames) {
        device->clearEachFrame = false;
        ++device->startSceneCounter;
        return;
    }
    reinitTimers();
    enableRender(scene->getIdScene());
    scene->sceneFinalized = false;
    device->orderRender.reInit();
    scene->initScene();
    device->setFakeFps(kFakeFrames, kFakeFps);
    device->resumeTimer();
    initScenePending = false;
    eventsEnabled = true;
    device->clearEachFrame = true;
    if (device->currentScene) device->currentScene->startScene();
}

// Keeps the visible objects of `list`, keyed by `keyOf`, and appends them
// to `out` by descending key. The keys are sorted apart from their objects
// rather than read through the pointers, so the sort stays in cache however
// many objects a frame holds.
template <typename KEY_OF>
void CORE_MANAGER::prepareRender(const std::vector<RENDERIZABLE*>& list, std::vector<RENDERIZABLE*>& out,
                                 KEY_OF keyOf) {
    DRAW_ORDER& order = drawOrders[&list];
    // A drawable's test may add objects to this very list or remove some (a
    // shape's update callback is the game's code): the pass visits the
    // places the list had when it began, while they still exist.
    const size_t count = list.size();
    order.begin(count);
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        if (i + kPrefetchAhead < list.size() && list[i + kPrefetchAhead] != nullptr)
            list[i + kPrefetchAhead]->prefetchLoopFields();
        RENDERIZABLE* r = list[i];
        if (r == nullptr) continue;
        r->updateAABBIfMoved();
        r->isRender = !r->isRender2Texture && r->enableRender && (r->alwaysRenderize || r->isOnFrustum());
        if (!r->isRender) continue;
        r->sortKey = keyOf(r);
        order.draw(i, r->sortKey);
    }
    order.appendSorted(list, out);
}

void CORE_MANAGER::prepareRender2d(const std::vector<RENDERIZABLE*>& list, std::vector<RENDERIZABLE*>& out) {
    prepareRender(list, out, [](const RENDERIZABLE* r) { return r->position.z; });
}

void CORE_MANAGER::prepareRender3d(const std::vector<RENDERIZABLE*>& list, std::vector<RENDERIZABLE*>& out) {
    const VEC3 eye = device->camera.position;
    prepareRender(list, out, [eye](const RENDERIZABLE* r) {
        const VEC3 d = r->position - eye;
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    });
}

void CORE_MANAGER::render() {
    if (device == nullptr || !device->isRunning) return;
    DEVICE& d = *device;
    const float width = d.backBufferWidth;
    const float height = d.backBufferHeight;
    d.setProjectionMode(true, width, height);
    // Read before this frame's draws: the last frame's are all counted once
    // its batch was flushed.
    noteHowTheLastFrameDrew();
    const DRAW_BATCH::FRAME batching(d.drawBatch);
    d.count3dTotal = static_cast<int>(d.lsRenderizable3d.size());
    d.count2dTotal = static_cast<int>(d.lsRenderizable2dw.size() + d.lsRenderizable2ds.size());
    d.count3dVisible = d.count2dVisible = d.count3dRendered = d.count2dRendered = 0;

    std::vector<RENDERIZABLE*> objects3d, world, screen;
    d.cacheView2d(d.view2d());
    prepareRender2d(d.lsRenderizable2ds, screen);
    prepareRender2d(d.lsRenderizable2dw, world);
    prepareRender3d(d.lsRenderizable3d, objects3d);
    d.forgetView2d();
    d.count2dVisible = static_cast<int>(world.size() + screen.size());
    d.count3dVisible = static_cast<int>(objects3d.size());

    if (!renderToTargets()) return;
    if (d.clearEachFrame) {
        glClearColor(d.clearColor.r, d.clearColor.g, d.clearColor.b, d.clearColor.a);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    d.updateFrustum(&d.camera.matrixView, &d.camera.matrixPerspective);
    d.camera.updateNormalsRelativeCam();
    d.camera.calculateAzimuthFromCamera();
    d.camera.matrixInverseView = d.camera.matrixView;
    MatrixInverse(&d.camera.matrixInverseView, nullptr, &d.camera.matrixInverseView);

    d.count3dRendered += drawInOrder(objects3d, fetchAhead);

    d.setProjectionMode(false, width, height);
    d.count2dRendered = 0;
    d.setDephtTest(true);
    d.count2dRendered += drawInOrder(world, fetchAhead);
    d.setDephtTest(false);
    d.count2dRendered += drawInOrder(screen, fetchAhead);
    d.setDephtTest(true);
}

void CORE_MANAGER::noteHowTheLastFrameDrew() {
    const DRAW_BATCH& batch = device->drawBatch;
    const std::uint64_t direct = batch.directDraws, merged = batch.mergedFrames;
    // Counters reset since the last frame say nothing about it.
    if (direct >= directDrawsSeen && merged >= mergedFramesSeen)
        fetchAhead = direct - directDrawsSeen + (merged - mergedFramesSeen) != 0;
    directDrawsSeen = direct;
    mergedFramesSeen = merged;
}

bool CORE_MANAGER::renderToTargets() {
    DEVICE& d = *device;
    const float width = d.backBufferWidth;
    const float height = d.backBufferHeight;
    // The frame buffer the frame is drawn into: 0 on a phone, a host's own
    // off-screen one elsewhere. Read only when a target is drawn.
    GLint screen = 0;
    bool drawnAny = false;
    bool complete = true;
    for (size_t i = 0; i < d.lsRenderToTarget.size() && complete; ++i) {
        RENDERIZABLE_TO_TARGET* target = d.lsRenderToTarget[i];
        if (target == nullptr || !target->isRender) continue;
        // A target without a frame buffer of its own (a copy showing another
        // target's texture): binding 0 would clear the screen to its colour.
        if (target->frameBuffer == 0) continue;
        if (!drawnAny) glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
        drawnAny = true;
        glViewport(0, 0, target->width, target->height);
        glBindFramebuffer(GL_FRAMEBUFFER, target->frameBuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->texture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target->depthBuffer);
        // Checked before the clear: clearing an incomplete frame buffer is a GL error.
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            log_util::fail(__LINE__, __FILE__, "render target [%s]: frame buffer incomplete (0x%x)",
                           target->getFileName(), status);
            complete = false;
        } else {
            glClearColor(target->clearColor.r, target->clearColor.g, target->clearColor.b, target->clearColor.a);
            glClearDepthf(1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            complete = target->render2Texture();
            d.drawBatch.flush();
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    if (drawnAny) {
        glViewport(0, 0, static_cast<int>(width), static_cast<int>(height));
        d.camera.updateCam(true, width, height);
    }
    return complete;
}

void CORE_MANAGER::adjustScaleScreen2d() {
    CAMERA& camera = device->camera;
    const float ew = camera.expectedScreen.x;
    const float eh = camera.expectedScreen.y;
    if (ew == 0 || eh == 0) return;
    const float sx = device->backBufferWidth / ew;
    const float sy = device->backBufferHeight / eh;
    if (sx == 0 || sy == 0) return;
    float x, y;
    if (std::strcmp(camera.scaleMode, "x") == 0) {
        x = y = sx;
    } else if (std::strcmp(camera.scaleMode, "y") == 0) {
        x = y = sy;
    } else if (std::strcmp(camera.scaleMode, "xy") == 0) {
        x = sx;
        y = sy;
    } else {
        x = y = sx < sy ? sx : sy;
    }
    camera.scaleScreen2d.x = x;
    camera.scaleScreen2d.y = y;
}

void CORE_MANAGER::_updateDimFrustum() {
    DEVICE& d = *device;
    d.dimFrustumNear = VEC3(0, 0, kDimNearDepth);
    d.dimFrustumFar = VEC3(0, 0, kDimFarDepth);
    d.camera.updateCam(true, d.backBufferWidth, d.backBufferHeight);
    d.updateFrustum(&d.camera.matrixView, &d.camera.matrixPerspective);
    d.dimFrustumNear.x = measureExtent(d, kDimNearMeasuredAt, true);
    d.dimFrustumNear.y = measureExtent(d, kDimNearMeasuredAt, false);
    d.dimFrustumFar.z = farMeasureDepth(d);
    d.dimFrustumFar.x = measureExtent(d, d.dimFrustumFar.z, true);
    d.dimFrustumFar.y = measureExtent(d, d.dimFrustumFar.z, false);
}

void CORE_MANAGER::enableRender(int idScene) { setEnableForScene(device, idScene, true); }

void CORE_MANAGER::disableRender(int idScene) { setEnableForScene(device, idScene, false); }

void CORE_MANAGER::initEnableRenders() {
    for (auto* list : {&device->lsRenderizable3d, &device->lsRenderizable2ds, &device->lsRenderizable2dw})
        for (RENDERIZABLE* r : *list)
            if (r) r->enableRender = false;
}

void CORE_MANAGER::reinitTimers() {
    device->clearAdditionalTimers();
    device->resumeTimer();
}

int CORE_MANAGER::addPlugin(PLUGIN* plugin) {
    if (plugin == nullptr) return -1;
    auto found = std::find(lsPlugin.begin(), lsPlugin.end(), plugin);
    if (found != lsPlugin.end()) return static_cast<int>(found - lsPlugin.begin());
    lsPlugin.push_back(plugin);
    plugin->onAddPlugin(static_cast<int>(device->backBufferWidth), static_cast<int>(device->backBufferHeight),
                        util::COMMON_JNI::getInstance()->env);
    return static_cast<int>(lsPlugin.size()) - 1;
}

void CORE_MANAGER::onStop() {
    for (auto* list : {&device->lsRenderizable2ds, &device->lsRenderizable2dw, &device->lsRenderizable3d})
        for (size_t i = 0; i < list->size(); ++i)
            if ((*list)[i]) (*list)[i]->onStop();
    device->drawBatch.onStop();
    // The textures and the assets' buffers belong to the context that is
    // going away; both managers are made anew, with the new context's
    // limits, on the next load. Assets only point at textures, so the order
    // between the two does not matter.
    TEXTURE_MANAGER::keepSamplingForRestore();
    TEXTURE_MANAGER::release();
    MESH_MANAGER::release();
    // Programs still held are the context's too: they are forgotten, and
    // each pair links once more when the first of its holders restores.
    PROGRAM_CACHE::onContextLost();
    device->pauseGame();
}

void CORE_MANAGER::clearForRestore() {
    device->setProjectionMode(false, device->backBufferWidth, device->backBufferHeight);
    device->setDephtTest(false);
    const COLOR& c = device->clearColor;
    glClearColor(c.r, c.g, c.b, c.a);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool CORE_MANAGER::onLostDevice(JNIEnv* env, jobject, int width, int height) {
    util::COMMON_JNI::getInstance()->env = env;
    SCENE* scene = device->currentScene;
    switch (restorePhase) {
        case PHASE_INIT_GL:
            initGl(width, height);
            device->invScale2d = VEC2(1 / device->camera.scale2d.x, 1 / device->camera.scale2d.y);
            adjustScaleScreen2d();
            restorePhase = PHASE_BEGIN;
            return false;
        case PHASE_BEGIN:
            clearForRestore();
            if (scene) scene->onRestore(0);
            restoreStep = STEP_COUNT;
            restorePhase = PHASE_OBJECTS;
            return false;
        case PHASE_OBJECTS:
            clearForRestore();
            restoreNextBatch();
            return false;
        default:
            restorePhase = PHASE_INIT_GL;
            TEXTURE_MANAGER::forgetSamplingForRestore();
            device->clearEachFrame = true;
            device->resumeGame();
            device->resumeTimer();
            if (scene) scene->onRestore(100);
            return true;
    }
}

void CORE_MANAGER::restoreNextBatch() {
    std::vector<RENDERIZABLE*>* list = nullptr;
    unsigned char nextStep = STEP_DONE;
    switch (restoreStep) {
        case STEP_COUNT: {
            const size_t n = device->lsRenderizable2dw.size() + device->lsRenderizable2ds.size() +
                             device->lsRenderizable3d.size();
            if (n == 0) {
                restoreBatch = 1;
                restoreIncrement = kRestoreIncrementEmpty;
            } else {
                restoreBatch = static_cast<unsigned int>(std::ceil(static_cast<float>(n) / kRestoreCalls));
                restoreIncrement = (kRestoreProgressSpan / static_cast<float>(n)) * static_cast<float>(restoreBatch);
            }
            restoreIndex = 0;
            restoreProgress = 0;
            restoreStep = STEP_2D_WORLD;
            return;
        }
        case STEP_2D_WORLD: list = &device->lsRenderizable2dw; nextStep = STEP_2D_SCREEN; break;
        case STEP_2D_SCREEN: list = &device->lsRenderizable2ds; nextStep = STEP_3D; break;
        case STEP_3D: list = &device->lsRenderizable3d; nextStep = STEP_DONE; break;
        default: restorePhase = PHASE_END; return;
    }
    unsigned int done = 0;
    // The list is re-read by index: a drawable's restore may register others.
    for (; done < restoreBatch && restoreIndex + done < list->size(); ++done) {
        RENDERIZABLE* r = (*list)[restoreIndex + done];
        if (r == nullptr) continue;
        const bool alwaysRenderize = r->alwaysRenderize;
        const bool enableRender = r->enableRender;
        r->alwaysRenderize = false;
        r->enableRender = false;
        // An object that cannot restore stays hidden until the host re-enables it.
        if (r->onRestoreDevice()) {
            r->alwaysRenderize = alwaysRenderize;
            r->enableRender = enableRender;
        }
    }
    if (restoreIndex + done >= list->size()) {
        restoreIndex = 0;
        restoreStep = nextStep;
        if (nextStep == STEP_DONE) restorePhase = PHASE_END;
        return;
    }
    restoreIndex += done;
    restoreProgress += restoreIncrement;
    if (device->currentScene)
        device->currentScene->onRestore(static_cast<int>(std::ceil(std::min(restoreProgress, kRestoreProgressCap))));
}

void CORE_MANAGER::forceRestore() {
    onStop();
    JNIEnv* env = util::COMMON_JNI::getInstance()->env;
    const int width = static_cast<int>(device->backBufferWidth);
    const int height = static_cast<int>(device->backBufferHeight);
    while (!onLostDevice(env, nullptr, width, height)) {
    }
}

SCENE* CORE_MANAGER::sceneAcceptingInput() const {
    return device && eventsEnabled ? device->currentScene : nullptr;
}

void CORE_MANAGER::onTouchDown(int key, float x, float y) {
    if (SCENE* s = sceneAcceptingInput()) s->onTouchDown(key, x / device->camera.scale2d.x, y / device->camera.scale2d.y);
}

void CORE_MANAGER::onTouchUp(int key, float x, float y) {
    if (SCENE* s = sceneAcceptingInput()) s->onTouchUp(key, x / device->camera.scale2d.x, y / device->camera.scale2d.y);
}

void CORE_MANAGER::onTouchMove(int key, float x, float y) {
    if (SCENE* s = sceneAcceptingInput())
        s->onTouchMove(key, x / device->camera.scale2d.x, y / device->camera.scale2d.y);
}

void CORE_MANAGER::onTouchZoom(float zoom) {
    if (SCENE* s = sceneAcceptingInput()) s->onTouchZoom(zoom);
}

void CORE_MANAGER::onKeyDown(int key) {
    if (SCENE* s = sceneAcceptingInput()) s->onKeyDown(key);
}

void CORE_MANAGER::onKeyUp(int key) {
    if (SCENE* s = sceneAcceptingInput()) s->onKeyUp(key);
}

void CORE_MANAGER::onDoubleClick(float x, float y, int key) {
    if (SCENE* s = sceneAcceptingInput()) s->onDoubleClick(x, y, key);
}

void CORE_MANAGER::onKeyDownJoystick(int player, int key) {
    if (SCENE* s = sceneAcceptingInput()) s->onKeyDownJoystick(player, key);
}

void CORE_MANAGER::onKeyUpJoystick(int player, int key) {
    if (SCENE* s = sceneAcceptingInput()) s->onKeyUpJoystick(player, key);
}

void CORE_MANAGER::onMoveJoystick(int player, float lx, float ly, float rx, float ry) {
    if (SCENE* s = sceneAcceptingInput()) s->onMoveJoystick(player, lx, ly, rx, ry);
}

void CORE_MANAGER::onInfoDeviceJoystick(int player, int number, const char* deviceName, const char* extraInfo) {
    if (SCENE* s = sceneAcceptingInput()) s->onInfoDeviceJoystick(player, number, deviceName, extraInfo);
}

void CORE_MANAGER::pushEvent(EVENT_KEY* e) {
    if (e == nullptr || sceneAcceptingInput() == nullptr) return;
    if (isDuplicateOf(*e, lastEvent)) return;
    lastEvent = *e;
    if (e->type == kEventKeyUp) {
        bool& down = lsKeyDown[e->key];
        if (down) lsEvent.push_back(*e);
        down = false;
    } else if (e->type == kEventKeyDown) {
        bool& down = lsKeyDown[e->key];
        if (!down) lsEvent.push_back(*e);
        down = true;
    } else {
        lsEvent.push_back(*e);
    }
}

bool CORE_MANAGER::popEvent(EVENT_KEY* out) {
    if (out == nullptr || lsEvent.empty()) return false;
    *out = lsEvent.front();
    lsEvent.pop_front();
    return true;
}

void CORE_MANAGER::pushEvent(INFO_JOYSTICK_INIT_PLAYER* info) {
    if (info == nullptr || sceneAcceptingInput() == nullptr) return;
    lsJoystickInfo.push_back(*info);
}

bool CORE_MANAGER::popEvent(INFO_JOYSTICK_INIT_PLAYER* out) {
    if (out == nullptr || lsJoystickInfo.empty()) return false;
    *out = lsJoystickInfo.front();
    lsJoystickInfo.pop_front();
    return true;
}

}  // namespace zeq
