// What one zeq-view run is asked to do, read from its command line:
//   zeq-view FILE -o out.png [--size WxH] [--frame N | --anim NAME --time T]
//            [--background #RRGGBB]
// Every value is checked here except those that depend on the file (frame
// counts, animation names), which the scene checks once the file is loaded.
// Depends on CLI11 and the engine's COLOR.
#pragma once

#include <optional>
#include <string>

#include "core_zeq/math-library.h"

namespace zeq_view {

constexpr int kDefaultSide = 512;
// Far beyond any preview, and within what Mesa's pbuffers take.
constexpr int kMaxSide = 8192;
// Played time is run frame by frame; this bounds how long a run can take.
constexpr double kMaxSeconds = 600;

struct VIEW_REQUEST {
    std::string file;
    std::string output;
    int width = kDefaultSide;
    int height = kDefaultSide;
    std::optional<unsigned> frame;         // --frame: a frame of the current animation, held still
    std::optional<std::string> animation;  // --anim: the animation to play
    std::optional<double> seconds;         // --time: how long it plays
    zeq::COLOR background;
};

// The request, or nothing after printing the help when it was asked for.
// Throws VIEW_ERROR (bad input) naming the argument that is wrong.
std::optional<VIEW_REQUEST> parseViewRequest(int argc, char** argv);

}  // namespace zeq_view
