// A host in miniature: one main loop, one scene, three frames.
#include <core_zeq/core_zeq.h>

#include <cstdio>

namespace {

class GAME_SCENE : public zeq::SCENE {
public:
    int started = 0;
    int frames = 0;
    void initScene() override {}
    void startScene() override { ++started; }
    void loopScene() override { ++frames; }
    void onEnterScene() override {}
};

class GAME : public zeq::CORE_MANAGER {
public:
    // Answers yes for whatever number is asked, since the one scene here is set directly.
    bool existScene(int) override { return true; }
};

}  // namespace

int main() {
    GAME game;
    GAME_SCENE scene;
    game.setScene(&scene);
    // Three calls make one start and two frames: the check below expects one call to be spent on
    // starting the scene rather than on a frame.
    for (int i = 0; i < 3; ++i)
        if (game.loop(nullptr, nullptr) != 0) return 1;
    if (scene.started != 1 || scene.frames != 2) {
        std::printf("scene started %d times, ran %d frames\n", scene.started, scene.frames);
        return 1;
    }
    std::printf("consumer ok\n");
    return 0;
}
