// The colours the demo tints its grey gems with, shared by both scenes so a
// gem of the title is the same stone in the game. Depends on the looks' VALUE.
#pragma once

#include "sprite-looks.h"

namespace demo {

constexpr VALUE kGemColours[] = {{1.0f, 0.35f, 0.45f, 0}, {0.35f, 1.0f, 0.55f, 0}, {0.4f, 0.6f, 1.0f, 0},
                                 {1.0f, 0.85f, 0.3f, 0},  {0.8f, 0.45f, 1.0f, 0},  {0.3f, 0.95f, 1.0f, 0}};
constexpr int kGemColourCount = sizeof(kGemColours) / sizeof(kGemColours[0]);

}  // namespace demo
