// Frame timing: the interval between frames from the wall clock (millisecond
// resolution), the frame rate and delta everything animates by, the total run
// time, extra timers for scripts, pausing, and a forced ("fake") frame rate.
// The device is a TIME_CONTROL; the main loop calls updateFps() once a frame.
#pragma once

#include <sys/time.h>

#include <vector>

namespace zeq {

class TIME_CONTROL {
public:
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
