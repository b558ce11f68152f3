/*
 * Drives a level's clock by hand and checks when its events fire. Init fills a queue from the
 * script's events, Update advances the clock and fires what has become due, and a Listener
 * subscribed to the level records each firing. A repeat is scheduled only after the handler
 * acknowledges the event through OnProcessedEvent, so the tests choose whether the Listener does
 * so.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Level.h"

namespace {
// Records every firing with the level clock; optionally acknowledges.
class Listener
{
public:
    // The level keeps delegates to this object, so it must stay at the same address while the
    // level is updated. Event types outside these four names are not recorded.
    Listener(CLevel& level, bool acknowledge) : m_level(level), m_acknowledge(acknowledge)
    {
        for (const char* name : {"SpawnICBM", "SpawnBomber", "AnnounceString", "Win"})
            level.Subscribe(name, MakeDelegate<&Listener::OnEvent>(this));
    }

    void OnEvent(const std::string&, int, int, void* data)
    {
        auto* event = static_cast<CLevelEvent*>(data);
        // Stores the level's clock at the firing, not the event's own time, so lateness can be
        // measured.
        fired.push_back({event->m_type, m_level.m_time, event->m_text});
        if (queueEarlier) {
            // Cleared before queueing, because the early event comes back through this handler and
            // would otherwise queue another without end.
            queueEarlier = false;
            CLevelEvent early;
            early.m_time = -100.0f;
            early.m_text = "early";
            m_level.QueueLevelEvent(early);
        }
        if (m_acknowledge)
            m_level.OnProcessedEvent(*event);
    }

    struct Firing { kLevelEvent type; float clock; std::string text; };
    std::vector<Firing> fired;
    bool queueEarlier = false;

private:
    CLevel& m_level;
    bool m_acknowledge;
};

CLevelEvent Event(kLevelEvent type, float time, int repeats = 0, float delay = 0.0f, const char* text = "")
{
    CLevelEvent e;
    e.m_type = type;
    e.m_time = time;
    e.m_repeats = repeats;
    e.m_delay = delay;
    e.m_text = text;
    return e;
}
}  // namespace

TEST(Level, EqualTimesFireInFileOrderAndTimeZeroNeedsAStep)
{
    CLevel level;
    level.AddLevelEvent(Event(kSpawnICBM, 0, 0, 0, "first"));
    level.AddLevelEvent(Event(kSpawnBomber, 0, 0, 0, "second"));
    level.AddLevelEvent(Event(kSpawnICBM, 0, 0, 0, "third"));
    Listener listener(level, false);
    level.Init(0);
    // The clock is 0 and so is the event time. An event fires once the clock is past its time, not
    // when they are equal.
    level.Update(0.0f);
    EXPECT_TRUE(listener.fired.empty());
    level.Update(1.0f / 60);
    ASSERT_EQ(listener.fired.size(), 3u);
    EXPECT_EQ(listener.fired[0].text, "first");
    EXPECT_EQ(listener.fired[1].text, "second");
    EXPECT_EQ(listener.fired[2].text, "third");
}

TEST(Level, RepeatsLandWithinOneStepOfTheirTime)
{
    for (float dt : {1.0f / 60, 1.0f / 64}) {
        CLevel level;
        level.AddLevelEvent(Event(kSpawnBomber, 10, 2, 5));
        Listener listener(level, true);
        level.Init(0);
        // Makes 2560 steps, which is 40 s at 1/64 and about 42.7 s at 1/60, well past the last
        // firing near 20 s.
        for (int frame = 0; frame < 40 * 64; ++frame)
            level.Update(dt);
        ASSERT_EQ(listener.fired.size(), 3u) << dt;
        for (int k = 0; k < 3; ++k) {
            EXPECT_GT(listener.fired[k].clock, 10 + 5 * k) << dt << " firing " << k;
            // A repeat is timed from the clock at the previous firing, so each one may add a step
            // of lateness. The third (k = 2) must fall after 20 and by 20 + 3 × dt; 1e-4 allows
            // for float rounding.
            EXPECT_LE(listener.fired[k].clock, 10 + 5 * k + (k + 1) * dt + 1e-4f) << dt << " firing " << k;
        }
    }
}

// After the firing at 1.5 the repeat is due at 1.5 too. The clock isn't past that yet, so it waits
// for the next step, and a zero delay can't loop within one Update.
TEST(Level, ZeroDelayRepeatFiresNextFrame)
{
    CLevel level;
    level.AddLevelEvent(Event(kSpawnICBM, 1, 1, 0));
    Listener listener(level, true);
    level.Init(0);
    level.Update(1.5f);
    EXPECT_EQ(listener.fired.size(), 1u);
    level.Update(0.01f);
    EXPECT_EQ(listener.fired.size(), 2u);
}

// Ten seconds would be enough for the firing at 1 and its five repeats, one second apart. Without
// an acknowledgement none of them is scheduled.
TEST(Level, UnacknowledgedEventFiresOnce)
{
    CLevel level;
    level.AddLevelEvent(Event(kWin, 1, 5, 1));
    Listener listener(level, false);
    level.Init(0);
    for (int i = 0; i < 100; ++i)
        level.Update(0.1f);
    EXPECT_EQ(listener.fired.size(), 1u);
}

TEST(Level, InitRestoresTheScriptAndDeInitStops)
{
    CLevel level;
    level.AddLevelEvent(Event(kSpawnICBM, 1));
    Listener listener(level, false);
    level.Init(0);
    level.Update(2.0f);
    EXPECT_EQ(listener.fired.size(), 1u);
    // Firing empties the queue but leaves the script's own events, from which the next Init
    // refills it.
    EXPECT_TRUE(level.m_eventQueue.empty());
    EXPECT_EQ(level.m_levelEvents.size(), 1u);

    level.Init(0);
    EXPECT_EQ(level.m_eventQueue.size(), 1u);
    level.DeInit();
    // After DeInit even a long step fires nothing and leaves the clock at 0.
    level.Update(5.0f);
    EXPECT_EQ(listener.fired.size(), 1u);
    EXPECT_EQ(level.m_time, 0.0f);
}

// The handler inserts an entry at time -100, ahead of the one being fired. Update must then erase
// the scripted entry and not whichever is now first, or the scripted one would fire twice and the
// early one be lost.
TEST(Level, HandlerQueueingAnEarlierEventErasesTheRightEntry)
{
    CLevel level;
    level.AddLevelEvent(Event(kSpawnICBM, 1, 0, 0, "scripted"));
    Listener listener(level, false);
    listener.queueEarlier = true;
    level.Init(0);
    level.Update(2.0f);
    // The scripted event fired once, then the early one queued by its handler.
    ASSERT_EQ(listener.fired.size(), 2u);
    EXPECT_EQ(listener.fired[0].text, "scripted");
    EXPECT_EQ(listener.fired[1].text, "early");
    EXPECT_TRUE(level.m_eventQueue.empty());
}

// One step takes the clock from 0 to 2, past both events. The win at 1 must not cut the step short
// before the spawn at 1.5.
TEST(Level, EventsAlreadyDueStillFireAfterWin)
{
    CLevel level;
    level.AddLevelEvent(Event(kWin, 1));
    level.AddLevelEvent(Event(kSpawnICBM, 1.5f));
    Listener listener(level, false);
    level.Init(0);
    level.Update(2.0f);
    EXPECT_EQ(listener.fired.size(), 2u);
}
