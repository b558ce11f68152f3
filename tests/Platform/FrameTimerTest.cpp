/*
 * Runs the frame timer on a clock set by hand and checks when ticks come due and what step the
 * engine gets. The rig moves the clock to each deadline, advances the timer and then steps the
 * engine, while the recording engine keeps the received steps for the assertions. The tests cover
 * the 1/60 s grid, late ticks, interval changes and stopping. The last test steps the engine
 * directly, without advancing the timer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GameEngine/GameEngine.h"
#include "Platform/Clock.h"
#include "Platform/EngineStep.h"
#include "Platform/FrameTimer.h"

namespace {

// Records the step of every frame instead of running one.
class RecordingEngine : public CGameEngine
{
public:
    // The step arrives with m_timeScale already applied, so the scaled value can be read from the
    // recorded steps.
    bool Update(float dt) override
    {
        steps.push_back(dt);
        return false;
    }
    std::vector<float> steps;
};

// The loop's schedule on a manual clock: each tick comes exactly at its
// deadline, until the time given.
class TimerRig
{
public:
    TimerRig() : timer(clock) {}

    // Ticks until the clock reaches `until`; returns how many ran.
    int RunUntil(double until)
    {
        int ticks = 0;
        // The 1e-12 slack lets a deadline that rounding has pushed just past `until` still count;
        // without it the 60th tick of a second could be missed.
        while (timer.IsRunning() && timer.Deadline() <= until + 1e-12) {
            // The max keeps the clock from going back when the deadline has already passed.
            clock.Set(std::max(clock.Now(), timer.Deadline()));
            Tick();
            ++ticks;
        }
        clock.Set(std::max(clock.Now(), until));
        return ticks;
    }

    // One tick now, if it is due.
    bool TickNow()
    {
        if (!timer.IsDue())
            return false;
        Tick();
        return true;
    }

    // The clock is declared before the timer because the timer is constructed from it, and members
    // are built in this order.
    Platform::ManualClock clock;
    Platform::FrameTimer timer;
    RecordingEngine engine;

private:
    void Tick()
    {
        timer.Advance();
        Platform::StepEngine(timer, &engine);
    }
};

// Rounds to the nearest whole tick, so a time slightly below a grid point passes as well as one
// slightly above.
bool OnGrid(double time, double start, double interval)
{
    const double ticks = (time - start) / interval;
    return std::fabs(ticks - std::round(ticks)) < 1e-6;
}

}  // namespace

TEST(FrameTimer, FirstStepCountsFromTheStart)
{
    TimerRig rig;
    rig.timer.Start();
    EXPECT_DOUBLE_EQ(rig.timer.Deadline(), 1.0 / 60);
    // By 1.5 s ninety deadlines have passed, yet one tick takes the whole 1.5 s.
    rig.clock.Set(1.5);
    ASSERT_TRUE(rig.TickNow());
    ASSERT_EQ(rig.engine.steps.size(), 1u);
    EXPECT_FLOAT_EQ(rig.engine.steps[0], 1.5f);
    EXPECT_FALSE(rig.TickNow()) << "the missed ticks are not made up";
}

TEST(FrameTimer, TicksEverySixtiethGiveThatStep)
{
    TimerRig rig;
    rig.timer.Start();
    EXPECT_EQ(rig.RunUntil(1.0), 60);
    ASSERT_EQ(rig.engine.steps.size(), 60u);
    for (float step : rig.engine.steps)
        EXPECT_NEAR(step, 1.0 / 60, 1e-7);
}

TEST(FrameTimer, TimeScaleMultipliesTheStep)
{
    TimerRig rig;
    rig.engine.m_timeScale = 0.7f;
    rig.timer.Start();
    EXPECT_EQ(rig.RunUntil(0.1), 6);
    // 0.7 / 60 is 0.011667.
    for (float step : rig.engine.steps)
        EXPECT_NEAR(step, 0.011667, 1e-6);
}

TEST(FrameTimer, AJumpGivesOneTickThenTheGrid)
{
    TimerRig rig;
    rig.timer.Start();
    rig.RunUntil(1.0);
    rig.engine.steps.clear();

    // The jump from 1.0 to 1.1 spans six intervals, which arrive as a single step of 0.1.
    rig.clock.Advance(0.1);
    EXPECT_TRUE(rig.TickNow());
    EXPECT_FALSE(rig.TickNow());
    ASSERT_EQ(rig.engine.steps.size(), 1u);
    EXPECT_NEAR(rig.engine.steps[0], 0.1, 1e-6);
    EXPECT_GT(rig.timer.Deadline(), rig.clock.Now());
    EXPECT_TRUE(OnGrid(rig.timer.Deadline(), 0.0, 1.0 / 60)) << rig.timer.Deadline();

    rig.RunUntil(1.2);
    ASSERT_GE(rig.engine.steps.size(), 3u);
    // Entry 0 is the late step of 0.1, so the regular steps start at 1.
    for (size_t i = 1; i < rig.engine.steps.size(); ++i)
        EXPECT_NEAR(rig.engine.steps[i], 1.0 / 60, 1e-6) << i;
}

TEST(FrameTimer, OffGridJumpLandsOnTheNextGridPoint)
{
    TimerRig rig;
    rig.timer.Start();
    rig.clock.Set(0.505);
    ASSERT_TRUE(rig.TickNow());
    // 0.505 lies between the 30th and the 31st sixtieth.
    EXPECT_NEAR(rig.timer.Deadline(), 31.0 / 60, 1e-12);
}

TEST(FrameTimer, ResignAndActivateRestartTheGrid)
{
    TimerRig rig;
    rig.timer.Start();
    rig.RunUntil(10.0);
    rig.engine.steps.clear();

    rig.clock.Set(10.0);
    rig.timer.SetInterval(0.2);
    EXPECT_DOUBLE_EQ(rig.timer.Deadline(), 10.2);
    EXPECT_EQ(rig.RunUntil(10.2), 1);
    ASSERT_EQ(rig.engine.steps.size(), 1u);
    EXPECT_NEAR(rig.engine.steps[0], 0.2, 1e-6);

    // The last 0.2 s tick falls at 11.0, leaving 0.05 s unspent when the interval changes. The
    // next step is 1/60 all the same, so a change also restarts the time being measured.
    rig.RunUntil(11.05);
    rig.engine.steps.clear();
    rig.timer.SetInterval(1.0 / 60);
    EXPECT_EQ(rig.timer.Interval(), 1.0 / 60);
    EXPECT_EQ(rig.RunUntil(11.05 + 1.0 / 60), 1);
    ASSERT_EQ(rig.engine.steps.size(), 1u);
    EXPECT_NEAR(rig.engine.steps[0], 1.0 / 60, 1e-6) << "the step counts from the change";
}

TEST(FrameTimer, StoppedTimerIsNeverDue)
{
    TimerRig rig;
    rig.timer.SetInterval(0.5);
    EXPECT_FALSE(rig.timer.IsRunning()) << "a stopped timer stays stopped";
    rig.clock.Set(3.0);
    EXPECT_FALSE(rig.timer.IsDue());
    rig.timer.Start();
    rig.timer.Stop();
    rig.clock.Set(9.0);
    EXPECT_FALSE(rig.timer.IsDue());
}

TEST(FrameTimer, IntervalsThatAreNotPositiveAreIgnored)
{
    Platform::ManualClock clock;
    Platform::FrameTimer timer(clock);
    // NaN and infinity are tried too: neither could give a usable deadline, so the 1/60 default
    // has to survive them.
    for (double bad : {0.0, -1.0, std::nan(""), double(INFINITY)}) {
        timer.SetInterval(bad);
        EXPECT_EQ(timer.Interval(), 1.0 / 60) << bad;
    }
}

TEST(EngineStep, NoCapOnTheStep)
{
    Platform::ManualClock clock;
    Platform::FrameTimer timer(clock);
    RecordingEngine engine;
    timer.Start();
    clock.Set(30.0);
    EXPECT_FLOAT_EQ(Platform::StepEngine(timer, &engine), 30.0f);
    // The clock stands still here, so no time has passed since the previous step.
    clock.Set(30.0);
    EXPECT_FLOAT_EQ(Platform::StepEngine(timer, &engine), 0.0f) << "the next step counts from the last";
    EXPECT_EQ(engine.steps, (std::vector<float>{30.0f, 0.0f}));
}
