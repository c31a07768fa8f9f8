// Frame timing: the interval between frames from a monotonic clock
// (millisecond resolution), the frame rate and delta everything animates by,
// the total run time, extra timers for scripts, pausing, and a forced
// ("fake") frame rate. The device is a TIME_CONTROL; the main loop calls
// updateFps() once a frame. Depends on the C library's clocks only.
#pragma once

#include <sys/time.h>

#include <vector>

namespace zeq {

class TIME_CONTROL {
public:
    // Where every instance reads the time, in seconds and microseconds. The
    // default is the monotonic clock, which a change of the date, the time
    // zone or a network time correction never moves; a test may install a
    // clock of its own (and put this one back).
    using CLOCK_SOURCE = timeval (*)();
    static timeval monotonicNow();
    static CLOCK_SOURCE clockSource;

    unsigned int maxFps = 60;
    float fps = 0;
    float delta = 0;
    float timeScale = 1;
    float totalRunTime = 0;
    float lastSecondMark = 0;
    unsigned int fpsLastSecond = 0;
    unsigned int frameCounter = 0;
    unsigned int fakeFps = 0;
    unsigned int fakeFrames = 0;
    timeval lastTick;
    timeval lastRealTick;
    std::vector<float> lsTimer;

    TIME_CONTROL();

    float getTimeTick();
    float realGetTimeTick();
    void updateFps();
    void pauseTimer();
    void resumeTimer();
    void setFakeFps(unsigned int frames, unsigned int fps);

    unsigned int addTimer(float initial);
    float getTimer(unsigned int index) const;
    bool setTimer(unsigned int index, float value);
    void clearAdditionalTimers();

    float getTotalRunTimer() const;
    const char* getTimeRunTimeAsString() const;
    static const char* getTimeHourMinSecond(float seconds);
    static void milliSleep(unsigned int ms);
};

}  // namespace zeq
