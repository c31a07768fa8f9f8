// Test doubles shared by the engine-spine suites: a drawable with a box of
// collision shapes, a render target, a physics plug-in and an audio manager
// that record what the device asks of them, a scene, a dynamic value that
// records its destruction, and a fixture that gives every test a fresh device.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core_zeq/audio-manager-interface.h"
#include "core_zeq/device.h"
#include "core_zeq/dynamic-var.h"
#include "core_zeq/physics.h"
#include "core_zeq/renderizable.h"
#include "support/stub-drawable.h"
#include "core_zeq/scene.h"

namespace spine_test {

// A drawable whose collision shapes are one box of the given half size. It
// does not register itself, so each test decides what the device holds.
class TEST_DRAWABLE : public zeq::RENDERIZABLE {
public:
    zeq::INFO_PHYSICS physics;
    bool hasPhysics = true;
    bool loaded = true;
    bool restoreResult = true;
    bool renderResult = true;
    int restoreCalls = 0;
    int renderCalls = 0;

    TEST_DRAWABLE(int idScene, zeq::TYPE_CLASS typeClass, bool is3d, bool is2dScreen)
        : RENDERIZABLE(idScene, typeClass, is3d, is2dScreen) {}

    void setBox(float halfW, float halfH, float halfD) {
        physics.release();
        auto cube = std::make_unique<zeq::CUBE>();
        cube->halfDim = zeq::VEC3(halfW, halfH, halfD);
        physics.lsCube.push_back(std::move(cube));
    }

    zeq::INFO_PHYSICS* getInfoPhysics() const override {
        return hasPhysics ? const_cast<zeq::INFO_PHYSICS*>(&physics) : nullptr;
    }
    zeq::MESH_ZEQ* getMesh() const override { return nullptr; }
    bool isLoaded() const override { return loaded; }
    zeq::FX* getFx() const override { return nullptr; }
    zeq::ANIMATION_MANAGER* getAnimationManager() override { return nullptr; }
    bool isOnFrustum() override { return true; }
    bool render() override {
        ++renderCalls;
        return renderResult;
    }
    bool onRestoreDevice() override {
        ++restoreCalls;
        return restoreResult;
    }
    void onStop() override {}
};

class TEST_TARGET : public test_support::STUB_DRAWABLE<zeq::RENDERIZABLE_TO_TARGET> {
public:
    std::vector<zeq::RENDERIZABLE*> removed;

    explicit TEST_TARGET(const zeq::SCENE* scene)
        : STUB_DRAWABLE(scene, zeq::TYPE_CLASS_RENDER_TO_TEXTURE, false, false) {}

    bool render2Texture() override { return true; }
    void removeFromRender2Texture(zeq::RENDERIZABLE* object) override { removed.push_back(object); }
};

// Records every notice and, for removeObjectByIdScene, how many objects the
// device lists still held at that moment.
class RECORDING_PHYSICS : public zeq::PHYSICS {
public:
    std::vector<zeq::RENDERIZABLE*> removedObjects;
    std::vector<int> removedScenes;
    std::vector<size_t> registeredWhenSceneRemoved;

    explicit RECORDING_PHYSICS(int idScene) : PHYSICS(idScene) {}

    void removeObject(zeq::RENDERIZABLE* object) override { removedObjects.push_back(object); }
    void removeObjectByIdScene(int idScene_) override {
        removedScenes.push_back(idScene_);
        zeq::DEVICE* device = zeq::DEVICE::getInstance();
        registeredWhenSceneRemoved.push_back(device->lsRenderizable3d.size() + device->lsRenderizable2dw.size() +
                                             device->lsRenderizable2ds.size());
    }
    void update(float, float) override {}
};

class RECORDING_AUDIO : public zeq::AUDIO_MANAGER_INTERFACE {
public:
    std::vector<std::string> calls;  // "name(argument)"

    void pauseAll(int idScene) override { calls.push_back("pauseAll(" + std::to_string(idScene) + ")"); }
    void resumeAll(int idScene) override { calls.push_back("resumeAll(" + std::to_string(idScene) + ")"); }
    void update(zeq::CORE_MANAGER*, int idScene) override {
        calls.push_back("update(" + std::to_string(idScene) + ")");
    }
    void release() override { calls.push_back("release()"); }
    void streamStopped(int idAudio) override { calls.push_back("streamStopped(" + std::to_string(idAudio) + ")"); }
};

class TEST_SCENE : public zeq::SCENE {
public:
    void initScene() override {}
    void loopScene() override {}
    void onEnterScene() override {}
    void startScene() override {}
};

// A dynamic value that counts its destructions in a counter the test owns.
class RECORDING_VAR : public zeq::DYNAMIC_VAR {
public:
    RECORDING_VAR(int* destroyed, int initial) : DYNAMIC_VAR(zeq::DYNAMIC_INT, &initial), destroyed(destroyed) {}
    ~RECORDING_VAR() override { ++*destroyed; }

private:
    int* destroyed;
};

// A fresh device for every test, so no test sees another's registrations.
class DEVICE_TEST : public ::testing::Test {
protected:
    zeq::DEVICE* device = nullptr;

    void SetUp() override { device = zeq::DEVICE::getInstance(); }
    void TearDown() override { zeq::DEVICE::quit(); }

    // A surface of 800 x 600 seen by a 2D camera at (40, -20) with 2D scale
    // (2, 4) and 2D screen scale (8, 0.125). The factors are powers of two
    // so that the hand-computed expectations are exact, and no two of the
    // factors of one axis are equal, so a swapped factor changes the result.
    void useTestCamera2d() {
        device->backBufferWidth = 800;
        device->backBufferHeight = 600;
        device->camera.position2d = zeq::VEC2(40, -20);
        device->camera.scale2d = zeq::VEC3(2, 4, 1);
        device->camera.scaleScreen2d = zeq::VEC3(8, 0.125f, 1);
        device->invScale2d = zeq::VEC2(0.5f, 0.25f);
    }

    // A 3D camera at (5, 2, -3) looking along +x, rolled so that its right is
    // +y and its up +z: its inverse view has the rows right (0, 1, 0), up
    // (0, 0, 1), forward (1, 0, 0) and eye (5, 2, -3). That rotation is not
    // symmetric, so a row read as a column shows. The view matrix is that
    // inverse inverted by hand. The projection's first two diagonal elements
    // are 2 and 4. On the 800 x 600 surface a ray through pixel (px, py) has
    // the direction (1, (px/800 - 0.5), -(py/600 - 0.5)/2).
    void useTestCamera3d() {
        device->camera.matrixView = zeq::MATRIX{0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, -2, 3, -5, 1};
        device->camera.matrixPerspective = zeq::MATRIX{2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1.5f, 1, 0, 0, -3, 0};
    }
};

}  // namespace spine_test
