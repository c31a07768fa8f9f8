// The main loop's draw pass over one sorted list: each object's render() in
// order, while the memory the draws of the objects after it read is asked
// for ahead of them. Depends on RENDERIZABLE, ANIMATION_MANAGER and the
// shader stages, whose layout the fetches follow.
#pragma once

#include <vector>

namespace zeq {

class RENDERIZABLE;

// Calls render() on every object of `objects`, first to last; returns how
// many of those calls answered true. Every object must stay alive for the
// whole pass, as the loop has always required. `fetchAhead`: also ask for
// the memory of the objects ahead. That pays most where draws go to the
// driver one by one, whose work between two draws leaves the processor's
// own prefetching nothing to follow. Merged draws follow one another fast
// enough for that prefetching alone while the machine is quiet, and gain
// when other programs take its memory bandwidth: 10,000 merged sprites
// beside memory-streaming processes drew at 1.03-1.16 times SDL2's frame
// without the fetches and 0.94-1.07 with them, and alike on a quiet machine.
int drawInOrder(const std::vector<RENDERIZABLE*>& objects, bool fetchAhead);

}  // namespace zeq
