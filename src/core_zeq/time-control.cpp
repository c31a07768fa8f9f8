// Frame timing from the monotonic clock at millisecond resolution. The delta
// that everything animates by is the reciprocal of the frame count of the
// last whole second, so it stays constant within a second and ignores the
// jitter of single frames.
#include "core_zeq/time-control.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

namespace zeq {

namespace {

constexpr long millisPerSecond = 1000;
constexpr long microsPerMilli = 1000;
constexpr long nanosPerMilli = 1000000;
constexpr long nanosPerMicro = 1000;
constexpr float secondsPerMilli = 0.001f;
// The references start this far in the future, so the first interval
// measured after construction or resuming is negative and is not a stall.
constexpr time_t referenceLeadSeconds = 2;
constexpr float defaultFrameSeconds = 16.666666f;
// A frame at least this long is a stall (e.g. back from the background).
constexpr float stallSeconds = 1;
constexpr unsigned int minFakeFps = 20;
constexpr unsigned int maxFakeFps = 300;
constexpr int secondsPerHour = 3600;
constexpr int secondsPerMinute = 60;
constexpr size_t textBufferSize = 255;

timeval now() { return TIME_CONTROL::clockSource(); }

timeval inLead() {
    timeval t = now();
    t.tv_sec += referenceLeadSeconds;
    return t;
}

// Each part is truncated to milliseconds on its own, as the clock's
// millisecond resolution is what the engine promises.
long elapsedMillis(const timeval& from, const timeval& to) {
    return static_cast<long>(to.tv_sec - from.tv_sec) * millisPerSecond + to.tv_usec / microsPerMilli -
           from.tv_usec / microsPerMilli;
}

float reciprocalOrZero(unsigned int n) { return n ? 1.0f / n : 0.0f; }

const char* formatHourMinSecond(char (&buffer)[textBufferSize], float seconds) {
    const int total = seconds > 0 ? static_cast<int>(seconds) : 0;
    const int hours = total / secondsPerHour;
    const int minutes = total % secondsPerHour / secondsPerMinute;
    std::snprintf(buffer, textBufferSize, "%02d:%02d:%02d", hours, minutes, total % secondsPerMinute);
    return buffer;
}

}  // namespace

timeval TIME_CONTROL::monotonicNow() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    timeval result{};
    result.tv_sec = t.tv_sec;
    result.tv_usec = static_cast<suseconds_t>(t.tv_nsec / nanosPerMicro);
    return result;
}

TIME_CONTROL::CLOCK_SOURCE TIME_CONTROL::clockSource = &TIME_CONTROL::monotonicNow;

TIME_CONTROL::TIME_CONTROL() : lastTick(inLead()), lastRealTick(lastTick) {}

float TIME_CONTROL::getTimeTick() {
    timeval t = now();
    const float frameSeconds = elapsedMillis(lastTick, t) * secondsPerMilli;
    lastTick = t;
    // A frame shorter than the nominal length moves lastTick to the moment
    // after the test. The test compares seconds with a length in
    // milliseconds, so in practice it always does; the interval returned
    // comes from lastRealTick alone either way.
    const float frameLength = maxFps ? static_cast<float>(millisPerSecond) / maxFps : defaultFrameSeconds;
    if (frameSeconds >= 0 && frameSeconds < frameLength) lastTick = now();
    return realGetTimeTick();
}

float TIME_CONTROL::realGetTimeTick() {
    const timeval t = now();
    const long millis = elapsedMillis(lastRealTick, t);
    lastRealTick = t;
    return millis * secondsPerMilli;
}

void TIME_CONTROL::updateFps() {
    const float dt = getTimeTick();
    // An interval that runs backwards (the lead after construction, or a
    // clock that was set back) gives the frame no time at all: nothing
    // advances and nothing animates, and the count of the current second goes
    // on with the next frame.
    if (dt < 0) {
        fps = delta = 0;
        return;
    }
    totalRunTime += dt;
    if (dt >= stallSeconds) {
        fpsLastSecond = frameCounter = 0;
        lastSecondMark = totalRunTime;
        fps = delta = 0;
        return;
    }
    for (float& timer : lsTimer) timer += dt * timeScale;

    ++frameCounter;
    const float elapsed = totalRunTime - lastSecondMark;
    if (elapsed >= 1) {
        // Carry the excess over the whole second into the next one.
        lastSecondMark = totalRunTime - (elapsed - 1);
        fpsLastSecond = frameCounter;
        frameCounter = 0;
    }
    fps = timeScale * fpsLastSecond;
    delta = timeScale * reciprocalOrZero(fpsLastSecond);

    if (fakeFrames) {
        --fakeFrames;
        fps = static_cast<float>(fakeFps);
        delta = reciprocalOrZero(fakeFps);
    }
}

void TIME_CONTROL::pauseTimer() { timeScale = 0; }

// Restarting the references and measuring once makes the next interval begin
// now, so the time spent paused never reaches the timers or the delta.
void TIME_CONTROL::resumeTimer() {
    if (timeScale != 1) {
        lastTick = lastRealTick = inLead();
        getTimeTick();
    }
    timeScale = 1;
}

void TIME_CONTROL::setFakeFps(unsigned int frames, unsigned int fps) {
    fakeFps = std::clamp(fps, minFakeFps, maxFakeFps);
    fakeFrames = std::max(frames, fakeFps);
}

unsigned int TIME_CONTROL::addTimer(float initial) {
    lsTimer.push_back(initial);
    return static_cast<unsigned int>(lsTimer.size() - 1);
}

float TIME_CONTROL::getTimer(unsigned int index) const { return index < lsTimer.size() ? lsTimer[index] : 0; }

bool TIME_CONTROL::setTimer(unsigned int index, float value) {
    if (index >= lsTimer.size()) return false;
    lsTimer[index] = value;
    return true;
}

void TIME_CONTROL::clearAdditionalTimers() { lsTimer.clear(); }

float TIME_CONTROL::getTotalRunTimer() const { return totalRunTime; }

const char* TIME_CONTROL::getTimeRunTimeAsString() const {
    static char buffer[textBufferSize];
    return formatHourMinSecond(buffer, totalRunTime);
}

const char* TIME_CONTROL::getTimeHourMinSecond(float seconds) {
    static char buffer[textBufferSize];
    return formatHourMinSecond(buffer, seconds);
}

void TIME_CONTROL::milliSleep(unsigned int ms) {
    timespec request;
    request.tv_sec = static_cast<time_t>(ms / millisPerSecond);
    request.tv_nsec = static_cast<long>(ms % millisPerSecond) * nanosPerMilli;
    timespec remaining;
    // A signal cuts the sleep short; carry on with what is left of it.
    while (nanosleep(&request, &remaining) == -1 && errno == EINTR) request = remaining;
}

}  // namespace zeq
