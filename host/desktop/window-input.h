// A window's input as a phone delivers it: the left mouse button as finger
// 0, the wheel as zoom, keys as Android key codes, game controllers as
// joystick players (desktop-host.h gives the tables). Holds what the events
// in between need: whether the finger is down and each controller's player
// and stick positions.
#pragma once

#include <SDL.h>

#include <map>

namespace zeq {
class CORE_MANAGER;
}

namespace zeq_desktop {

enum class INPUT_ACTION { none, quit, loseContext };

class WINDOW_INPUT {
public:
    explicit WINDOW_INPUT(bool escapeQuits) : escapeQuits(escapeQuits) {}
    ~WINDOW_INPUT();
    WINDOW_INPUT(const WINDOW_INPUT&) = delete;
    WINDOW_INPUT& operator=(const WINDOW_INPUT&) = delete;

    // Hands the event to `game` (null: only what the host keeps for itself
    // happens) and says what the host must do. `scaleX` and `scaleY` turn
    // window coordinates into drawable pixels.
    INPUT_ACTION handle(const SDL_Event& event, zeq::CORE_MANAGER* game, float scaleX, float scaleY);

private:
    struct CONTROLLER {
        SDL_GameController* handle;
        int player;
        float axes[4];  // left x, left y, right x, right y in -1..1
    };

    bool escapeQuits;
    bool fingerDown = false;
    std::map<SDL_JoystickID, CONTROLLER> controllers;

    INPUT_ACTION handleKey(const SDL_KeyboardEvent& key, zeq::CORE_MANAGER* game);
    void handleMouse(const SDL_Event& event, zeq::CORE_MANAGER* game, float scaleX, float scaleY);
    void connect(int deviceIndex, zeq::CORE_MANAGER* game);
    void disconnect(SDL_JoystickID id);
    void handleController(const SDL_Event& event, zeq::CORE_MANAGER* game);
    int freePlayer() const;
};

}  // namespace zeq_desktop
