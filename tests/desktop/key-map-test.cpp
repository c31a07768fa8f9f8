// The SDL-to-Android tables the header documents: the runs of letters,
// digits and function keys, the named keys, the controller buttons, and
// what is kept from the game (F9, unlisted keys and buttons).
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <SDL_keyboard.h>

#include "core_zeq/desktop/key-map.h"

namespace {

using zeq_desktop::androidButtonCode;
using zeq_desktop::androidKeyCode;
using zeq_desktop::kNotForwarded;

TEST(KeyMapTest, LettersDigitsAndFunctionKeysFollowAndroidsRuns) {
    // SDL's letter and digit keycodes are their ASCII characters, so adding i walks the run: 'a'
    // expects 29 and 'z' 54, '0' expects 7 and '9' 16.
    for (int i = 0; i < 26; ++i) EXPECT_EQ(29 + i, androidKeyCode(SDLK_a + i)) << static_cast<char>('a' + i);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(7 + i, androidKeyCode(SDLK_0 + i)) << i;
    const SDL_Keycode functionKeys[] = {SDLK_F1, SDLK_F2, SDLK_F3,  SDLK_F4,  SDLK_F5,  SDLK_F6,
                                        SDLK_F7, SDLK_F8, SDLK_F9,  SDLK_F10, SDLK_F11, SDLK_F12};
    // F9 leaves a gap instead of shifting the keys after it: F8 expects 138, F10 expects 140, and
    // 139 is expected from no key.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(functionKeys[i] == SDLK_F9 ? kNotForwarded : 131 + i, androidKeyCode(functionKeys[i]))
            << "F" << i + 1;
}

TEST(KeyMapTest, NamedKeysGiveTheirDocumentedCodesAndNoCodeTwice) {
    const std::map<SDL_Keycode, int> documented = {
        {SDLK_UP, 19},        {SDLK_DOWN, 20},         {SDLK_LEFT, 21},         {SDLK_RIGHT, 22},
        {SDLK_RETURN, 66},    {SDLK_KP_ENTER, 160},    {SDLK_SPACE, 62},        {SDLK_TAB, 61},
        {SDLK_BACKSPACE, 67}, {SDLK_DELETE, 112},      {SDLK_ESCAPE, 111},      {SDLK_LSHIFT, 59},
        {SDLK_RSHIFT, 60},    {SDLK_LCTRL, 113},       {SDLK_RCTRL, 114},       {SDLK_LALT, 57},
        {SDLK_RALT, 58},      {SDLK_COMMA, 55},        {SDLK_PERIOD, 56},       {SDLK_SLASH, 76},
        {SDLK_SEMICOLON, 74}, {SDLK_QUOTE, 75},        {SDLK_LEFTBRACKET, 71},  {SDLK_RIGHTBRACKET, 72},
        {SDLK_BACKSLASH, 73}, {SDLK_MINUS, 69},        {SDLK_EQUALS, 70},       {SDLK_BACKQUOTE, 68},
        {SDLK_HOME, 122},     {SDLK_END, 123},         {SDLK_PAGEUP, 92},       {SDLK_PAGEDOWN, 93},
        {SDLK_INSERT, 124}};
    for (const auto& [key, code] : documented) EXPECT_EQ(code, androidKeyCode(key)) << SDL_GetKeyName(key);

    // Every key code SDL has: those named by a character, then the others.
    // A code reached from two keys would leave the game unable to tell them
    // apart, and a key forwarded beyond the documented ones is undocumented.
    std::vector<SDL_Keycode> everyKey;
    // Starts at 1 because 0 is SDLK_UNKNOWN, and runs to 127 because SDLK_DELETE is that
    // character.
    for (int character = 1; character < 128; ++character) everyKey.push_back(character);
    // These keycodes carry SDL's scancode bit, so they cannot collide with the characters above.
    // The loop also makes scancode forms of keys that SDL names by a character, such as the
    // letters; forwarding one of those as well would show up as a second key for the same code.
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
        everyKey.push_back(SDL_SCANCODE_TO_KEYCODE(scancode));
    std::map<int, SDL_Keycode> keyOfCode;
    for (const SDL_Keycode key : everyKey) {
        const int code = androidKeyCode(key);
        if (code == kNotForwarded) continue;
        // emplace keeps the entry already there, so when the code is taken, first still names the
        // earlier key and the message can show both.
        const auto [first, fresh] = keyOfCode.emplace(code, key);
        EXPECT_TRUE(fresh || first->second == key) << "code " << code << " from " << first->second << " and " << key;
    }
    const size_t letters = 26, digits = 10, functionKeysButF9 = 11;
    // The map holds one entry for each distinct code, so 26 + 10 + 11 + 33 = 80 are expected. An
    // undocumented key with a code of its own passes the check in the loop but makes this count
    // too high.
    EXPECT_EQ(letters + digits + functionKeysButF9 + documented.size(), keyOfCode.size());
}

// Near misses of the tables: F13 lies just past the function keys, and keypad 1 is a different
// keycode from the digit 1. SDLK_UNKNOWN, being 0, is not among the keys the scan above goes
// through.
TEST(KeyMapTest, KeysOutsideTheTablesAreNotForwarded) {
    for (const SDL_Keycode key :
         {SDLK_F9, SDLK_F13, SDLK_KP_1, SDLK_CAPSLOCK, SDLK_PRINTSCREEN, SDLK_LGUI, SDLK_UNKNOWN})
        EXPECT_EQ(kNotForwarded, androidKeyCode(key)) << SDL_GetKeyName(key);
}

TEST(KeyMapTest, ControllerButtonsGiveAndroidGamepadCodes) {
    const std::map<SDL_GameControllerButton, int> documented = {
        {SDL_CONTROLLER_BUTTON_A, 96},           {SDL_CONTROLLER_BUTTON_B, 97},
        {SDL_CONTROLLER_BUTTON_X, 99},           {SDL_CONTROLLER_BUTTON_Y, 100},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 102}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 103},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, 106},  {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 107},
        {SDL_CONTROLLER_BUTTON_START, 108},      {SDL_CONTROLLER_BUTTON_BACK, 109},
        {SDL_CONTROLLER_BUTTON_GUIDE, 110},      {SDL_CONTROLLER_BUTTON_DPAD_UP, 19},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 20},   {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 21},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 22}};
    // Walks SDL's whole enumeration, from INVALID at -1 up to but not including MAX, which is a
    // count. A button absent from the table, INVALID among them, must give kNotForwarded, so
    // mapping a further button means adding it to the table too. The directional pad expects 19 to
    // 22, the same codes as the arrow keys, so the check against shared codes made for keys would
    // not hold across keys and buttons together.
    for (int button = SDL_CONTROLLER_BUTTON_INVALID; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
        const auto which = static_cast<SDL_GameControllerButton>(button);
        const auto found = documented.find(which);
        EXPECT_EQ(found == documented.end() ? kNotForwarded : found->second, androidButtonCode(which)) << button;
    }
}

}  // namespace
