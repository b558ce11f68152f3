/*
 * Checks the bomber boss and the jet boss through their cycle: a hidden wait, a pass over the gun,
 * hiding again, and the two stages of hits that end in a dive and destruction. The helpers run
 * frames until the boss hides or shows itself, or shoot until it dives, so tests can start from a
 * chosen phase. Bosses are held through weak pointers, and strong ones are released before a frame
 * that may destroy the boss. Scripted draws fix the bearing of each pass.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Collision/CollisionWorld.h"
#include "Game/BossEntity.h"
#include "Game/JetBossEntity.h"
#include "Game/MissileEntity.h"
#include "Game/TrailEntity.h"
#include "Game/Tuning.h"
#include "GraphicsEngine/QuadNode.h"
#include "GraphicsEngine/SceneNode.h"
#include "support/Aircraft.h"

namespace {

using test::ExpectNear;
using test::Horizontal;
using test::Unit;

constexpr float kDt = 1.0f / 60.0f;

// The boss must still exist, because the locked pointer is used without a check.
bool Hidden(const std::weak_ptr<CBossEntity>& boss) { return boss.lock()->GetNode()->m_hidden; }

// The world's updates until the boss hides or is visible again; how many.
int FramesUntilHidden(const std::weak_ptr<CBossEntity>& boss, bool hidden, float dt, int limit)
{
    // The result is 0 if the boss is already in the wanted state and equals the limit if it does
    // not get there, so callers check the state themselves afterwards.
    int frames = 0;
    while (Hidden(boss) != hidden && frames < limit) {
        test::Frames(1, dt);
        ++frames;
    }
    return frames;
}

// Shoots the boss (wherever it is) until it dives.
void ShootIntoDive(const std::weak_ptr<CBossEntity>& boss)
{
    // The position is read anew for each shot, so the helper also works after the boss has moved.
    // The cap of 100 lies above the 60 hits of the toughest row and ends the loop if shots stop
    // counting.
    for (int shots = 0; !boss.lock()->IsDying(); ++shots) {
        ASSERT_LT(shots, 100);
        ASSERT_EQ(test::ShootAt(boss.lock()->m_pos), 1);
    }
}

// A boss as the spawner makes it; a jet boss here has lost its escort.
std::weak_ptr<CBossEntity> SpawnBoss(bool jet)
{
    if (!jet)
        return test::AddBoss<CBossEntity>();
    auto boss = test::AddBoss<CJetBossEntity>();
    // Set right after the setup, before a frame has run.
    boss.lock()->m_numWingmen = 0;
    return boss;
}

// ---- the pass cycle ---------------------------------------------------------

using BossPassTest = test::EnemyTest;

TEST_F(BossPassTest, SetupLeavesItHiddenAndWaiting)
{
    auto boss = test::AddBoss<CBossEntity>();
    auto b = boss.lock();
    EXPECT_TRUE(b->GetNode()->m_hidden);
    ExpectNear(b->m_pos, CVector(1000.0f, 450.0f, 1000.0f), 0.0f);
    EXPECT_EQ(b->m_name, "Plane");
    EXPECT_EQ(b->m_collisionNode->m_name, "Plane");
    // The first wait is short, 0.1 s; the delay of 1 s applies to the waits after a pass.
    EXPECT_FLOAT_EQ(b->m_respawnTimer, 0.1f);
    EXPECT_FLOAT_EQ(b->m_respawnDelay, 1.0f);
    // Two separate stocks of hits: the first is used up before the dive, the second during it.
    EXPECT_EQ(b->m_hitPoints, 30);
    EXPECT_EQ(b->m_hitPoints2, 30);
    EXPECT_TRUE(b->m_armedBombs);
    EXPECT_FALSE(b->IsDying());
    EXPECT_TRUE(b->IsEnemy());
    // A 200-unit cube.
    EXPECT_EQ(test::BoxesAt(b->m_pos + CVector(99.0f, 0.0f, -99.0f)), 1);
    EXPECT_EQ(test::BoxesAt(b->m_pos + CVector(101.0f, 0.0f, 0.0f)), 0);
    EXPECT_EQ(test::World().m_bosses.size(), 1u);
    EXPECT_TRUE(test::World().m_bonuses.empty());
    EXPECT_TRUE(test::World().m_missiles.empty());
    EXPECT_TRUE(test::World().AnyEnemiesLeft());
}

TEST_F(BossPassTest, PassesFromDrawnBearingsBombingOverTheGun)
{
    // The bearing is draw / 360 * 6.27 - 3.13, so 90 gives -1.5625 rad. On a circle of 750 units
    // its sine gives x = -749.97 and its cosine z = 6.22.
    Draws().Script({90});
    auto boss = test::AddBoss<CBossEntity>();
    Sounds().clear();
    Draws().ResetCalls();

    // Six frames make up the 0.1 s of waiting and the boss is still hidden; it shows itself in the
    // seventh, which also makes the single draw for the bearing.
    test::Frames(6);
    EXPECT_TRUE(Hidden(boss));
    ExpectNear(boss.lock()->m_pos, CVector(1000.0f, 450.0f, 1000.0f), 0.0f);
    test::Frames(1);
    EXPECT_FALSE(Hidden(boss));
    EXPECT_EQ(Draws().Calls(), 1);
    // 3.13 and 6.27, not pi and two pi: pi would give (-750, 450, 0).
    ExpectNear(boss.lock()->m_pos, CVector(-749.97f, 450.0f, 6.22f), 0.01f);
    // The boss heads for the point 450 above the gun, its own height, so the pass is level.
    const CVector heading = Unit(CVector(0.0f, 450.0f, 0.0f) - boss.lock()->m_pos);
    ExpectNear(boss.lock()->m_vel, heading * BOSS_SPEED[0], 1e-3f);
    EXPECT_FLOAT_EQ(boss.lock()->m_respawnTimer, 0.0f);

    // Bombs over the gun, then out beyond 850.
    const int frames = FramesUntilHidden(boss, true, kDt, 2000);
    ASSERT_TRUE(Hidden(boss));
    // The way is 750 units in to the gun and 850 out again, 1600 in all.
    EXPECT_NEAR(frames * kDt, 1600.0f / BOSS_SPEED[0], 0.05f);
    const CVector exit = boss.lock()->m_pos;
    EXPECT_GT(exit.m_x, 850.0f);
    EXPECT_FLOAT_EQ(boss.lock()->m_respawnTimer, 1.0f);
    EXPECT_FALSE(boss.lock()->IsDying());
    EXPECT_TRUE(test::World().AnyEnemiesLeft());
    EXPECT_EQ(std::count(Sounds().begin(), Sounds().end(), "play bomb2.wav"), 1);
    // The hidden boss's box stays where it left.
    EXPECT_EQ(test::BoxesAt(exit), 1);

    // The bombs, which draw as they tumble, are down by now.
    EXPECT_TRUE(test::World().m_missiles.empty());
    // Scripted after the bombs are gone, because a bomb still tumbling would take the 200 meant
    // for the next bearing.
    Draws().Script({200});
    Draws().ResetCalls();
    test::Frames(60);
    EXPECT_TRUE(Hidden(boss));
    ExpectNear(boss.lock()->m_pos, exit, 0.0f);
    test::Frames(1);
    EXPECT_FALSE(Hidden(boss));
    EXPECT_EQ(Draws().Calls(), 1);
    // 200 gives 0.353 rad, so the second pass starts near (259.5, 450, 703.7).
    const float radians = 200.0f / 360.0f * 6.27f - 3.13f;
    ExpectNear(boss.lock()->m_pos,
               CVector(static_cast<float>(std::sin(double(radians)) * 750.0), 450.0f,
                       static_cast<float>(std::cos(double(radians)) * 750.0)),
               1e-3f);

    // The second pass bombs again with the carried-over timer, silently.
    const size_t bombsSoFar = test::World().m_missiles.size();
    int flown = 0;
    // Flies up to the gun and then half a second on, which leaves the carried-over timer room to
    // release a bomb. The sound count stays at 1, so the second run of bombs is silent.
    while (Horizontal(boss.lock()->m_pos) > 40.0f && flown < 1000) {
        test::Frames(1);
        ++flown;
    }
    test::Frames(30);
    bool bombedAgain = test::World().m_missiles.size() > bombsSoFar;
    EXPECT_TRUE(bombedAgain);
    EXPECT_EQ(std::count(Sounds().begin(), Sounds().end(), "play bomb2.wav"), 1);
}

// A wait that lands exactly on 0 still ends: both bosses come back.
struct CycleRow
{
    const char* name;
    bool jet;
    float dt;
    int waitFrames;
};

void PrintTo(const CycleRow& row, std::ostream* os) { *os << row.name; }

class BossCycleTest : public test::EnemyTest, public testing::WithParamInterface<CycleRow>
{
};

TEST_P(BossCycleTest, ComesBackAfterExactlyOneSecond)
{
    const CycleRow& row = GetParam();
    Draws().Script({90, 1, 200, 1});
    std::weak_ptr<CBossEntity> boss;
    if (row.jet)
        boss = test::AddBoss<CJetBossEntity>();
    else
        boss = test::AddBoss<CBossEntity>();
    // Skips the first, shorter wait, then lets the boss fly a full pass, so that the count below
    // covers the 1 s delay alone.
    FramesUntilHidden(boss, false, row.dt, 100);
    ASSERT_FALSE(Hidden(boss));
    FramesUntilHidden(boss, true, row.dt, 100000);
    ASSERT_TRUE(Hidden(boss));
    EXPECT_EQ(FramesUntilHidden(boss, false, row.dt, 1000), row.waitFrames);
    EXPECT_FALSE(Hidden(boss));
    // Shows that the boss was moved back to the circle: at 750 out and 450 up it is about 875 from
    // the origin, while beyond 850, where it hid, it would be more than 961.
    EXPECT_LT(boss.lock()->m_pos.GetMagnitude(), 900.0f);
}

INSTANTIATE_TEST_SUITE_P(Bosses, BossCycleTest,
                         testing::Values(CycleRow{"bomberAt64", false, 1.0f / 64.0f, 64},
                                         CycleRow{"bomberAtQuarter", false, 0.25f, 4},
                                         CycleRow{"jetAt64", true, 1.0f / 64.0f, 64},
                                         CycleRow{"jetAtQuarter", true, 0.25f, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- hits -------------------------------------------------------------------

struct HitsRow
{
    const char* name;
    bool jet;
    int difficulty;
    int hitsToDive;
    int hitsToKill;
    float diveSpeed;
};

void PrintTo(const HitsRow& row, std::ostream* os) { *os << row.name; }

class BossHitsTest : public test::EnemyTest, public testing::WithParamInterface<HitsRow>
{
};

TEST_P(BossHitsTest, TwoStocksOfHitsDiveThenDestroy)
{
    const HitsRow& row = GetParam();
    Engine().m_difficulty = row.difficulty;
    Engine().m_streak = 4;
    Draws().Script({90, 1});
    auto boss = SpawnBoss(row.jet);
    // The boss shows itself in the seventh frame, so it is hit while flying a pass and not while
    // waiting.
    test::Frames(7);
    ASSERT_FALSE(Hidden(boss));
    std::weak_ptr<CSceneNode> node = boss.lock()->GetNode();
    std::weak_ptr<CCollisionNode> box = boss.lock()->m_collisionNode;
    Sounds().clear();
    Draws().ResetCalls();
    const CVector at = boss.lock()->m_pos;
    const CVector vel = boss.lock()->m_vel;

    // Stops one hit short of the stage, so that the single shot after the checks triggers the
    // dive.
    for (int hit = 1; hit < row.hitsToDive; ++hit)
        ASSERT_EQ(test::ShootAt(at), 1);
    EXPECT_FALSE(boss.lock()->IsDying());
    EXPECT_EQ(Engine().m_score, 0);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(test::Trails().empty());

    test::ShootAt(at);
    ASSERT_TRUE(boss.lock()->IsDying());
    EXPECT_EQ(Engine().m_score, 40);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"play dive.wav", "play Explosion_Small_02.wav"}));
    // The bomber's explosion takes a draw, the jet's does not; the jet's texture is accordingly
    // checked by its full name below.
    EXPECT_EQ(Draws().Calls(), row.jet ? 0 : 1);
    // The dive aims at the ground below the point reached in 1.5 seconds at the old velocity, a
    // shorter lead than the 2 seconds of the smaller aircraft.
    CVector aim = at + vel * 1.5f;
    aim.m_y = 0.0f;
    ExpectNear(boss.lock()->m_vel, Unit(aim - at) * row.diveSpeed, 1e-3f);
    // Starting the dive refills the hit points with the second stock.
    EXPECT_EQ(boss.lock()->m_hitPoints, row.hitsToKill);

    for (int hit = 1; hit < row.hitsToKill; ++hit)
        ASSERT_EQ(test::ShootAt(at), 1);
    ASSERT_FALSE(boss.expired());
    EXPECT_EQ(Engine().m_score, 40);

    test::ShootAt(at);
    // The dive earned 10 per streak step, 4 * 10 = 40; the kill earns the same plus 100.
    EXPECT_EQ(Engine().m_score, 40 + 140);
    EXPECT_EQ(Sounds().size(), 3u);
    EXPECT_EQ(Draws().Calls(), row.jet ? 0 : 2);
    const auto trails = test::Trails();
    ASSERT_EQ(trails.size(), 2u);
    for (const auto& trail : trails) {
        ExpectNear(trail->m_size, CVector(0.0f, 72.0f, 72.0f), 0.0f);
        EXPECT_FLOAT_EQ(trail->m_life, 2.0f);
        EXPECT_EQ(trail->m_quad->m_uvCols, 4);
        EXPECT_FLOAT_EQ(trail->m_quad->m_uvFps, 8.0f);
        if (row.jet) {
            EXPECT_EQ(test::TrailTexture(*trail), "explosion.png");
        }
    }
    EXPECT_TRUE(boss.expired());
    EXPECT_TRUE(test::World().m_bosses.empty());
    EXPECT_TRUE(node.expired());
    EXPECT_TRUE(box.expired());
    EXPECT_EQ(test::BoxesAt(at), 0);
}

INSTANTIATE_TEST_SUITE_P(Bosses, BossHitsTest,
                         testing::Values(HitsRow{"bomberNormal", false, 0, 30, 30, 150.0f},
                                         HitsRow{"bomberHardest", false, 1, 60, 60, 150.0f},
                                         HitsRow{"jetNormal", true, 0, 10, 10, JETBOSS_SPEED[0]}),
                         [](const auto& info) { return std::string(info.param.name); });

// hitsBeforeSmoke is the number of the hit that brings the boss to half health and starts the
// smoke. behind is the offset of a puff from the centre, distance the way flown between two puffs.
struct SmokeRow
{
    const char* name;
    bool jet;
    int hitsBeforeSmoke;
    std::string texture;
    float behind;
    float size;
    float distance;
};

void PrintTo(const SmokeRow& row, std::ostream* os) { *os << row.name; }

class BossSmokeTest : public test::EnemyTest, public testing::WithParamInterface<SmokeRow>
{
};

TEST_P(BossSmokeTest, SmokesFromHalfHealthOn)
{
    const SmokeRow& row = GetParam();
    Draws().Script({90, 1});
    auto boss = SpawnBoss(row.jet);
    test::Frames(7);
    for (int hit = 1; hit < row.hitsBeforeSmoke; ++hit)
        test::ShootAt(boss.lock()->m_pos);
    // One hit above the half, a frame must pass without smoke, which shows that the limit is not
    // reached early.
    test::Frames(1);
    EXPECT_TRUE(test::TrailsWith(row.texture).empty());

    test::ShootAt(boss.lock()->m_pos);
    // 15 of 30 for the bomber and 5 of 10 for the jet: exactly half already counts.
    EXPECT_FLOAT_EQ(float(boss.lock()->m_hitPoints) / float(boss.lock()->m_maxHitPoints), 0.5f);
    test::Frames(1);
    auto puffs = test::TrailsWith(row.texture);
    ASSERT_EQ(puffs.size(), 1u);
    auto b = boss.lock();
    ExpectNear(puffs[0]->m_pos, b->m_pos - Unit(b->m_vel) * row.behind, 1e-3f);
    ExpectNear(puffs[0]->m_size, CVector(0.0f, row.size, row.size), 0.0f);
    EXPECT_FLOAT_EQ(puffs[0]->m_life, 1.0f);
    EXPECT_FLOAT_EQ(puffs[0]->m_quad->m_uvFps, 16.0f);
    // The time for the distance between puffs, rounded up to whole frames, since a puff can leave
    // only when a frame runs.
    const int framesToNext = static_cast<int>(std::ceil(row.distance / b->m_vel.GetMagnitude() / kDt));
    b.reset();
    puffs.clear();
    test::Frames(framesToNext - 1);
    EXPECT_EQ(test::TrailsWith(row.texture).size(), 1u);
    test::Frames(1);
    EXPECT_EQ(test::TrailsWith(row.texture).size(), 2u);

    // It goes on smoking through the dive.
    ShootIntoDive(boss);
    const size_t before = test::TrailsWith(row.texture).size();
    // One frame more than the interval, so at least one new puff falls into the span.
    test::Frames(framesToNext + 1);
    EXPECT_GT(test::TrailsWith(row.texture).size(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Bosses, BossSmokeTest,
    testing::Values(SmokeRow{"bomber", false, 15, "blacksmoke.png", 140.0f, 60.0f, 34.0f},
                    SmokeRow{"jet", true, 5, "smoketrail.png", 35.0f, 20.0f, 17.0f}),
    [](const auto& info) { return std::string(info.param.name); });

class BossDiveTest : public test::EnemyTest, public testing::WithParamInterface<bool>
{
};

TEST_P(BossDiveTest, OutwardDivePassesTheBoundsAndEndsBelowTheLimit)
{
    Draws().Script({90, 1});
    auto boss = SpawnBoss(GetParam());
    test::Frames(7);
    // With both weapons disarmed, the checks on lives, score and sounds below are about the boss
    // alone.
    boss.lock()->m_armedBombs = false;
    boss.lock()->m_armedMissile = false;
    // Out past 700 and still heading out along x.
    for (int frame = 0;; ++frame) {
        ASSERT_LT(frame, 2000);
        auto b = boss.lock();
        // Past 700 and with more than half of its speed along x, the boss is close enough to the
        // edge that its dive carries it beyond 850, where a normal pass would hide it.
        if (b->m_pos.m_x > 700.0f && b->m_vel.m_x > 0.5f * b->m_vel.GetMagnitude())
            break;
        b.reset();
        test::Frames(1);
    }
    Engine().m_lives = 3;
    ShootIntoDive(boss);
    const int score = Engine().m_score;
    Sounds().clear();
    float lowest = boss.lock()->m_pos.m_y;
    float farthest = 0.0f;
    for (int frame = 0; frame < 1000 && !boss.expired(); ++frame) {
        auto b = boss.lock();
        // The dive ignores the 850 limit that ends a pass: the boss has to stay visible all the
        // way.
        EXPECT_FALSE(b->GetNode()->m_hidden);
        lowest = std::min(lowest, b->m_pos.m_y);
        farthest = std::max(farthest, std::max(std::fabs(b->m_pos.m_x), std::fabs(b->m_pos.m_z)));
        // Released before the frame; otherwise this pointer would keep the boss alive past its
        // removal.
        b.reset();
        test::Frames(1);
    }
    EXPECT_TRUE(boss.expired());
    EXPECT_GT(farthest, 850.0f);
    // The dive goes on below the ground at height 0, and the last height seen before the boss
    // vanishes must not lie under -250.
    EXPECT_LT(lowest, 0.0f);
    EXPECT_GE(lowest, -250.0f);
    EXPECT_TRUE(test::World().m_bosses.empty());
    EXPECT_EQ(Engine().m_lives, 3);
    EXPECT_EQ(Engine().m_score, score);
    EXPECT_TRUE(Sounds().empty());
}

// Shot into its dive while hidden between passes, the boss dives from
// where it is and never comes back on the circle.
TEST_P(BossDiveTest, ShotWhileHiddenItDivesAtOnce)
{
    Draws().Script({90, 1});
    auto boss = SpawnBoss(GetParam());
    test::Frames(7);
    FramesUntilHidden(boss, true, kDt, 2000);
    ASSERT_TRUE(Hidden(boss));
    const CVector exit = boss.lock()->m_pos;
    const CVector exitVel = boss.lock()->m_vel;
    Draws().ResetCalls();
    // The box stays in place while the boss is hidden, so the shots still reach it.
    ShootIntoDive(boss);
    EXPECT_FALSE(Hidden(boss));
    // The wait is cancelled with the dive; a timer still running would bring the boss back on the
    // circle.
    EXPECT_FLOAT_EQ(boss.lock()->m_respawnTimer, 0.0f);
    const int drawsAfterShots = Draws().Calls();

    test::Frames(1);
    EXPECT_LT(boss.lock()->m_pos.m_y, exit.m_y);
    const CVector moved = boss.lock()->m_pos - exit;
    // A positive dot product with the exit velocity means that the boss moves on outwards and does
    // not turn back.
    EXPECT_GT(moved.m_x * exitVel.m_x + moved.m_z * exitVel.m_z, 0.0f);
    int frames = 1;
    while (!boss.expired() && frames < 2000) {
        EXPECT_FALSE(Hidden(boss));
        test::Frames(1);
        ++frames;
    }
    EXPECT_TRUE(boss.expired());
    // A new pass would draw a bearing, so an unchanged count shows that none began.
    EXPECT_EQ(Draws().Calls(), drawsAfterShots);
}

INSTANTIATE_TEST_SUITE_P(Bosses, BossDiveTest, testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "jet" : "bomber"); });

// ---- lifetime and faults ----------------------------------------------------

using BossLifetimeTest = test::EnemyTest;

TEST_F(BossLifetimeTest, ClearedBossLeavesNoBoxBehind)
{
    auto boss = test::AddBoss<CBossEntity>();
    auto jet = test::AddBoss<CJetBossEntity>();
    const CVector at = boss.lock()->m_pos;
    // Both bosses are set up at the same point, so two boxes overlap there.
    ASSERT_EQ(test::BoxesAt(at), 2);
    test::World().ClearEntities();
    EXPECT_TRUE(boss.expired());
    EXPECT_TRUE(jet.expired());
    EXPECT_EQ(test::BoxesAt(at), 0);
    EXPECT_TRUE(Engine().m_collisionWorld->m_nodes.empty());
}

using BossDeathTest = test::EnemyTest;

TEST_F(BossDeathTest, UpdatingWithoutSetupStopsWithAMessage)
{
    auto boss = std::make_shared<CBossEntity>();
    // The statement runs in a child process, which must end with a message that contains the given
    // text. The bosses are created directly and not through the helper, so their setup has not
    // been run.
    EXPECT_DEATH(boss->Update(kDt), "SetupBoss");
    auto jet = std::make_shared<CJetBossEntity>();
    EXPECT_DEATH(jet->Update(kDt), "SetupBoss");
}

}  // namespace
