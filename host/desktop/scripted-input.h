// Input the command line scripts instead of a person: reading --touch-at and
// --key-at, checking them against the surface, and handing their presses and
// releases to the game as their frames come (desktop-host.h gives the rules).
// Depends on the host's options, its key map and the engine's main-loop class.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core_zeq/desktop/desktop-host.h"

namespace zeq_desktop {

// "N:X,Y"; false with `error` saying what is wrong, without the option's name.
bool parseScriptedTouch(const std::string& text, SCRIPTED_INPUT& input, std::string& error);
// "N:KEY", KEY a key name as SDL writes it that the host forwards.
bool parseScriptedKey(const std::string& text, SCRIPTED_INPUT& input, std::string& error);
// Empty when `input` can be given on a surface of this size; else what is
// wrong, starting with the option it comes from.
std::string checkScriptedInput(const SCRIPTED_INPUT& input, int width, int height);

class INPUT_SCRIPT {
public:
    explicit INPUT_SCRIPT(const std::vector<SCRIPTED_INPUT>& inputs);

    // Gives `game` every press and release due before frame `number` that
    // it has not had yet, in order, up to a release whose press it gets in
    // this same call: that one waits for the next frame.
    void deliver(int number, zeq::CORE_MANAGER& game);

private:
    struct EVENT {
        int frame;
        bool press;
        std::size_t input;  // index in `inputs`
    };
    std::vector<SCRIPTED_INPUT> inputs;
    std::vector<int> pressedBefore;  // per input: the frame its press came before, 0 until then
    std::vector<EVENT> events;       // by frame; in a frame, releases first, then as given
    std::size_t next = 0;
};

}  // namespace zeq_desktop
