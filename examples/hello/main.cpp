// The smallest complete game: one scene with one sprite that glides to and
// fro across the screen, and a main() that hands the game to the desktop
// host. Run ./hello: a window when there is a display, headless otherwise
// (./hello --help lists the host's options).
#include <core_zeq/core_zeq.h>
#include <core_zeq/desktop/desktop-host.h>

#include <cmath>
#include <memory>

namespace {

constexpr float kGlideSpeed = 1.5f;     // radians of the glide per second
constexpr float kGlideReach = 300.0f;   // 2D units either side of the centre

class HELLO_SCENE : public zeq::SCENE {
public:
    void initScene() override {
        // 2D world: the origin is the screen's centre, y grows upwards.
        hero = std::make_unique<zeq::SPRITE>(this, /*is3d=*/false, /*is2dScreen=*/false);
        hero->load("hero.spt");
    }
    void startScene() override {}
    void loopScene() override {
        // device->delta is the frame time everything in the engine animates by.
        time += device->delta;
        hero->position.x = kGlideReach * std::sin(time * kGlideSpeed);
    }
    void onEnterScene() override {}
    void onTouchDown(int, float, float) override { endScene = true; }  // no next scene: the game ends

private:
    std::unique_ptr<zeq::SPRITE> hero;
    float time = 0;
};

class HELLO_GAME : public zeq::CORE_MANAGER {
public:
    HELLO_GAME() { setScene(&scene); }
    bool existScene(int idScene) override { return idScene == scene.getIdScene(); }

private:
    HELLO_SCENE scene;
};

}  // namespace

int main(int argc, char** argv) {
    return zeq_desktop::runDesktopMain(argc, argv, "hello", [] { return std::make_unique<HELLO_GAME>(); });
}
