/*
 * Checks what the playing screen does with the events of a level script: missiles, aircraft
 * formations, bosses, announcements, heals and the win. Some tests call the spawning methods
 * directly with scripted random draws, so each position can be worked out by hand. Others add
 * timed lines to the level before entering it and step frames until the lines fall due. Both kinds
 * then look at the world's entity lists, the windows under the root or the events posted. The
 * order of the random draws is part of what is checked, so a change to it in the game breaks the
 * tables here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Game/BonusEntity.h"
#include "Game/BossEntity.h"
#include "Game/JetBossEntity.h"
#include "Game/MissileEntity.h"
#include "Game/SkyfendWorld.h"
#include "Game/Tuning.h"
#include "Game/TypedMessage.h"
#include "GraphicsEngine/TextWindow.h"
#include "support/PlayingWorld.h"

namespace {

// Keeps the list's order, which the tests rely on to match entities with expected slots. The cast
// accepts derived types too, so asking for CBossEntity also returns a CJetBossEntity.
template <typename T>
std::vector<std::shared_ptr<T>> Entities(const std::list<std::shared_ptr<CEntity>>& list)
{
    std::vector<std::shared_ptr<T>> out;
    for (const auto& entity : list)
        if (auto typed = std::dynamic_pointer_cast<T>(entity))
            out.push_back(typed);
    return out;
}

TEST(PlayingEvents, SpawnMissileDrawsStartThenTarget)
{
    struct Row
    {
        bool mirv;
        int difficulty;
        std::vector<int> draws;
        CVector start, target;
    };
    // The draws are start x, start z, target x, target z. The first two have 300 taken off and the
    // last two 20: 350 gives 50, 10 gives -290, 25 gives 5 and 5 gives -15. The other rows take
    // the ends of the ranges, 0 to 599 and 0 to 39.
    const Row rows[] = {
        {false, 0, {350, 10, 25, 5}, CVector(50, 500, -290), CVector(5, 0, -15)},
        {true, 1, {350, 10, 25, 5}, CVector(50, 500, -290), CVector(5, 0, -15)},
        {false, 0, {0, 599, 0, 39}, CVector(-300, 500, 299), CVector(-20, 0, 19)},
        {true, 0, {599, 0, 39, 0}, CVector(299, 500, -300), CVector(19, 0, -20)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.mirv << " " << row.difficulty << " " << row.draws[0]);
        test::PlayingWorld play;
        play.Enter();
        play.Game().m_difficulty = row.difficulty;
        play.m_world.m_random.ResetCalls();
        // Scripted after Enter, so that entering the mission cannot use up a draw. Nothing left
        // pending shows that the spawn took all four.
        play.m_world.m_random.Script(row.draws);
        play.Screen().SpawnMissile(row.mirv);
        EXPECT_EQ(play.m_world.m_random.Pending(), 0u);
        auto missiles = Entities<CMissileEntity>(play.World().m_missiles);
        ASSERT_EQ(missiles.size(), 1u);
        const CMissileEntity& missile = *missiles[0];
        EXPECT_EQ(missile.m_name, "Missile");
        EXPECT_EQ(missile.m_mirv, row.mirv);
        EXPECT_EQ(missile.m_icbm, !row.mirv);
        EXPECT_FALSE(missile.m_isbomb);
        EXPECT_EQ(missile.m_pos.m_x, row.start.m_x);
        EXPECT_EQ(missile.m_pos.m_y, row.start.m_y);
        EXPECT_EQ(missile.m_pos.m_z, row.start.m_z);
        EXPECT_EQ(missile.m_target.m_x, row.target.m_x);
        EXPECT_EQ(missile.m_target.m_y, 0);
        EXPECT_EQ(missile.m_target.m_z, row.target.m_z);
        EXPECT_NEAR(missile.m_vel.GetMagnitude(), MISSILE_SPEED[row.difficulty], 1e-3);
        // The velocity is the unit vector from start to target times the speed for the difficulty.
        // In the first row the vector before scaling is (-45, -500, 275), so the missile mostly
        // falls.
        CVector heading = row.target - row.start;
        heading.Normalize();
        EXPECT_NEAR(missile.m_vel.m_x, heading.m_x * MISSILE_SPEED[row.difficulty], 1e-3);
        EXPECT_NEAR(missile.m_vel.m_z, heading.m_z * MISSILE_SPEED[row.difficulty], 1e-3);
        EXPECT_EQ(missile.m_scoreValue, ICBM_SCORE[row.difficulty]) << "a scripted MIRV scores as an ICBM";
    }
}

// One aircraft's place in the formation: degrees around the gun, and distance from the vertical
// axis above it.
struct Expected
{
    int angle;
    float radius;
};

TEST(PlayingEvents, SpawnBonusPlacesTheFormation)
{
    struct Row
    {
        const char* name;
        bool bomber;
        int count;
        int difficulty;
        int veerDraw;
        int angleDraw;
        std::vector<Expected> slots;
    };
    // The leader sits at the drawn angle at 750, its wingmen 5 degrees to either side at 800.
    // Angles wrap: 357 + 5 becomes 2, 3 - 5 becomes 358, and a draw of 810 becomes 90.
    const Row rows[] = {
        {"squadron at 357", false, 3, 0, 4, 357, {{357, 750}, {2, 800}, {352, 800}}},
        {"squadron at 3", false, 3, 1, 7, 3, {{3, 750}, {8, 800}, {358, 800}}},
        {"bomber at 180", true, 1, 0, 1, 180, {{180, 750}}},
        {"hard bomber", true, 1, 1, 2, 720 + 90, {{90, 750}}},
        {"fighter", false, 1, 0, 3, 0, {{0, 750}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::PlayingWorld play;
        play.Enter();
        play.Game().m_difficulty = row.difficulty;
        play.m_world.m_random.ResetCalls();
        // One draw for the veer and one for the angle, whatever the number of aircraft.
        play.m_world.m_random.Script({row.veerDraw, row.angleDraw});
        play.Screen().SpawnBonus(row.bomber, row.count);
        EXPECT_EQ(play.m_world.m_random.Pending(), 0u);
        auto aircraft = Entities<CBonusEntity>(play.World().m_bonuses);
        // The counts must agree before the loop, which indexes both lists, and before the first
        // aircraft is read.
        ASSERT_EQ(aircraft.size(), row.slots.size());
        const int d = row.difficulty;
        const CVector velocity = aircraft[0]->m_vel;
        for (size_t i = 0; i < aircraft.size(); ++i) {
            SCOPED_TRACE(i);
            const CBonusEntity& plane = *aircraft[i];
            // These rounded constants have to match the game's: an angle of 90 gives 1.5675 - 3.13
            // = -1.5625 radians. Exact values of pi would shift every expected position.
            const float radians = static_cast<float>(row.slots[i].angle) / 360.0f * 6.27f - 3.13f;
            const float x = static_cast<float>(std::sin(static_cast<double>(radians)) * row.slots[i].radius);
            const float z = static_cast<float>(std::cos(static_cast<double>(radians)) * row.slots[i].radius);
            EXPECT_EQ(plane.m_name, "Bonus");
            EXPECT_FLOAT_EQ(plane.m_pos.m_x, x);
            EXPECT_FLOAT_EQ(plane.m_pos.m_z, z);
            EXPECT_EQ(plane.m_pos.m_y, row.bomber ? 450 : 500);
            EXPECT_EQ(plane.m_model, row.bomber ? "b-52.dae" : "f-22.dae");
            EXPECT_EQ(plane.m_modelScale.m_x, row.bomber ? 2 : 3);
            EXPECT_EQ(plane.m_size.m_x, row.bomber ? 10 : 7);
            EXPECT_EQ(plane.m_scoreValue, row.bomber ? BOMBER_SCORE[d] : JET_SCORE[d]);
            EXPECT_EQ(plane.m_maxHitPoints, row.bomber ? BOMBER_HITPOINTS[d] : JET_HITPOINTS[d]);
            EXPECT_EQ(plane.m_hitPoints, plane.m_maxHitPoints);
            EXPECT_EQ(plane.m_hitPoints2, row.bomber ? BOMBER_HITPOINTS2[d] : JET_HITPOINTS2[d]);
            EXPECT_EQ(plane.m_armedBombs, row.bomber);
            EXPECT_EQ(plane.m_armedMissile, !row.bomber);
            EXPECT_FALSE(plane.m_missileIsMirv);
            if (row.bomber) {
                EXPECT_EQ(plane.m_bombRate, BOMB_RATE[d]);
            }
            // An even draw veers one way and an odd one the other: 4 gives true, 7 gives false.
            // The whole formation shares the draw.
            EXPECT_EQ(plane.m_veerDir, row.veerDraw % 2 == 0);
            EXPECT_EQ(plane.m_veerTimer, 2.0f);
            EXPECT_EQ(plane.m_vel.m_x, velocity.m_x) << "one velocity for the formation";
            EXPECT_EQ(plane.m_vel.m_z, velocity.m_z);
        }
        const float speed = row.bomber ? BOMBER_SPEED[d] : JET_SPEED[d];
        EXPECT_NEAR(velocity.GetMagnitude(), speed, 1e-3);
        EXPECT_EQ(velocity.m_y, 0) << "level flight";
        // A negative dot product of position and velocity means the aircraft is closing in. At
        // angle 0 it starts near z = -750, so its z velocity has to be positive.
        EXPECT_LT(velocity.m_x * aircraft[0]->m_pos.m_x + velocity.m_z * aircraft[0]->m_pos.m_z, 0)
            << "towards the axis above the gun";
    }
}

TEST(PlayingEvents, ABomberAt180SitsOffTheAxis)
{
    test::PlayingWorld play;
    play.Enter();
    play.m_world.m_random.Script({0, 180});
    play.Screen().SpawnBonus(true, 1);
    auto aircraft = Entities<CBonusEntity>(play.World().m_bonuses);
    ASSERT_EQ(aircraft.size(), 1u);
    // Half of 6.27 less 3.13 leaves 0.005 radians, and 0.005 * 750 = 3.75; with 2 pi and pi the
    // result would be 0.
    EXPECT_NEAR(aircraft[0]->m_pos.m_x, 3.75f, 0.01f) << "6.27 and 3.13, not 2 pi and pi";
}

// Builds a script line field by field: the time it first falls due, how many more times it fires,
// and the seconds between firings.
CLevelEvent Line(kLevelEvent type, float time, int repeats, float delay, const std::string& text = "")
{
    CLevelEvent event;
    event.m_type = type;
    event.m_time = time;
    event.m_repeats = repeats;
    event.m_delay = delay;
    event.m_text = text;
    return event;
}

// Counts the typed messages now under the root; other windows fail the cast and add 0.
int Messages(test::PlayingWorld& play)
{
    int count = 0;
    for (const auto& child : play.Root().m_children)
        count += dynamic_cast<CTypedMessage*>(child.get()) != nullptr;
    return count;
}

TEST(PlayingEvents, AnAnnouncementRepeatsItsDelayLater)
{
    test::PlayingWorld play;
    // At 60 frames a second, 0.51 s falls between frame 30 (0.5 s) and frame 31 (0.517 s), so
    // rounding in the summed time cannot move the line to another frame.
    play.AddEvent(1, Line(kAnnounceString, 0.51f, 1, 3.0f, "HELLO\nWORLD"));
    play.Enter();
    play.Frames(30);
    EXPECT_EQ(Messages(play), 0);
    play.Frame();
    ASSERT_EQ(Messages(play), 1);
    // Holding the first message keeps its address from being reused, so the later search for it
    // cannot mistake the repeat for it.
    std::shared_ptr<CTypedMessage> first;
    for (const auto& child : play.Root().m_children)
        if (auto message = std::dynamic_pointer_cast<CTypedMessage>(child))
            first = message;
    EXPECT_EQ(first->m_text, "HELLO\nWORLD");
    EXPECT_EQ(first->m_duration, 3.0f);
    const CRectangle& bounds = first->m_textWindow->m_bounds;
    EXPECT_EQ(bounds.m_x, 30);
    EXPECT_EQ(bounds.m_y, 320);
    EXPECT_EQ(bounds.m_width, 260);
    EXPECT_EQ(bounds.m_height, 120);
    play.Frames(175);
    EXPECT_EQ(Messages(play), 1);
    // By now 216 frames or 3.6 s have passed, and the repeat was due at 0.51 + 3 = 3.51 s. One
    // message is also what was there before, so the search for the first one is what proves the
    // change.
    play.Frames(10);
    EXPECT_EQ(Messages(play), 1) << "the first has gone and the repeat has come";
    EXPECT_EQ(std::count(play.Root().m_children.begin(), play.Root().m_children.end(), first), 0);
    // This reaches about 6.9 s. The repeat has ended by then, and a second repeat, due at 6.51 s,
    // would still be showing.
    play.Frames(200);
    EXPECT_EQ(Messages(play), 0) << "one repeat only";
}

// Stands in as an event subscriber and counts the calls, whatever their arguments.
struct Counter
{
    void On(const std::string&, int, int, void*) { ++count; }
    int count = 0;
};

TEST(PlayingEvents, HealPlayerRepeatsAndHealsNothing)
{
    test::PlayingWorld play;
    play.AddEvent(1, Line(kHealPlayer, 0.1f, 2, 0.5f));
    play.Enter();
    Counter posts;
    play.Level(1).Subscribe("HealPlayer", MakeDelegate<&Counter::On>(&posts));
    // Below the 3 lives a mission starts with, so a heal would have room to show.
    play.Game().m_lives = 2;
    play.Frames(120);
    // Two repeats make three posts, at 0.1, 0.6 and 1.1 s, all inside the 2 s stepped.
    EXPECT_EQ(posts.count, 3);
    EXPECT_EQ(play.Game().m_lives, 2);
    // The subscription points at the local counter, which is destroyed before the world, so it is
    // taken back first.
    play.Level(1).Unsubscribe("HealPlayer", MakeDelegate<&Counter::On>(&posts));
}

TEST(PlayingEvents, WinFiresOnceAndStopsTheLevel)
{
    test::PlayingWorld play;
    // The three repeats would fall at 1.0, 1.5 and 2.0 s, well within the 4 s stepped, so a count
    // of one shows that they were dropped.
    play.AddEvent(1, Line(kWin, 0.5f, 3, 0.5f));
    play.AddEvent(1, Line(kSpawnICBM, 0.5f, 0, 0.0f));
    play.AddEvent(1, Line(kSpawnICBM, 2.0f, 0, 0.0f));
    play.Enter();
    Counter wins;
    play.Level(1).Subscribe("Win", MakeDelegate<&Counter::On>(&wins));
    play.Frames(240);
    EXPECT_EQ(wins.count, 1);
    EXPECT_TRUE(play.Screen().m_winEvent);
    EXPECT_EQ(play.World().m_missiles.size(), 1u) << "the line due in the same update fires, the later one never";
    play.Level(1).Unsubscribe("Win", MakeDelegate<&Counter::On>(&wins));
}

TEST(PlayingEvents, BossesJoinTheWorldWaiting)
{
    test::PlayingWorld play;
    play.Enter();
    CLevelEvent boss = Line(kSpawnBoss, 0.1f, 0, 0.0f);
    CLevelEvent jet = Line(kSpawnJetBoss, 0.1f, 0, 0.0f);
    // The handlers are called directly with the line passed by address, as the level passes it, so
    // no frame runs and the bosses are seen just as they were created.
    play.Screen().OnSpawnBoss("", 0, 0, &boss);
    play.Screen().OnSpawnJetBoss("", 0, 0, &jet);
    auto bosses = Entities<CBossEntity>(play.World().m_bosses);
    ASSERT_EQ(bosses.size(), 2u);
    EXPECT_FALSE(std::dynamic_pointer_cast<CJetBossEntity>(bosses[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<CJetBossEntity>(bosses[1]));
    for (const auto& boss : bosses) {
        EXPECT_GT(boss->m_respawnTimer, 0.0f) << "waiting for its first pass";
        EXPECT_FALSE(boss->m_dying);
    }
}

TEST(PlayingEvents, EveryKindOfLineSpawnsItsEnemies)
{
    test::PlayingWorld play;
    for (kLevelEvent type :
         {kSpawnICBM, kSpawnMirv, kSpawnBomber, kSpawnFighter, kSpawnSquadron, kSpawnBoss, kSpawnJetBoss})
        play.AddEvent(1, Line(type, 0.1f, 0, 0.0f));
    play.Enter();
    // Seven frames make about 0.117 s, just past the 0.1 s at which all the lines fall due.
    play.Frames(7);
    EXPECT_EQ(play.World().m_missiles.size(), 2u);
    // One bomber, one fighter and a squadron of three.
    EXPECT_EQ(play.World().m_bonuses.size(), 5u);
    auto bosses = Entities<CBossEntity>(play.World().m_bosses);
    ASSERT_EQ(bosses.size(), 2u);
    // The jet boss comes second because its line was added after the plain boss's.
    EXPECT_TRUE(std::dynamic_pointer_cast<CJetBossEntity>(bosses[1]));
    for (const auto& boss : bosses)
        EXPECT_GT(boss->m_respawnTimer, 0.0f) << "still waiting for its first pass";
}

}  // namespace
