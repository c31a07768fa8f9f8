// The desktop host's input tables: SDL key codes and game-controller buttons
// to the Android KeyEvent codes the engine's games expect (desktop-host.h
// documents both tables). Depends on SDL2's key and controller enums only.
#pragma once

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

namespace zeq_desktop {

// Returned for keys and buttons that are not forwarded to the game.
constexpr int kNotForwarded = -1;

// Android KeyEvent codes the host itself acts on.
constexpr int kAndroidKeyEscape = 111;

int androidKeyCode(SDL_Keycode key);
int androidButtonCode(SDL_GameControllerButton button);

}  // namespace zeq_desktop
