/*
 * Translates SDL events into the calls the game gets on a phone. handle picks the helper by event
 * type; only keys can give an action other than none, the rest end in calls to the game or in
 * stored state. Controllers are kept in a map by SDL's instance ID: connect adds an entry with a
 * player number, disconnect removes it, and button or stick events from an ID not in the map are
 * dropped. Each helper that talks to the game tests for null first, so stored state also changes
 * while there is no game.
 */
#include "window-input.h"

#include <algorithm>

#include "core_zeq/core-manager.h"
#include "core_zeq/desktop/key-map.h"

namespace zeq_desktop {

namespace {

constexpr int kFinger = 0;
constexpr float kAxisFullScale = 32767.0f;

// The slots follow the order of CONTROLLER::axes, which is also the order in which onMoveJoystick
// is given them. The caller must test for -1 before using the result as an index.
int stickSlot(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return 0;
        case SDL_CONTROLLER_AXIS_LEFTY: return 1;
        case SDL_CONTROLLER_AXIS_RIGHTX: return 2;
        case SDL_CONTROLLER_AXIS_RIGHTY: return 3;
        default: return -1;  // triggers
    }
}

}  // namespace

WINDOW_INPUT::~WINDOW_INPUT() {
    for (auto& entry : controllers) SDL_GameControllerClose(entry.second.handle);
}

INPUT_ACTION WINDOW_INPUT::handle(const SDL_Event& event, zeq::CORE_MANAGER* game, float scaleX, float scaleY) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: return handleKey(event.key, game);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL: handleMouse(event, game, scaleX, scaleY); return INPUT_ACTION::none;
        case SDL_CONTROLLERDEVICEADDED: connect(event.cdevice.which, game); return INPUT_ACTION::none;
        case SDL_CONTROLLERDEVICEREMOVED: disconnect(event.cdevice.which); return INPUT_ACTION::none;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION: handleController(event, game); return INPUT_ACTION::none;
        default: return INPUT_ACTION::none;
    }
}

INPUT_ACTION WINDOW_INPUT::handleKey(const SDL_KeyboardEvent& key, zeq::CORE_MANAGER* game) {
    // A phone sends one key-down however long a key is held.
    if (key.repeat) return INPUT_ACTION::none;
    const bool down = key.type == SDL_KEYDOWN;
    // F9 is caught before the key map, so the game sees neither half of it. It acts on the press,
    // and its release gives none, so one tap loses the context once.
    if (key.keysym.sym == SDLK_F9) return down ? INPUT_ACTION::loseContext : INPUT_ACTION::none;
    const int code = androidKeyCode(key.keysym.sym);
    if (code == kNotForwarded) return INPUT_ACTION::none;
    // Without a game the key is dropped, yet Escape still reaches the return below, so it can quit
    // while the context is lost.
    if (game != nullptr) {
        if (down)
            game->onKeyDown(code);
        else
            game->onKeyUp(code);
    }
    // On the release, so the game has seen both halves of the key first.
    return !down && code == kAndroidKeyEscape && escapeQuits ? INPUT_ACTION::quit : INPUT_ACTION::none;
}

void WINDOW_INPUT::handleMouse(const SDL_Event& event, zeq::CORE_MANAGER* game, float scaleX, float scaleY) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN: {
            if (event.button.button != SDL_BUTTON_LEFT) return;
            fingerDown = true;
            const float x = static_cast<float>(event.button.x) * scaleX;
            const float y = static_cast<float>(event.button.y) * scaleY;
            if (game == nullptr) return;
            game->onTouchDown(kFinger, x, y);
            // SDL counts the clicks of a quick series, and testing for exactly 2 keeps a third
            // click from being a second double click. The game gets the double click after the
            // touch-down of the same press and before its touch-up.
            if (event.button.clicks == 2) game->onDoubleClick(x, y, kFinger);
            return;
        }
        case SDL_MOUSEBUTTONUP:
            // A release without a press seen here is ignored, for example when the button went
            // down outside the window.
            if (event.button.button != SDL_BUTTON_LEFT || !fingerDown) return;
            fingerDown = false;
            if (game != nullptr)
                game->onTouchUp(kFinger, static_cast<float>(event.button.x) * scaleX,
                                static_cast<float>(event.button.y) * scaleY);
            return;
        case SDL_MOUSEMOTION:
            if (fingerDown && game != nullptr)
                game->onTouchMove(kFinger, static_cast<float>(event.motion.x) * scaleX,
                                  static_cast<float>(event.motion.y) * scaleY);
            return;
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports its values with the opposite sign; negating them gives the
            // same direction as a normal wheel. A purely sideways scroll has y = 0 and sends
            // nothing.
            const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            if (notches != 0 && game != nullptr) game->onTouchZoom(static_cast<float>(notches));
            return;
        }
        default: return;
    }
}

// Finds the lowest number not in use: with players 0, 1 and 2, if 1 is unplugged, the next
// controller becomes 1 and the others keep theirs. The loop ends because the map is finite.
int WINDOW_INPUT::freePlayer() const {
    for (int player = 0;; ++player) {
        const bool taken = std::any_of(controllers.begin(), controllers.end(),
                                       [player](const auto& entry) { return entry.second.player == player; });
        if (!taken) return player;
    }
}

// The `which` of an added event is a device index, which can change as devices come and go. Later
// events carry the instance ID, so that is the key of the map.
void WINDOW_INPUT::connect(int deviceIndex, zeq::CORE_MANAGER* game) {
    SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
    if (handle == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
    // Opening an open device again returns the same handle with its reference count raised, so the
    // close below only undoes the open above and leaves the stored handle usable.
    if (controllers.count(id) != 0) {
        // SDL reports controllers present at start-up once more; one handle is enough.
        SDL_GameControllerClose(handle);
        return;
    }
    const int player = freePlayer();
    controllers[id] = CONTROLLER{handle, player, {0, 0, 0, 0}};
    const char* name = SDL_GameControllerName(handle);
    if (game != nullptr) game->onInfoDeviceJoystick(player, deviceIndex, name != nullptr ? name : "", "");
}

void WINDOW_INPUT::disconnect(SDL_JoystickID id) {
    auto found = controllers.find(id);
    if (found == controllers.end()) return;
    SDL_GameControllerClose(found->second.handle);
    controllers.erase(found);
}

void WINDOW_INPUT::handleController(const SDL_Event& event, zeq::CORE_MANAGER* game) {
    // The two event kinds fill different members of SDL's union, so the type decides where the ID
    // is read.
    const SDL_JoystickID id = event.type == SDL_CONTROLLERAXISMOTION ? event.caxis.which : event.cbutton.which;
    auto found = controllers.find(id);
    if (found == controllers.end()) return;
    CONTROLLER& controller = found->second;
    if (event.type == SDL_CONTROLLERAXISMOTION) {
        const int slot = stickSlot(event.caxis.axis);
        if (slot < 0) return;
        // SDL's range is lopsided, -32768 to 32767: the lowest value divides to slightly below -1,
        // and the clamp brings it back to -1.
        controller.axes[slot] = std::clamp(static_cast<float>(event.caxis.value) / kAxisFullScale, -1.0f, 1.0f);
        // An event brings one axis but the game wants all four, so the others come from what
        // earlier events stored.
        if (game != nullptr)
            game->onMoveJoystick(controller.player, controller.axes[0], controller.axes[1], controller.axes[2],
                                 controller.axes[3]);
        return;
    }
    const int code = androidButtonCode(static_cast<SDL_GameControllerButton>(event.cbutton.button));
    if (code == kNotForwarded || game == nullptr) return;
    if (event.type == SDL_CONTROLLERBUTTONDOWN)
        game->onKeyDownJoystick(controller.player, code);
    else
        game->onKeyUpJoystick(controller.player, code);
}

}  // namespace zeq_desktop
