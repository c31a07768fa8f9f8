// The device: the process-wide state every part of the engine shares —
// surface size and clear colour, camera, frame timing (as TIME_CONTROL), view
// frustum (as FRUSTUM), the lists of objects to draw, render targets, physics
// plug-ins, the current scene, the audio manager and the shader library —
// and the conversions and visibility tests between screen, 2D world and 3D.
// None of its lists owns what it holds.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core_zeq/audio-manager-interface.h"
#include "core_zeq/camera.h"
#include "core_zeq/draw-batch.h"
#include "core_zeq/dynamic-var.h"
#include "core_zeq/frustum.h"
#include "core_zeq/math-library.h"
#include "core_zeq/order-render.h"
#include "core_zeq/platform/common-jni.h"
#include "core_zeq/shader-cfg-loader.h"
#include "core_zeq/time-control.h"

struct lua_State;

namespace zeq {

class RENDERIZABLE;
class RENDERIZABLE_TO_TARGET;
class PHYSICS;
class SCENE;

class DEVICE : public TIME_CONTROL, public FRUSTUM {
public:
    static DEVICE* instanceDevice;
    static int returnCodeApp;  // the host's; the engine never uses it

    bool isRunning = true;
    float backBufferWidth = 0;
    float backBufferHeight = 0;
    COLOR clearColor{0, 0, 0, 0};
    CAMERA camera;
    int count3dVisible = 0;
    int count2dVisible = 0;
    int count3dRendered = 0;
    int count2dRendered = 0;
    int count3dTotal = 0;
    int count2dTotal = 0;
    SHADER_CFG_LOADER cfgLoader;
    std::map<std::string, std::unique_ptr<DYNAMIC_VAR>> lsDynamicVar;
    VEC3 dimFrustumFar{0, 0, 0};
    VEC3 dimFrustumNear{0, 0, 0};
    SCENE* currentScene = nullptr;
    bool clearEachFrame = true;
    ORDER_RENDER orderRender;
    int startSceneCounter = kSceneSettleFrames;
    // The main loop's first-frame set-up (shader library, projection, frustum
    // extents) has been done for this device. It lives with the device, not
    // the process: an engine made after DEVICE::quit, as when Android
    // recreates the activity, starts on a new device that has none of it.
    bool variablesInitialized = false;
    util::COMMON_JNI* commonJni;
    std::vector<RENDERIZABLE*> lsRenderizable3d;
    std::vector<RENDERIZABLE*> lsRenderizable2dw;
    std::vector<RENDERIZABLE*> lsRenderizable2ds;
    std::vector<PHYSICS*> lsPhysics;
    AUDIO_MANAGER_INTERFACE* audioManager = nullptr;
    std::vector<RENDERIZABLE_TO_TARGET*> lsRenderToTarget;
    VEC2 invScale2d{1, 1};
    // Consecutive compatible draws of a frame are merged into one (DRAW_BATCH);
    // false draws every object on its own. CORE_ZEQ_BATCH_DRAWS=0 in the
    // environment turns it off from the start.
    bool batchDraws = DRAW_BATCH::switchedOnByEnvironment();
    DRAW_BATCH drawBatch;

    // The settle counter a scene waits for before it starts.
    static constexpr int kSceneSettleFrames = 3;

    // Inline: every drawable's visibility test asks for the device once a frame.
    static DEVICE* getInstance() {
        if (instanceDevice == nullptr) instanceDevice = new DEVICE();
        return instanceDevice;
    }
    static void quit();
    ~DEVICE() override = default;
    DEVICE(const DEVICE&) = delete;
    DEVICE& operator=(const DEVICE&) = delete;

    void callQuitInJava();
    lua_State* get_lua_state();
    void setAudioManagerInterface(AUDIO_MANAGER_INTERFACE* manager);
    void streamStopped(int id);
    void pauseGame();
    void resumeGame();

    float getBackBufferWidth() const { return backBufferWidth; }
    float getBackBufferHeight() const { return backBufferHeight; }
    float getScaleBackBufferWidth() const;
    float getScaleBackBufferHeight() const;
    void setProjectionMode(bool is3d, float width, float height);
    void scaleToScreen(float expectedWidth, float expectedHeight, const char* mode);
    void setDephtTest(bool enable);
    void getDimFromFrustum(VEC3* nearDim, VEC3* farDim) const;
    void setBillboard(MATRIX* m, VEC3* position, VEC3* scale);

    void addRenderizable(RENDERIZABLE* r);
    void removeRenderizable(RENDERIZABLE* r);
    void addObjectRender2Texture(RENDERIZABLE_TO_TARGET* target);
    void removeObjectRender2Texture(RENDERIZABLE_TO_TARGET* target);
    void stopRender2Texture2(RENDERIZABLE* r);
    void addPhysics(PHYSICS* physics);
    void removePhysics(PHYSICS* physics);
    void disableAllButThis(RENDERIZABLE* r);
    void removeObjectByIdSceneScene(int idScene);
    bool renderToRestore(RENDERIZABLE* r);

    void transformeScreen2dToWorld2d_scaled(float x, float y, VEC2& out) const;
    void transformeScreen2dToWorld2d_scaled(float x, float y, VEC3& out) const;
    void transformeWorld2dToScreen2d_scaled(float x, float y, VEC2& out) const;
    bool isPointWorld2dOnScreen2D(float x, float y) const;
    bool isCircleWorld2dOnScreen2D_scaled(float x, float y, float r) const;
    bool isPointScreen2dOnScreen2D(float x, float y) const;
    bool isPointScreen2dOnScreen2D_scaled(float x, float y) const;
    bool isCircleScreen2dOnScreen2D(float x, float y, float r) const;
    bool isCircleScreen2dOnScreen2D_scaled(float x, float y, float r) const;
    bool isRectangleScreen2dOnScreen2D_scaled(float x, float y, float w, float h) const;
    bool isRectangleWorld2dOnScreen2D_scaled(float x, float y, float w, float h) const;
    // The 2D view of the camera and surface as they are now.
    VIEW_2D view2d() const;
    bool isPointScreen2DOnRectangleScreen2d(const VEC2& point, const VEC2& halfSize, const VEC3& centre) const;
    bool isPointScreen2DOnRectangleWorld2d(const VEC2& point, const VEC2& halfSize, const VEC3& centre) const;
    bool isPointScreen2DOnRectangleWorld2d(const VEC2& point, const VEC2& halfSize, const VEC2& centre) const;
    bool checkBoundCollision(const VEC3& a, float wa, float ha, const VEC3& b, float wb, float hb) const;
    bool checkBoundCollision(const VEC3& a, float wa, float ha, float da, const VEC3& b, float wb, float hb,
                             float db) const;
    bool rayCast(float x, float y, VEC3* origin, VEC3* direction);
    bool transformeScreen2dToWorld3d_scaled(float x, float y, VEC3* out, float distance);

private:
    DEVICE();
    std::vector<RENDERIZABLE*>& listOf(const RENDERIZABLE* r);
    void notifyPhysicsRemoved(RENDERIZABLE* r);
};

}  // namespace zeq
