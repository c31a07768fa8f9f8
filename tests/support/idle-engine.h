// The least a host must write to run the main loop: a scene whose
// operations do nothing and a main-loop class that knows every scene id.
// For tests and benchmarks that care about what is drawn, not about the
// scene's own logic.
#pragma once

#include "core_zeq/core-manager.h"
#include "core_zeq/scene.h"

namespace test_support {

class IDLE_SCENE : public zeq::SCENE {
public:
    void initScene() override {}
    void loopScene() override {}
    void onEnterScene() override {}
    void startScene() override {}
};

class IDLE_GAME : public zeq::CORE_MANAGER {
public:
    bool existScene(int) override { return true; }
};

}  // namespace test_support
