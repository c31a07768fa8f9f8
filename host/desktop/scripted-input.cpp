/*
 * Turns texts such as "30:100,200" into touches and keys tied to a frame, and later plays them to
 * the game. Both parsers take the frame off with splitFrame and write `input` only on success;
 * checkScriptedInput then compares a touch with the real surface size, which the parsers do not
 * know. INPUT_SCRIPT makes a press and a release out of each input, sorts them once, and deliver
 * walks that list with `next`, which only moves forward, so no event is given twice.
 */
#include "scripted-input.h"

#include <SDL_keyboard.h>

#include <algorithm>
#include <climits>

#include "core_zeq/core-manager.h"
#include "core_zeq/desktop/key-map.h"
#include "option-checks.h"

namespace zeq_desktop {

namespace {

// Scripted touches share this one finger, so a touch has to be released before the next one
// presses.
constexpr int kFinger = 0;
// A release is due one frame after its press; the last press must still
// have a frame number for its release.
constexpr long kLastFrame = INT_MAX - 1;
// The last pixel of the largest surface allowed: a side of 16384 has pixels 0 to 16383.
constexpr long kMaxPixel = kMaxSurfaceSide - 1;

// Splits "N:REST" and reads N as a frame number.
bool splitFrame(const std::string& text, const char* restName, int& frame, std::string& rest, std::string& error) {
    const std::size_t colon = text.find(':');
    long number = 0;
    if (colon == std::string::npos || !parseWholeNumber(text.substr(0, colon), 1, kLastFrame, number, error)) {
        error = text + ": not N:" + restName + " with a frame number N from 1 to " + std::to_string(kLastFrame);
        return false;
    }
    frame = static_cast<int>(number);
    rest = text.substr(colon + 1);
    return true;
}

}  // namespace

bool parseScriptedTouch(const std::string& text, SCRIPTED_INPUT& input, std::string& error) {
    std::string place;
    int frame = 0;
    if (!splitFrame(text, "X,Y", frame, place, error)) return false;
    const std::size_t comma = place.find(',');
    long x = 0, y = 0;
    std::string ignored;
    if (comma == std::string::npos || !parseWholeNumber(place.substr(0, comma), 0, kMaxPixel, x, ignored) ||
        !parseWholeNumber(place.substr(comma + 1), 0, kMaxPixel, y, ignored)) {
        error = text + ": the place is not X,Y in whole pixels from 0 to " + std::to_string(kMaxPixel);
        return false;
    }
    // Starting from a fresh value clears whatever the caller's object held, such as the key code
    // of an earlier use.
    input = SCRIPTED_INPUT{};
    input.kind = SCRIPTED_INPUT::KIND::touch;
    input.frame = frame;
    input.x = static_cast<int>(x);
    input.y = static_cast<int>(y);
    return true;
}

bool parseScriptedKey(const std::string& text, SCRIPTED_INPUT& input, std::string& error) {
    std::string name;
    int frame = 0;
    if (!splitFrame(text, "KEY", frame, name, error)) return false;
    // SDL reads its key names from a fixed table, with no SDL_Init.
    const SDL_Keycode key = name.empty() ? SDLK_UNKNOWN : SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) {
        error = text + ": '" + name + "' is no key name (B, Up, Return, Space, F1, ...)";
        return false;
    }
    // A name SDL knows may still have no Android code here: "40:F9" passes the lookup above and is
    // refused below, because the host keeps F9 for itself.
    const int code = androidKeyCode(key);
    if (code == kNotForwarded) {
        error = text + ": the host gives the game no " + name + " key";
        return false;
    }
    input = SCRIPTED_INPUT{};
    input.kind = SCRIPTED_INPUT::KIND::key;
    input.frame = frame;
    input.keyCode = code;
    return true;
}

std::string checkScriptedInput(const SCRIPTED_INPUT& input, int width, int height) {
    const bool touch = input.kind == SCRIPTED_INPUT::KIND::touch;
    const std::string option = touch ? "--touch-at: " : "--key-at: ";
    if (input.frame < 1 || input.frame > kLastFrame)
        return option + "frame " + std::to_string(input.frame) + ": must be from 1 to " + std::to_string(kLastFrame);
    // Pixels count from 0, so on a surface 1280 wide x = 1279 is the last one accepted and 1280 is
    // outside.
    if (touch && (input.x < 0 || input.y < 0 || input.x >= width || input.y >= height))
        return option + std::to_string(input.x) + "," + std::to_string(input.y) + ": outside the " +
               std::to_string(width) + "x" + std::to_string(height) + " surface";
    if (!touch && input.keyCode < 0) return option + std::to_string(input.keyCode) + ": no Android key code";
    return {};
}

INPUT_SCRIPT::INPUT_SCRIPT(const std::vector<SCRIPTED_INPUT>& inputs_)
    : inputs(inputs_), pressedBefore(inputs_.size(), 0) {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // An input for frame 5 becomes a press at 5 and a release at 6. The sum cannot overflow
        // for a frame up to kLastFrame, the limit checkScriptedInput enforces.
        events.push_back(EVENT{inputs[i].frame, true, i});
        events.push_back(EVENT{inputs[i].frame + 1, false, i});
    }
    // Stable, so inputs of one frame keep the order they were given in.
    std::stable_sort(events.begin(), events.end(), [](const EVENT& a, const EVENT& b) {
        // Releases go first within a frame: with touches at frames 5 and 6, frame 6 lifts the
        // finger from the first before the second puts it down.
        if (a.frame != b.frame) return a.frame < b.frame;
        return !a.press && b.press;
    });
}

void INPUT_SCRIPT::deliver(int number, zeq::CORE_MANAGER& game) {
    // Events of skipped frames are caught up, not lost. If the first call comes with `number` 8
    // and an input was due at 5, its press goes out now; its release, due at 6, stops the loop
    // with `next` still on it, and so holds back the events behind it until a call with another
    // number.
    for (; next < events.size() && events[next].frame <= number; ++next) {
        const EVENT& event = events[next];
        // A press and its release before one frame would be a press no frame saw.
        if (!event.press && pressedBefore[event.input] == number) return;
        if (event.press) pressedBefore[event.input] = number;
        const SCRIPTED_INPUT& input = inputs[event.input];
        if (input.kind == SCRIPTED_INPUT::KIND::touch) {
            const float x = static_cast<float>(input.x), y = static_cast<float>(input.y);
            if (event.press)
                game.onTouchDown(kFinger, x, y);
            else
                game.onTouchUp(kFinger, x, y);
        } else if (event.press) {
            game.onKeyDown(input.keyCode);
        } else {
            game.onKeyUp(input.keyCode);
        }
    }
}

}  // namespace zeq_desktop
