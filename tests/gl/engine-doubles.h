// Host-side stand-ins for driving the main loop in tests: a scene and a
// plug-in that record what the engine calls, a physics plug-in that records
// its steps, and a drawable that paints a known colour into a known pixel
// rectangle with real GL so that the drawing order shows in the pixels.
#pragma once

#include <GLES2/gl2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core_zeq/core-manager.h"
#include "core_zeq/device.h"
#include "core_zeq/physics.h"
#include "core_zeq/plugin.h"
#include "core_zeq/renderizable.h"
#include "core_zeq/scene.h"
#include "support/gl-fixture.h"
#include "support/idle-engine.h"
#include "support/stub-drawable.h"

namespace test_support {

using CALL_LOG = std::vector<std::string>;

class RECORDING_SCENE : public zeq::SCENE {
public:
    CALL_LOG calls;
    std::function<void()> onInit;  // runs inside initScene
    std::function<void()> onLoop;  // runs inside loopScene

    void initScene() override {
        calls.push_back("init");
        if (onInit) onInit();
    }
    void loopScene() override {
        calls.push_back("loop");
        if (onLoop) onLoop();
    }
    void onEnterScene() override { calls.push_back("enter"); }
    void startScene() override { calls.push_back("start"); }
    void onFinalizeScene() override { calls.push_back("finalize"); }
    void onRestore(int percent) override { calls.push_back("restore " + std::to_string(percent)); }
    void onTouchDown(int key, float x, float y) override { record("touchDown", key, x, y); }
    void onTouchUp(int key, float x, float y) override { record("touchUp", key, x, y); }
    void onTouchMove(int key, float x, float y) override { record("touchMove", key, x, y); }
    void onTouchZoom(float zoom) override { calls.push_back("zoom " + std::to_string(zoom)); }
    void onKeyDown(int key) override { calls.push_back("keyDown " + std::to_string(key)); }
    void onKeyUp(int key) override { calls.push_back("keyUp " + std::to_string(key)); }
    void onDoubleClick(float x, float y, int key) override { record("doubleClick", key, x, y); }
    void onKeyDownJoystick(int player, int key) override {
        calls.push_back("joyDown " + std::to_string(player) + " " + std::to_string(key));
    }
    void onKeyUpJoystick(int player, int key) override {
        calls.push_back("joyUp " + std::to_string(player) + " " + std::to_string(key));
    }
    void onMoveJoystick(int player, float lx, float ly, float rx, float ry) override {
        calls.push_back("joyMove " + std::to_string(player) + " " + std::to_string(lx) + " " + std::to_string(ly) +
                        " " + std::to_string(rx) + " " + std::to_string(ry));
    }
    void onInfoDeviceJoystick(int player, int number, const char* name, const char* extra) override {
        calls.push_back("joyInfo " + std::to_string(player) + " " + std::to_string(number) + " " + name + " " + extra);
    }

    size_t count(const std::string& call) const;

private:
    void record(const char* what, int key, float x, float y) {
        calls.push_back(std::string(what) + " " + std::to_string(key) + " " + std::to_string(x) + " " +
                        std::to_string(y));
    }
};


class RECORDING_PLUGIN : public PLUGIN {
public:
    CALL_LOG calls;
    void onAddPlugin(int width, int height, JNIEnv* env) override {
        calls.push_back("add " + std::to_string(width) + "x" + std::to_string(height) + (env ? " env" : " no-env"));
    }
    void onEndScene() override { calls.push_back("endScene"); }
};

struct PHYSICS_STEP {
    float fps;
    float delta;
};

class RECORDING_PHYSICS : public zeq::PHYSICS {
public:
    std::vector<PHYSICS_STEP> steps;
    std::vector<zeq::RENDERIZABLE*> removed;
    std::vector<int> removedScenes;
    explicit RECORDING_PHYSICS(int idScene) : PHYSICS(idScene) {}
    void removeObject(zeq::RENDERIZABLE* object) override { removed.push_back(object); }
    void removeObjectByIdScene(int idScene) override { removedScenes.push_back(idScene); }
    void update(float fps, float delta) override { steps.push_back({fps, delta}); }
};

struct PIXEL_RECT {
    int x, y, width, height;
};

// Registers itself like every drawable; render() clears its rectangle to its
// colour and appends its name to `drawOrder`.
class COLOR_DRAWABLE : public STUB_DRAWABLE<zeq::RENDERIZABLE> {
public:
    zeq::COLOR color;
    PIXEL_RECT rect;
    std::string name;
    CALL_LOG* drawOrder;
    zeq::INFO_PHYSICS shapes;
    bool restoreSucceeds = true;
    int restoreCount = 0;
    int stopCount = 0;

    COLOR_DRAWABLE(int idScene, bool is3d, bool is2dScreen, zeq::COLOR color, PIXEL_RECT rect, std::string name,
                   CALL_LOG* drawOrder, zeq::VEC3 position);
    ~COLOR_DRAWABLE() override;

    zeq::INFO_PHYSICS* getInfoPhysics() const override { return const_cast<zeq::INFO_PHYSICS*>(&shapes); }
    bool isOnFrustum() override;
    bool render() override;
    bool onRestoreDevice() override;
    void onStop() override { ++stopCount; }
};

// A fresh engine (and so a fresh device) per test on the shared GL context,
// initialised at the surface size with the design size equal to it.
class ENGINE_TEST : public GL_TEST {
protected:
    void SetUp() override;
    void TearDown() override { game.reset(); }
    // Makes `scene` current and runs the frame that starts it.
    void startScene(zeq::SCENE& scene);

    std::unique_ptr<IDLE_GAME> game;
};

}  // namespace test_support
