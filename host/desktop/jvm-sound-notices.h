// The end-of-sound notices the Java side sends from its audio thread, held
// until the desktop host's main thread takes them between frames: the
// engine does not lock, so DEVICE::streamStopped may only run there.
// Depends on the standard library only.
#pragma once

#include <vector>

namespace zeq_desktop {

// Called on the audio thread (any thread): one notice, by sound handle.
void queueEndOfSound(int handle);

// Called on the main thread: the notices queued so far, oldest first; the queue is then empty.
std::vector<int> takeEndsOfSound();

}  // namespace zeq_desktop
