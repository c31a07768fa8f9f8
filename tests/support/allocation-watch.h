// Records the largest single operator new request made by the process (the
// engine's included) since the last reset, so a test can show that a corrupt
// size never turned into a large allocation.
#pragma once

#include <cstddef>

namespace allocation_watch {

void reset();
std::size_t largest();

}  // namespace allocation_watch
