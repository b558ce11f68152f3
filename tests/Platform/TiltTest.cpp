/*
 * Follows tilt from its sources to the engine. The tilt source picks between a driver's override,
 * the controller's accelerometer, and keys plus stick; the accelerometer samples it at fixed
 * intervals and hands due readings to its delegate; the application delegate smooths them and
 * passes them to the running engine. Most tests take one of these stages alone on a manual clock,
 * and the last one joins them through the shell.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "Game/Classes/SkyfendAppDelegate.h"
#include "Game/SkyfendGameEngine.h"
#include "Platform/Accelerometer.h"
#include "Platform/Clock.h"
#include "Platform/Shell.h"
#include "Platform/TiltSource.h"
#include "support/TestSupport.h"

namespace {

// Readings numbered in the order they were taken.
struct CountingSource
{
    // Doubles as the x value of the newest reading, so values show their order and the count shows
    // how often the source was asked.
    int taken = 0;
    Platform::Acceleration operator()() { return {double(++taken), 0.0, 0.0}; }
};

// The z that completes a vector of length 1, negative because flat reads -1: x = 0.5 gives -0.866.
// The max keeps a rounding error from putting a negative number under the root.
double Z(double x, double y) { return -std::sqrt(std::max(0.0, 1.0 - x * x - y * y)); }

}  // namespace

TEST(Accelerometer, ReadingsArriveInTheirFrames)
{
    Platform::ManualClock clock;
    CountingSource source;
    // The lambda refers to the source instead of handing over a copy, so `taken` can be read from
    // the test.
    Platform::Accelerometer accelerometer(clock, [&] { return source(); });
    accelerometer.setUpdateInterval(0.025);
    std::vector<int> perFrame;
    int received = 0;
    accelerometer.setDelegate([&](const Platform::Acceleration&) { ++received; });
    // Frames every 1/60 s: readings at 0.025, 0.05, 0.075, 0.1 fall in
    // frames 2, 3, 5 and 6 (0.05 equals the third frame's time).
    for (int frame = 1; frame <= 6; ++frame) {
        clock.Set(frame / 60.0);
        perFrame.push_back(accelerometer.DeliverDue());
    }
    EXPECT_EQ(perFrame, (std::vector<int>{0, 1, 1, 0, 1, 1}));
    EXPECT_EQ(received, 4);
}

TEST(Accelerometer, AStallDeliversFortyThenSkipsAhead)
{
    Platform::ManualClock clock;
    CountingSource source;
    Platform::Accelerometer accelerometer(clock, [&] { return source(); });
    std::vector<double> values;
    accelerometer.setDelegate([&](const Platform::Acceleration& a) { values.push_back(a.x); });
    // At the default 0.025 s, 80 readings are due by 2.0101. Forty are delivered, the rest are
    // dropped, and the next falls on the 81st interval, at 2.025.
    clock.Set(2.0101);
    EXPECT_EQ(accelerometer.DeliverDue(), Platform::Accelerometer::kMaxPerPump);
    EXPECT_EQ(values.size(), 40u);
    EXPECT_NEAR(accelerometer.NextDue(), 2.025, 1e-9);
    // The dropped readings do not come on the next call either.
    EXPECT_EQ(accelerometer.DeliverDue(), 0);
    clock.Set(2.025);
    EXPECT_EQ(accelerometer.DeliverDue(), 1);
}

TEST(Accelerometer, NothingWithoutADelegate)
{
    Platform::ManualClock clock;
    CountingSource source;
    Platform::Accelerometer accelerometer(clock, [&] { return source(); });
    clock.Set(1.0);
    EXPECT_EQ(accelerometer.DeliverDue(), 0);
    // Without a delegate the source is not even asked.
    EXPECT_EQ(source.taken, 0);
    accelerometer.setDelegate([](const Platform::Acceleration&) {});
    EXPECT_NEAR(accelerometer.NextDue(), 1.025, 1e-12) << "readings start one interval after the delegate";
    // An empty delegate turns the readings off again.
    accelerometer.setDelegate({});
    clock.Set(5.0);
    EXPECT_EQ(accelerometer.DeliverDue(), 0);
}

TEST(TiltSource, AtRestReadsFlat)
{
    Platform::TiltSource tilt;
    const Platform::Acceleration a = tilt.Read();
    EXPECT_EQ(a.x, 0.0);
    EXPECT_EQ(a.y, 0.0);
    EXPECT_EQ(a.z, -1.0);
}

// Each reading moves 0.05 towards the aim, so the ninth stands at 0.45 and the tenth at 0.5.
TEST(TiltSource, KeysReachHalfInTenReadingsAndReturn)
{
    struct Row
    {
        SDL_Scancode key;
        double x, y;
    } rows[] = {
        {SDL_SCANCODE_RIGHT, 0.5, 0.0}, {SDL_SCANCODE_D, 0.5, 0.0},  {SDL_SCANCODE_LEFT, -0.5, 0.0},
        {SDL_SCANCODE_A, -0.5, 0.0},    {SDL_SCANCODE_UP, 0.0, 0.5}, {SDL_SCANCODE_W, 0.0, 0.5},
        {SDL_SCANCODE_DOWN, 0.0, -0.5}, {SDL_SCANCODE_S, 0.0, -0.5},
    };
    for (const Row& row : rows) {
        Platform::TiltSource tilt;
        ASSERT_TRUE(tilt.SetKey(row.key, true));
        Platform::Acceleration a;
        for (int i = 1; i <= 9; ++i)
            a = tilt.Read();
        EXPECT_NEAR(a.x, row.x * 0.9, 1e-9) << row.key;
        EXPECT_NEAR(a.y, row.y * 0.9, 1e-9) << row.key;
        a = tilt.Read();
        // The comparison is exact: the last move has to land on the aim itself, without the
        // rounding error of ten added steps.
        EXPECT_EQ(a.x, row.x) << row.key;
        EXPECT_EQ(a.y, row.y) << row.key;
        EXPECT_DOUBLE_EQ(a.z, Z(row.x, row.y)) << row.key;
        a = tilt.Read();
        EXPECT_EQ(a.x, row.x) << "held: stays at the aim";

        tilt.SetKey(row.key, false);
        for (int i = 0; i < 10; ++i)
            a = tilt.Read();
        EXPECT_EQ(a.x, 0.0) << row.key;
        EXPECT_EQ(a.y, 0.0) << row.key;
        EXPECT_EQ(a.z, -1.0) << row.key;
    }
}

TEST(TiltSource, OppositeKeysCancelAndOthersDoNotTilt)
{
    Platform::TiltSource tilt;
    EXPECT_FALSE(tilt.SetKey(SDL_SCANCODE_SPACE, true));
    tilt.SetKey(SDL_SCANCODE_LEFT, true);
    tilt.SetKey(SDL_SCANCODE_RIGHT, true);
    // With both held the aim is 0, so a reading does not move.
    EXPECT_EQ(tilt.Read().x, 0.0);
    // Both keys of one direction: releasing one keeps the aim.
    tilt.SetKey(SDL_SCANCODE_LEFT, false);
    // D goes down before the right arrow goes up, so one key for that direction is held throughout
    // and the next reading takes a first step of 0.05.
    tilt.SetKey(SDL_SCANCODE_D, true);
    tilt.SetKey(SDL_SCANCODE_RIGHT, false);
    EXPECT_NEAR(tilt.Read().x, 0.05, 1e-12);
}

TEST(TiltSource, StickAddsBeyondItsDeadZone)
{
    Platform::ControllerSample sample;
    Platform::TiltSource tilt;
    // The sample is read anew through the reference, so changes below take effect at the next
    // reading.
    tilt.SetControllerRead([&] { return std::optional<Platform::ControllerSample>(sample); });
    sample.stickX = 0.14;
    sample.stickY = -0.14;
    EXPECT_EQ(tilt.Read().x, 0.0) << "inside the dead zone";
    // Outside the dead zone the whole deflection is halved and nothing is subtracted first;
    // otherwise 0.2 would not give 0.1.
    sample.stickX = 0.2;   // aims at 0.1
    sample.stickY = -1.0;  // pushed up: aims at +0.5
    Platform::Acceleration a;
    for (int i = 0; i < 10; ++i)
        a = tilt.Read();
    EXPECT_NEAR(a.x, 0.1, 1e-12);
    EXPECT_NEAR(a.y, 0.5, 1e-12);
    tilt.SetKey(SDL_SCANCODE_RIGHT, true);
    // Going from 0.1 to 0.6 takes ten readings; the other ten show that it stays there.
    for (int i = 0; i < 20; ++i)
        a = tilt.Read();
    EXPECT_NEAR(a.x, 0.6, 1e-12) << "keys and stick add up";
}

TEST(TiltSource, ControllerAccelerometerWinsOverKeys)
{
    Platform::ControllerSample sample;
    sample.hasAccel = true;
    // The controller's axes are divided by gravity and rearranged: its y becomes -z, its x becomes
    // -x and its z becomes y. The results apply at once, without the 0.05 steps used for keys.
    sample.accelY = SDL_STANDARD_GRAVITY;  // lying flat
    Platform::TiltSource tilt;
    tilt.SetControllerRead([&] { return std::optional<Platform::ControllerSample>(sample); });
    tilt.SetKey(SDL_SCANCODE_RIGHT, true);
    Platform::Acceleration a = tilt.Read();
    EXPECT_DOUBLE_EQ(a.x, 0.0);
    EXPECT_DOUBLE_EQ(a.y, 0.0);
    EXPECT_DOUBLE_EQ(a.z, -1.0);
    sample.accelX = SDL_STANDARD_GRAVITY * 0.5;
    sample.accelZ = SDL_STANDARD_GRAVITY * 0.25;
    a = tilt.Read();
    EXPECT_DOUBLE_EQ(a.x, -0.5);
    EXPECT_DOUBLE_EQ(a.y, 0.25);
}

TEST(TiltSource, DriverReadingWinsOverEverything)
{
    Platform::ControllerSample sample;
    sample.hasAccel = true;
    Platform::TiltSource tilt;
    tilt.SetControllerRead([&] { return std::optional<Platform::ControllerSample>(sample); });
    // This vector is not of length 1, which shows that an override is returned as given, with z
    // not recalculated.
    tilt.SetOverride({0.25, -0.5, -0.75});
    const Platform::Acceleration a = tilt.Read();
    EXPECT_EQ(a.x, 0.25);
    EXPECT_EQ(a.y, -0.5);
    EXPECT_EQ(a.z, -0.75);
}

TEST(AccelerometerFilter, TenPercentNewNinetyPercentOld)
{
    Platform::ManualClock clock;
    Platform::Shell shell(clock);
    SkyfendAppDelegate app(shell);
    CGameEngine engine;
    // The delegate finds the engine through this global, so it has to be set before the first
    // reading.
    test::ScopedGlobal<CGameEngine*> running(g_pGameEngine, &engine);
    // Each value is a tenth of the input plus nine tenths of the last: 0.1, then 0.1 + 0.09 =
    // 0.19, then 0.1 + 0.171 = 0.271.
    const double expected[] = {0.1, 0.19, 0.271};
    for (double want : expected) {
        app.accelerometerDidAccelerate({1.0, 0.0, -1.0});
        EXPECT_NEAR(app.accel[0], want, 1e-15);
        EXPECT_NEAR(app.accel[2], -want, 1e-15);
        EXPECT_EQ(app.accel[1], 0.0);
        // The engine's m_rawAccel receives the smoothed value, narrowed to float.
        EXPECT_EQ(engine.m_rawAccel.m_x, static_cast<float>(app.accel[0]));
        EXPECT_EQ(engine.m_rawAccel.m_z, static_cast<float>(app.accel[2]));
    }
}

TEST(AccelerometerFilter, ShellReadingsReachTheEngineThroughTheFilter)
{
    Platform::ManualClock clock;
    Platform::Shell shell(clock);
    SkyfendAppDelegate app(shell);
    CGameEngine engine;
    test::ScopedGlobal<CGameEngine*> running(g_pGameEngine, &engine);
    shell.Tilt().SetOverride({1.0, 0.0, 0.0});
    shell.SharedAccelerometer().setDelegate(
        [&](const Platform::Acceleration& a) { app.accelerometerDidAccelerate(a); });
    // Two readings are due by 0.05, at 0.025 and 0.05, and the filter runs for each of them: hence
    // 0.19 and not 0.1.
    clock.Set(0.05);
    shell.DeliverReadings();
    EXPECT_NEAR(app.accel[0], 0.19, 1e-15);
    EXPECT_FLOAT_EQ(engine.m_rawAccel.m_x, 0.19f);
}
