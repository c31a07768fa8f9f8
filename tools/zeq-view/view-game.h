// The engine as zeq-view drives it: a main-loop class with the one scene
// it ever runs, which makes the drawable to show when it starts. A failure
// while making it cannot leave the engine's loop as an exception, so the
// scene keeps it for the caller to read after the frame. Depends on the
// engine's CORE_MANAGER and SCENE.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core_zeq/core-manager.h"
#include "core_zeq/renderizable.h"
#include "core_zeq/scene.h"
#include "view-error.h"
#include "view-subject.h"

namespace zeq_view {

class VIEW_SCENE : public zeq::SCENE {
public:
    explicit VIEW_SCENE(const SUBJECT_SOURCE& source) : source(source) {}

    void initScene() override;
    void loopScene() override {}
    void onEnterScene() override {}
    void startScene() override {}

    // Set when the subject could not be made; nothing is drawn then.
    const std::optional<VIEW_ERROR>& failure() const { return madeFailure; }

private:
    SUBJECT_SOURCE source;
    std::unique_ptr<zeq::RENDERIZABLE> subject;
    std::optional<VIEW_ERROR> madeFailure;
};

class VIEW_GAME : public zeq::CORE_MANAGER {
public:
    explicit VIEW_GAME(const SUBJECT_SOURCE& source) : scene(source) {}

    bool existScene(int) override { return true; }

    // A member, so that it and its drawable go before the engine's device.
    VIEW_SCENE scene;
};

}  // namespace zeq_view
