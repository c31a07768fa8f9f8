// What the sprite and mesh tests share: an engine whose one scene is running
// on the process's GL context (so every later frame has the forced frame
// time of a scene's first frames, exactly 1/60 s), a folder for the asset
// files each test writes, and the pixel a point of the 2D world or of the 3D
// view lands on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "asset-writer/asset-writer.h"
#include "core_zeq/core-manager.h"
#include "core_zeq/device.h"
#include "core_zeq/renderizable.h"
#include "core_zeq/scene.h"
#include "support/gl-fixture.h"
#include "support/idle-engine.h"
#include "support/temp-dir.h"

namespace render_test {

// The frame time every frame of a started scene has for its first 120 frames.
constexpr float kFrameTime = 1.0f / 60;
constexpr int kTolerance = 2;

struct PIXEL {
    int x, y;
};

class RENDER_TEST : public test_support::GL_TEST {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the asset as `name` in the test's folder and gives its path.
    std::string write(const std::string& name, const asset_writer::ASSET& asset);
    // One displayed frame through the main loop.
    void frame();
    // Where `point` lands on framebuffer 0 through `viewProjection`.
    PIXEL pixelOf(const zeq::VEC3& point, const zeq::MATRIX& viewProjection) const;
    PIXEL pixelOf2d(float x, float y) const;
    PIXEL pixelOf3d(const zeq::VEC3& point) const;
    // The context really lost and replaced, then the engine restored call
    // by call as a host does.
    void loseContextAndRestore();

    // Drawables are owned here and destroyed before the engine.
    template <typename DRAWABLE>
    DRAWABLE* make(bool is3d, bool is2dScreen) {
        auto object = std::make_unique<DRAWABLE>(&scene, is3d, is2dScreen);
        DRAWABLE* raw = object.get();
        objects.push_back(std::move(object));
        return raw;
    }

    test_support::TEMP_DIR dir;
    test_support::IDLE_SCENE scene;
    std::unique_ptr<test_support::IDLE_GAME> game;
    std::vector<std::unique_ptr<zeq::RENDERIZABLE>> objects;
};

}  // namespace render_test
