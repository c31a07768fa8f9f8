#include "jvm-sound-notices.h"

#include <mutex>
#include <utility>

namespace zeq_desktop {

namespace {

// Process-wide like the JVM whose thread fills it: the native method the
// Java side calls carries no pointer of ours.
std::mutex& noticesLock() {
    static std::mutex lock;
    return lock;
}

std::vector<int>& notices() {
    static std::vector<int> queued;
    return queued;
}

}  // namespace

void queueEndOfSound(int handle) {
    const std::lock_guard<std::mutex> hold(noticesLock());
    notices().push_back(handle);
}

std::vector<int> takeEndsOfSound() {
    std::vector<int> taken;
    const std::lock_guard<std::mutex> hold(noticesLock());
    std::swap(taken, notices());
    return taken;
}

}  // namespace zeq_desktop
