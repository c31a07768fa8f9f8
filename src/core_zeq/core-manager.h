// The main loop: the class through which the host drives the engine. It runs
// the current scene's state machine, the frame timing, the physics plug-ins
// and the audio manager, draws every registered drawable in a fixed order
// (render targets, 3D far to near, 2D world, 2D screen), forwards input to the
// scene, and restores the drawables after the GL context was lost.
#pragma once

#include <jni.h>

#include <cstdint>
#include <list>
#include <map>
#include <utility>
#include <vector>

#include "core_zeq/events.h"
#include "core_zeq/order-render.h"

class PLUGIN;

namespace zeq {

class DEVICE;
class RENDERIZABLE;
class SCENE;

class CORE_MANAGER : public EVENTS {
public:
    DEVICE* device;
    bool initScenePending = true;
    bool eventsEnabled = false;
    std::map<int, bool> lsKeyDown;
    std::list<EVENT_KEY> lsEvent;
    std::list<INFO_JOYSTICK_INIT_PLAYER> lsJoystickInfo;
    std::vector<PLUGIN*> lsPlugin;
    EVENT_KEY lastEvent;
    unsigned char restoreStep = 0;
    unsigned char restorePhase = 0;
    unsigned int restoreIndex = 0;
    unsigned int restoreBatch = 0;
    float restoreIncrement = 0.1f;
    float restoreProgress = 0;

    CORE_MANAGER();
    ~CORE_MANAGER() override;
    CORE_MANAGER(const CORE_MANAGER&) = delete;
    CORE_MANAGER& operator=(const CORE_MANAGER&) = delete;

    // True while the host still holds the scene with this id.
    virtual bool existScene(int idScene) = 0;

    void setScene(SCENE* scene);
    bool initGl(int width, int height);
    int loop(JNIEnv* env, jobject activity);
    void onStop();
    bool onLostDevice(JNIEnv* env, jobject activity, int width, int height);
    void forceRestore();

    void onTouchDown(int key, float x, float y) override;
    void onTouchUp(int key, float x, float y) override;
    void onTouchMove(int key, float x, float y) override;
    void onTouchZoom(float zoom) override;
    void onKeyDown(int key) override;
    void onKeyUp(int key) override;
    void onDoubleClick(float x, float y, int key) override;
    void onKeyDownJoystick(int player, int key) override;
    void onKeyUpJoystick(int player, int key) override;
    void onMoveJoystick(int player, float lx, float ly, float rx, float ry) override;
    void onInfoDeviceJoystick(int player, int number, const char* deviceName, const char* extraInfo) override;

    void pushEvent(EVENT_KEY* e);
    bool popEvent(EVENT_KEY* out);
    void pushEvent(INFO_JOYSTICK_INIT_PLAYER* info);
    bool popEvent(INFO_JOYSTICK_INIT_PLAYER* out);

    int addPlugin(PLUGIN* plugin);
    void enableRender(int idScene);
    void disableRender(int idScene);
    void initEnableRenders();
    void reinitTimers();

    void update();
    void logic();
    void render();
    bool renderToTargets();
    void prepareRender2d(const std::vector<RENDERIZABLE*>& list, std::vector<RENDERIZABLE*>& out);
    void prepareRender3d(const std::vector<RENDERIZABLE*>& list, std::vector<RENDERIZABLE*>& out);
    void updatePhysis();
    void updateAudio();
    void adjustScaleScreen2d();
    void _updateDimFrustum();

private:
    // The drawing order of each list the loop sorts, kept between frames.
    std::map<const std::vector<RENDERIZABLE*>*, DRAW_ORDER> drawOrders;
    // Whether the draw passes fetch ahead (drawInOrder): while the last
    // frame drew through GL, one by one or merged (a frame of objects that
    // draw nothing through GL would pay for the fetches and gain nothing).
    // The batch's counters as this frame began.
    bool fetchAhead = false;
    std::uint64_t directDrawsSeen = 0;
    std::uint64_t mergedFramesSeen = 0;

    template <typename KEY_OF>
    void prepareRender(const std::vector<RENDERIZABLE*>& list, std::vector<RENDERIZABLE*>& out, KEY_OF keyOf);
    SCENE* sceneAcceptingInput() const;
    void noteHowTheLastFrameDrew();
    void restoreNextBatch();
    void clearForRestore();
};

}  // namespace zeq
