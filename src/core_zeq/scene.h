// Scenes: ids from a process-wide counter and the operations through which
// the main loop drives a host's scene.
#pragma once

#include "core_zeq/common-device.h"

struct lua_State;

namespace zeq {

class CONTROL_SCENE {
public:
    static int idControl;
    int idScene;

    CONTROL_SCENE() : idScene(idControl++) {}
    virtual ~CONTROL_SCENE() = default;
    int getIdScene() const { return idScene; }
    // Hands out an id exactly as a new scene's constructor does.
    static int getNextIdScene() { return idControl++; }
};

class SCENE : public CONTROL_SCENE, public COMMON_DEVICE {
public:
    bool endScene = false;
    bool sceneFinalized = false;
    SCENE* nextScene = nullptr;
    bool goNextScene = true;
    void* userData = nullptr;  // the host's; the engine never reads it

    ~SCENE() override = default;
    virtual void initScene() = 0;
    virtual void loopScene() = 0;
    virtual void onEnterScene() = 0;
    virtual lua_State* get_lua_state() { return nullptr; }
    virtual void startScene() = 0;
    virtual const char* getSceneName() { return nullptr; }
    virtual void onRestore(int percent) { (void)percent; }
    virtual void onTouchDown(int key, float x, float y) { (void)key, (void)x, (void)y; }
    virtual void onTouchUp(int key, float x, float y) { (void)key, (void)x, (void)y; }
    virtual void onTouchMove(int key, float x, float y) { (void)key, (void)x, (void)y; }
    virtual void onTouchZoom(float zoom) { (void)zoom; }
    virtual void onFinalizeScene() {}
    virtual void onKeyDown(int key) { (void)key; }
    virtual void onKeyUp(int key) { (void)key; }
    virtual void onKeyDownJoystick(int player, int key) { (void)player, (void)key; }
    virtual void onKeyUpJoystick(int player, int key) { (void)player, (void)key; }
    virtual void onMoveJoystick(int player, float lx, float ly, float rx, float ry) {
        (void)player, (void)lx, (void)ly, (void)rx, (void)ry;
    }
    virtual void onInfoDeviceJoystick(int player, int number, const char* deviceName, const char* extraInfo) {
        (void)player, (void)number, (void)deviceName, (void)extraInfo;
    }
    virtual void onDoubleClick(float x, float y, int key) { (void)x, (void)y, (void)key; }
    // A hook for the host's command channel; the engine never calls it.
    virtual void onCallBackCommands(const char* command, const char* arguments) { (void)command, (void)arguments; }

    void setNextScene(SCENE* scene) { nextScene = scene; }
};

}  // namespace zeq
