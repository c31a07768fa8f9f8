// SDL key codes and controller buttons to Android KeyEvent codes: letters,
// digits and function keys are runs in both numberings; the rest is a table.
#include "core_zeq/desktop/key-map.h"

namespace zeq_desktop {

namespace {

// First codes of Android's runs: KEYCODE_A, KEYCODE_0, KEYCODE_F1.
constexpr int kAndroidA = 29;
constexpr int kAndroid0 = 7;
constexpr int kAndroidF1 = 131;

struct KEY_PAIR {
    SDL_Keycode sdl;
    int android;
};

// F9 is absent on purpose: the host keeps it to force a context loss.
constexpr KEY_PAIR kNamedKeys[] = {
    {SDLK_UP, 19},          {SDLK_DOWN, 20},         {SDLK_LEFT, 21},         {SDLK_RIGHT, 22},
    {SDLK_RETURN, 66},      {SDLK_KP_ENTER, 160},    {SDLK_SPACE, 62},        {SDLK_TAB, 61},
    {SDLK_BACKSPACE, 67},   {SDLK_DELETE, 112},      {SDLK_ESCAPE, kAndroidKeyEscape},
    {SDLK_LSHIFT, 59},      {SDLK_RSHIFT, 60},       {SDLK_LCTRL, 113},       {SDLK_RCTRL, 114},
    {SDLK_LALT, 57},        {SDLK_RALT, 58},         {SDLK_COMMA, 55},        {SDLK_PERIOD, 56},
    {SDLK_SLASH, 76},       {SDLK_SEMICOLON, 74},    {SDLK_QUOTE, 75},        {SDLK_LEFTBRACKET, 71},
    {SDLK_RIGHTBRACKET, 72}, {SDLK_BACKSLASH, 73},   {SDLK_MINUS, 69},        {SDLK_EQUALS, 70},
    {SDLK_BACKQUOTE, 68},   {SDLK_HOME, 122},        {SDLK_END, 123},         {SDLK_PAGEUP, 92},
    {SDLK_PAGEDOWN, 93},    {SDLK_INSERT, 124},
};

struct BUTTON_PAIR {
    SDL_GameControllerButton sdl;
    int android;
};

constexpr BUTTON_PAIR kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, 96},           {SDL_CONTROLLER_BUTTON_B, 97},
    {SDL_CONTROLLER_BUTTON_X, 99},           {SDL_CONTROLLER_BUTTON_Y, 100},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 102}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 103},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 106},  {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 107},
    {SDL_CONTROLLER_BUTTON_START, 108},      {SDL_CONTROLLER_BUTTON_BACK, 109},
    {SDL_CONTROLLER_BUTTON_GUIDE, 110},      {SDL_CONTROLLER_BUTTON_DPAD_UP, 19},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 20},   {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 21},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 22},
};

}  // namespace

int androidKeyCode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return kAndroidA + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return kAndroid0 + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12 && key != SDLK_F9) return kAndroidF1 + (key - SDLK_F1);
    for (const KEY_PAIR& pair : kNamedKeys)
        if (pair.sdl == key) return pair.android;
    return kNotForwarded;
}

int androidButtonCode(SDL_GameControllerButton button) {
    for (const BUTTON_PAIR& pair : kButtons)
        if (pair.sdl == button) return pair.android;
    return kNotForwarded;
}

}  // namespace zeq_desktop
