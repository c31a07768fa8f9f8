// Frame timing. Frames of a chosen length are made by moving the clock
// references back by that much just before updateFps, or by a clock of the
// test's own, so no test sleeps except the ones about milliSleep itself.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/time.h>
#include <time.h>

#include <chrono>
#include <cstring>

#include "core_zeq/time-control.h"

using zeq::TIME_CONTROL;

namespace {

// Reading the clock right after setting a reference adds well under this.
constexpr float measureSlack = 0.02f;

timeval millisAgo(long millis) {
    timeval t = TIME_CONTROL::clockSource();
    long micros = t.tv_usec - (millis % 1000) * 1000;
    t.tv_sec -= millis / 1000;
    if (micros < 0) {
        micros += 1000000;
        t.tv_sec -= 1;
    }
    t.tv_usec = micros;
    return t;
}

// One updateFps whose measured interval is `millis` (plus the slack).
void frameOf(TIME_CONTROL& t, long millis) {
    t.lastTick = t.lastRealTick = millisAgo(millis);
    t.updateFps();
}

bool sameTime(const timeval& a, const timeval& b) { return a.tv_sec == b.tv_sec && a.tv_usec == b.tv_usec; }

// A clock the test moves by hand, installed for the life of the object.
class MANUAL_CLOCK {
public:
    MANUAL_CLOCK() : previous(TIME_CONTROL::clockSource) {
        current = {1000, 0};
        TIME_CONTROL::clockSource = &read;
    }
    ~MANUAL_CLOCK() { TIME_CONTROL::clockSource = previous; }
    MANUAL_CLOCK(const MANUAL_CLOCK&) = delete;
    MANUAL_CLOCK& operator=(const MANUAL_CLOCK&) = delete;

    // Moves the time by `millis`, forwards or backwards.
    void step(long millis) {
        long long micros = static_cast<long long>(current.tv_sec) * 1000000 + current.tv_usec + millis * 1000LL;
        current.tv_sec = static_cast<time_t>(micros / 1000000);
        current.tv_usec = static_cast<suseconds_t>(micros % 1000000);
    }

private:
    static timeval read() { return current; }
    static inline timeval current{};
    TIME_CONTROL::CLOCK_SOURCE previous;
};

}  // namespace

TEST(TimeControl, TheClockIsTheMonotonicOne) {
    ASSERT_EQ(TIME_CONTROL::clockSource, &TIME_CONTROL::monotonicNow);
    timespec monotonic{};
    ASSERT_EQ(clock_gettime(CLOCK_MONOTONIC, &monotonic), 0);
    const timeval engine = TIME_CONTROL::monotonicNow();
    // The same clock read twice in a row, not the date (seconds since 1970).
    EXPECT_NEAR(static_cast<double>(engine.tv_sec), static_cast<double>(monotonic.tv_sec), 1.0);
    EXPECT_GE(engine.tv_usec, 0);
    EXPECT_LT(engine.tv_usec, 1000000);
}

TEST(TimeControl, AClockSteppedBackGivesThatFrameNoTimeAndTheNextANormalDelta) {
    MANUAL_CLOCK clock;
    TIME_CONTROL t;
    const unsigned int timer = t.addTimer(0);
    // The first frame measures the lead of construction: it runs backwards.
    t.updateFps();
    EXPECT_EQ(t.totalRunTime, 0);
    for (int i = 0; i < 5; ++i) {
        clock.step(250);
        t.updateFps();
    }
    ASSERT_FLOAT_EQ(t.delta, 0.25f);
    ASSERT_EQ(t.frameCounter, 1u);
    const float runTime = t.totalRunTime;
    const float timerValue = t.getTimer(timer);

    // Backwards by a little and by an hour: the frame stands still.
    for (const long back : {-40L, -3600L * 1000}) {
        SCOPED_TRACE(back);
        clock.step(back);
        t.updateFps();
        EXPECT_EQ(t.delta, 0);
        EXPECT_EQ(t.fps, 0);
        EXPECT_EQ(t.totalRunTime, runTime);
        EXPECT_EQ(t.getTimer(timer), timerValue);
        EXPECT_EQ(t.frameCounter, 1u);
    }

    // The next frame measures from the stepped-back reading and animates as before.
    clock.step(250);
    t.updateFps();
    EXPECT_FLOAT_EQ(t.delta, 0.25f);
    EXPECT_EQ(t.fps, 4);
    EXPECT_FLOAT_EQ(t.totalRunTime, runTime + 0.25f);
    EXPECT_FLOAT_EQ(t.getTimer(timer), timerValue + 0.25f);
    EXPECT_EQ(t.frameCounter, 2u);
}

TEST(TimeControl, ReferencesStartTwoSecondsAhead) {
    TIME_CONTROL t;
    const float first = t.realGetTimeTick();
    EXPECT_LE(first, -2 + measureSlack);
    EXPECT_GE(first, -2.0f);
    EXPECT_NEAR(t.realGetTimeTick(), 0, measureSlack);

    TIME_CONTROL other;
    EXPECT_NEAR(other.getTimeTick(), -2, measureSlack);
}

TEST(TimeControl, FpsAndDeltaComeFromTheLastWholeSecond) {
    TIME_CONTROL t;
    for (int frame = 1; frame <= 3; ++frame) {
        frameOf(t, 250);
        EXPECT_EQ(t.fps, 0) << "frame " << frame;
        EXPECT_EQ(t.delta, 0) << "frame " << frame;
    }
    frameOf(t, 250);  // the whole second is complete
    EXPECT_NEAR(t.totalRunTime, 1, 4 * measureSlack);
    EXPECT_EQ(t.fpsLastSecond, 4u);
    EXPECT_EQ(t.frameCounter, 0u);
    EXPECT_EQ(t.fps, 4);
    EXPECT_FLOAT_EQ(t.delta, 0.25f);

    // Constant within the next second, however long its frames are.
    frameOf(t, 100);
    EXPECT_EQ(t.fps, 4);
    EXPECT_FLOAT_EQ(t.delta, 0.25f);
    EXPECT_EQ(t.frameCounter, 1u);
}

TEST(TimeControl, TheExcessOverASecondIsCarriedIntoTheNext) {
    TIME_CONTROL t;
    // 0.3, 0.6, 0.9, 1.2: the second closes at 1.2 but the mark moves to 1.0.
    for (int i = 0; i < 4; ++i) frameOf(t, 300);
    EXPECT_EQ(t.fpsLastSecond, 4u);
    EXPECT_NEAR(t.lastSecondMark, 1, 4 * measureSlack);
    // 1.5, 1.8, 2.1: closes after three frames, not at 2.2.
    for (int i = 0; i < 3; ++i) frameOf(t, 300);
    EXPECT_EQ(t.fpsLastSecond, 3u);
    EXPECT_NEAR(t.delta, 1 / 3.0f, 1e-6f);
    EXPECT_NEAR(t.lastSecondMark, 2, 7 * measureSlack);
}

TEST(TimeControl, TimersAdvanceByScaledTimeAndStopWhilePaused) {
    TIME_CONTROL t;
    const unsigned int first = t.addTimer(1);
    const unsigned int second = t.addTimer(5);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);

    for (int i = 0; i < 4; ++i) frameOf(t, 250);
    EXPECT_NEAR(t.getTimer(first), 2, 4 * measureSlack);
    EXPECT_NEAR(t.getTimer(second), 6, 4 * measureSlack);

    t.pauseTimer();
    const float pausedAt = t.getTimer(first);
    const float runTime = t.getTotalRunTimer();
    frameOf(t, 250);
    EXPECT_EQ(t.getTimer(first), pausedAt);
    EXPECT_EQ(t.fps, 0);
    EXPECT_EQ(t.delta, 0);
    EXPECT_NEAR(t.getTotalRunTimer(), runTime + 0.25f, measureSlack);
}

TEST(TimeControl, AStalledFrameZeroesTheRateAndLeavesTimersAndFakeFrames) {
    TIME_CONTROL t;
    const unsigned int timer = t.addTimer(0);
    for (int i = 0; i < 5; ++i) frameOf(t, 250);
    ASSERT_EQ(t.fps, 4);
    ASSERT_EQ(t.frameCounter, 1u);
    t.setFakeFps(30, 60);
    const float timerBefore = t.getTimer(timer);
    const float runTimeBefore = t.totalRunTime;

    frameOf(t, 1500);
    EXPECT_EQ(t.fps, 0);
    EXPECT_EQ(t.delta, 0);
    EXPECT_EQ(t.fpsLastSecond, 0u);
    EXPECT_EQ(t.frameCounter, 0u);
    EXPECT_EQ(t.getTimer(timer), timerBefore);
    EXPECT_NEAR(t.totalRunTime, runTimeBefore + 1.5f, measureSlack);
    EXPECT_EQ(t.lastSecondMark, t.totalRunTime);
    EXPECT_EQ(t.fakeFrames, 60u);

    // Exactly one second is a stall too.
    frameOf(t, 1000);
    EXPECT_EQ(t.fakeFrames, 60u);
}

TEST(TimeControl, FakeFpsIsClampedAndLastsAtLeastASecondOfFrames) {
    struct CASE {
        unsigned int frames, fps, expectedFps, expectedFrames;
    };
    const CASE cases[] = {
        {120, 60, 60, 120},
        {10, 5, 20, 20},
        {0, 1000, 300, 300},
        {50, 20, 20, 50},
        {5, 21, 21, 21},
        {400, 299, 299, 400},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << "setFakeFps(" << c.frames << ", " << c.fps << ")");
        TIME_CONTROL t;
        t.setFakeFps(c.frames, c.fps);
        EXPECT_EQ(t.fakeFps, c.expectedFps);
        EXPECT_EQ(t.fakeFrames, c.expectedFrames);
        for (unsigned int frame = 0; frame < c.expectedFrames; ++frame) {
            frameOf(t, 0);
            ASSERT_EQ(t.fps, c.expectedFps) << "frame " << frame;
            ASSERT_FLOAT_EQ(t.delta, 1.0f / c.expectedFps) << "frame " << frame;
        }
        // Back to the measured rate, which has not counted a second yet.
        frameOf(t, 0);
        EXPECT_EQ(t.fps, 0);
        EXPECT_EQ(t.delta, 0);
    }
}

TEST(TimeControl, TimersOutOfRangeReadZeroAndRefuseWrites) {
    TIME_CONTROL t;
    EXPECT_EQ(t.getTimer(0), 0);
    EXPECT_FALSE(t.setTimer(0, 3));
    EXPECT_TRUE(t.lsTimer.empty());

    t.addTimer(1);
    t.addTimer(2);
    EXPECT_TRUE(t.setTimer(1, 9));
    EXPECT_EQ(t.getTimer(1), 9);
    EXPECT_EQ(t.getTimer(0), 1);
    EXPECT_EQ(t.getTimer(2), 0);
    EXPECT_FALSE(t.setTimer(2, 3));
    EXPECT_EQ(t.lsTimer.size(), 2u);

    t.clearAdditionalTimers();
    EXPECT_EQ(t.getTimer(0), 0);
    EXPECT_EQ(t.addTimer(4), 0u);
}

TEST(TimeControl, TimeTextsAreHoursMinutesSeconds) {
    struct CASE {
        float seconds;
        const char* text;
    };
    const CASE cases[] = {
        {3725, "01:02:05"}, {0, "00:00:00"}, {-5, "00:00:00"}, {59.9f, "00:00:59"},
        {3600, "01:00:00"}, {86399, "23:59:59"}, {360000, "100:00:00"},
    };
    for (const CASE& c : cases) EXPECT_STREQ(TIME_CONTROL::getTimeHourMinSecond(c.seconds), c.text) << c.seconds;

    TIME_CONTROL t;
    t.totalRunTime = 3725.5f;
    const char* runTime = t.getTimeRunTimeAsString();
    EXPECT_STREQ(runTime, "01:02:05");
    // Each function has its own buffer.
    TIME_CONTROL::getTimeHourMinSecond(10);
    EXPECT_STREQ(runTime, "01:02:05");
}

TEST(TimeControl, ResumeWhileRunningOnlySetsTheScale) {
    TIME_CONTROL t;
    t.lastTick = millisAgo(500);
    t.lastRealTick = millisAgo(700);
    const timeval tick = t.lastTick, realTick = t.lastRealTick;
    t.resumeTimer();
    EXPECT_EQ(t.timeScale, 1);
    EXPECT_TRUE(sameTime(t.lastTick, tick));
    EXPECT_TRUE(sameTime(t.lastRealTick, realTick));
}

TEST(TimeControl, ResumeAfterPauseDropsThePausedTime) {
    TIME_CONTROL t;
    const unsigned int timer = t.addTimer(0);
    for (int i = 0; i < 4; ++i) frameOf(t, 250);
    t.pauseTimer();
    EXPECT_EQ(t.timeScale, 0);

    // Paused for five seconds, then resumed.
    t.lastTick = t.lastRealTick = millisAgo(5000);
    const float runTime = t.totalRunTime;
    const float timerValue = t.getTimer(timer);
    t.resumeTimer();
    EXPECT_EQ(t.timeScale, 1);
    EXPECT_EQ(t.totalRunTime, runTime);

    // The next frame measures from the resume, not from the pause.
    t.updateFps();
    EXPECT_NEAR(t.totalRunTime, runTime, measureSlack);
    EXPECT_NEAR(t.getTimer(timer), timerValue, measureSlack);
    EXPECT_EQ(t.fps, 4);
}

namespace {

volatile sig_atomic_t alarmsCaught = 0;

void countAlarm(int) { alarmsCaught = alarmsCaught + 1; }

}  // namespace

TEST(TimeControl, MilliSleepSleepsTheWholeTimeThroughSignals) {
    using clock = std::chrono::steady_clock;
    auto start = clock::now();
    TIME_CONTROL::milliSleep(20);
    EXPECT_GE(clock::now() - start, std::chrono::milliseconds(20));

    // A handled signal interrupts nanosleep after 40 ms (nanosleep is never
    // restarted by the kernel). Sleeping the remainder ends at 60 ms;
    // starting the whole sleep again would end at 100 ms.
    struct sigaction action, previous;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = countAlarm;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);
    itimerval alarmIn40ms = {{0, 0}, {0, 40000}};
    ASSERT_EQ(setitimer(ITIMER_REAL, &alarmIn40ms, nullptr), 0);

    start = clock::now();
    TIME_CONTROL::milliSleep(60);
    const auto slept = clock::now() - start;

    const itimerval off = {{0, 0}, {0, 0}};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &previous, nullptr);
    EXPECT_EQ(alarmsCaught, 1);
    EXPECT_GE(slept, std::chrono::milliseconds(60));
    EXPECT_LT(slept, std::chrono::milliseconds(90));
}
