/*
 * Checks the aircraft that are shot down in two stages: hits, score and effects, the dive with its
 * smoke, missile and bomb release, the fighter's turn, the area bounds and the clean-up. Tests
 * place an aircraft at a chosen position and velocity, then either shoot at that point, run frames
 * of the whole world, or call the aircraft's own update. They hold it through a weak pointer, so
 * its removal shows as an expired pointer. Scripted draws, a sound list and a draw counter make
 * the random choices and side effects visible.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Collision/CollisionWorld.h"
#include "Game/BonusEntity.h"
#include "Game/JetBossEntity.h"
#include "Game/MissileEntity.h"
#include "Game/TrailEntity.h"
#include "Game/Tuning.h"
#include "GraphicsEngine/QuadNode.h"
#include "GraphicsEngine/SceneNode.h"
#include "support/Aircraft.h"

namespace {

using test::ExpectNear;
using test::Unit;

using test::Kind;
constexpr float kDt = 1.0f / 60.0f;
const std::string kDive = "play dive.wav";
const std::string kBang = "play Explosion_Small_02.wav";

// ---- two stages -------------------------------------------------------------

enum class Plane { Fighter, Bomber, Wingman };

// One aircraft with its expected hits and points. The first hits start the dive and the next ones
// destroy it; killScore is what the second stage adds, not the total. The rows fit value * 100 +
// streak * 10 for the dive and 100 more for the kill: the fighter with value 2 and streak 3 gives
// 230, then 330.
struct StageRow
{
    const char* name;
    Plane plane;
    int difficulty;
    float value;
    int streak;
    int hitsToDive;
    int diveScore;
    int hitsToKill;
    int killScore;
};

void PrintTo(const StageRow& row, std::ostream* os) { *os << row.name; }

class TwoStagesTest : public test::EnemyTest, public testing::WithParamInterface<StageRow>
{
protected:
    std::weak_ptr<CBonusEntity> Build(const StageRow& row)
    {
        // A wingman is not placed directly: a jet boss is set up and made to spawn exactly one,
        // which is then picked from its list.
        if (row.plane == Plane::Wingman) {
            auto boss = test::AddBoss<CJetBossEntity>().lock();
            boss->m_numWingmen = 1;
            boss->SpawnWingmen(0, CVector(0.0f, 0.0f, 300.0f), false);
            return boss->m_wingmen[0];
        }
        const Kind kind = row.plane == Plane::Bomber ? Kind::Bomber : Kind::Fighter;
        return test::AddAircraft(kind, CVector(600.0f, 450.0f, 0.0f), CVector(-150.0f, 0.0f, 0.0f), false, row.value);
    }
};

TEST_P(TwoStagesTest, FirstStageDivesSecondDestroys)
{
    const StageRow& row = GetParam();
    Engine().m_difficulty = row.difficulty;
    Engine().m_streak = row.streak;
    std::weak_ptr<CBonusEntity> plane = Build(row);
    // Weak pointers watch the mesh and the collision box without keeping them alive, so the checks
    // at the end can tell whether they went away with the plane.
    std::weak_ptr<CSceneNode> node;
    std::weak_ptr<CCollisionNode> box;
    CVector at;
    {
        // The strong pointer lives in this block only. Held any longer, it would keep the plane
        // alive after its last hit and the expiry check would fail.
        auto p = plane.lock();
        ASSERT_TRUE(p);
        EXPECT_FLOAT_EQ(p->m_scoreValue, row.value);
        node = p->m_mesh;
        box = p->m_collisionNode;
        at = p->m_pos;
    }
    // Drops the sounds and draws caused by the setup, so the checks below count those of the hits
    // alone.
    Sounds().clear();
    Draws().ResetCalls();

    // Fires one shot fewer than the stage needs, so that the next single shot is the one that
    // decides. No frame runs between the shots, so the plane is still at the stored position.
    for (int hit = 1; hit < row.hitsToDive; ++hit)
        EXPECT_EQ(test::ShootAt(at), 1);
    EXPECT_FALSE(plane.lock()->IsDying());
    EXPECT_EQ(Engine().m_score, 0);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(test::Trails().empty());

    EXPECT_EQ(test::ShootAt(at), 1);
    EXPECT_TRUE(plane.lock()->IsDying());
    EXPECT_EQ(Engine().m_score, row.diveScore);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{kDive, kBang}));
    // Each of the two explosions costs one draw, hence 1 here and 2 after the kill.
    EXPECT_EQ(Draws().Calls(), 1);

    for (int hit = 1; hit < row.hitsToKill; ++hit)
        EXPECT_EQ(test::ShootAt(at), 1);
    ASSERT_FALSE(plane.expired());
    EXPECT_EQ(Engine().m_score, row.diveScore);
    EXPECT_EQ(Sounds().size(), 2u);

    EXPECT_EQ(test::ShootAt(at), 1);
    EXPECT_EQ(Engine().m_score, row.diveScore + row.killScore);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{kDive, kBang, kBang}));
    EXPECT_EQ(Draws().Calls(), 2);

    const auto trails = test::Trails();
    // One explosion per stage. Both sit at the same point because the plane has not moved between
    // the stages.
    ASSERT_EQ(trails.size(), 2u);
    for (const auto& trail : trails) {
        EXPECT_FLOAT_EQ(trail->m_life, 2.0f);
        ExpectNear(trail->m_size, CVector(0.0f, 72.0f, 72.0f), 0.0f);
        ExpectNear(trail->m_pos, at, 1e-4f);
        ASSERT_TRUE(trail->m_quad);
        EXPECT_EQ(trail->m_quad->m_uvCols, 4);
        EXPECT_EQ(trail->m_quad->m_uvRows, 4);
        EXPECT_FLOAT_EQ(trail->m_quad->m_uvFps, 8.0f);
        EXPECT_NE(test::TrailTexture(*trail).find("explosion"), std::string::npos);
    }

    EXPECT_TRUE(plane.expired());
    EXPECT_TRUE(test::World().m_bonuses.empty());
    EXPECT_TRUE(node.expired());
    EXPECT_TRUE(box.expired());
    EXPECT_EQ(test::BoxesAt(at), 0);
}

INSTANTIATE_TEST_SUITE_P(Aircraft, TwoStagesTest,
                         testing::Values(StageRow{"fighter", Plane::Fighter, 0, 2, 3, 2, 230, 4, 330},
                                         StageRow{"bomber", Plane::Bomber, 1, 6, 0, 6, 600, 4, 700},
                                         StageRow{"wingman", Plane::Wingman, 0, 0, 2, 2, 20, 4, 120}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- dive -------------------------------------------------------------------

class DiveTest : public test::EnemyTest
{
protected:
    // Shoots the aircraft into its dive.
    void Down(const std::weak_ptr<CBonusEntity>& plane)
    {
        // The position is read once, which is enough because no frame runs while shooting. The
        // loop stops as soon as the dive begins, with the second stage's hits still unspent, so
        // the plane is alive afterwards. A failing ASSERT leaves this helper but not the calling
        // test.
        const CVector at = plane.lock()->m_pos;
        while (!plane.lock()->IsDying())
            ASSERT_EQ(test::ShootAt(at), 1);
    }
};

TEST_F(DiveTest, BomberDivesToTheGroundPointAheadAtBomberSpeed)
{
    auto bomber = test::AddAircraft(Kind::Bomber, CVector(600.0f, 450.0f, 0.0f), CVector(-150.0f, 0.0f, 0.0f));
    Down(bomber);
    // The aim is the ground point below where the plane would be in 2 seconds: 600 - 2 * 150 = 300
    // on x, at height 0.
    const CVector dir = Unit(CVector(300.0f, 0.0f, 0.0f) - CVector(600.0f, 450.0f, 0.0f));
    ExpectNear(bomber.lock()->m_vel, dir * BOMBER_SPEED[0], 1e-3f);
}

TEST_F(DiveTest, FighterDivesAtJetSpeed)
{
    Engine().m_difficulty = 1;
    auto fighter = test::AddAircraft(Kind::Fighter, CVector(600.0f, 500.0f, 0.0f), CVector(-350.0f, 0.0f, 0.0f));
    Down(fighter);
    // Again 2 seconds ahead: 600 - 2 * 350 = -100. The dive speed comes from the table for this
    // difficulty and replaces the 350 of level flight.
    const CVector dir = Unit(CVector(-100.0f, 0.0f, 0.0f) - CVector(600.0f, 500.0f, 0.0f));
    ExpectNear(fighter.lock()->m_vel, dir * JET_SPEED[1], 1e-3f);
}

// The aircraft kinds differ here in how far behind the centre the smoke appears, measured against
// the direction of flight.
struct SmokeRow
{
    const char* name;
    Kind kind;
    float behind;
};

void PrintTo(const SmokeRow& row, std::ostream* os) { *os << row.name; }

class DiveSmokeTest : public DiveTest, public testing::WithParamInterface<SmokeRow>
{
};

TEST_P(DiveSmokeTest, RollsAndSmokesFromTheFirstDyingFrame)
{
    const SmokeRow& row = GetParam();
    auto plane = test::AddAircraft(row.kind, CVector(600.0f, 450.0f, 0.0f), CVector(-150.0f, 0.0f, 0.0f));
    Down(plane);
    EXPECT_FLOAT_EQ(plane.lock()->m_rotZ, 0.0f);

    test::Frames(1);
    auto p = plane.lock();
    // 6 degrees in one frame of 1/60 s is a roll of 360 degrees per second.
    EXPECT_NEAR(p->m_rotZ, 6.0f, 1e-4f);
    auto smoke = test::TrailsWith("blacksmoke.png");
    ASSERT_EQ(smoke.size(), 1u);
    // The puff is placed from the position after this frame's move, so it is compared with the
    // current position and not with the one where the dive began.
    ExpectNear(smoke[0]->m_pos, p->m_pos - Unit(p->m_vel) * row.behind, 1e-3f);
    ExpectNear(smoke[0]->m_size, CVector(0.0f, 20.0f, 20.0f), 0.0f);
    EXPECT_FLOAT_EQ(smoke[0]->m_life, 1.0f);
    EXPECT_EQ(smoke[0]->m_quad->m_uvCols, 4);
    EXPECT_FLOAT_EQ(smoke[0]->m_quad->m_uvFps, 16.0f);
    // The timer holds the time needed to fly 17 units, so puffs are evenly spaced along the path
    // whatever the speed.
    EXPECT_NEAR(p->m_smokeTimer, 17.0f / p->m_vel.GetMagnitude(), 1e-5f);
    p.reset();

    // 17 / |v| is 6.8 frames at 60 fps: the next puff leaves in frame 8.
    const int framesToNext = static_cast<int>(std::ceil(17.0f / plane.lock()->m_vel.GetMagnitude() / kDt));
    test::Frames(framesToNext - 1);
    EXPECT_EQ(test::TrailsWith("blacksmoke.png").size(), 1u);
    test::Frames(1);
    EXPECT_EQ(test::TrailsWith("blacksmoke.png").size(), 2u);
    // The first dying frame counts too: with 7 frames to the next puff, 8 frames of 6 degrees make
    // 48.
    EXPECT_NEAR(plane.lock()->m_rotZ, 6.0f * (framesToNext + 1), 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Aircraft, DiveSmokeTest,
                         testing::Values(SmokeRow{"bomber", Kind::Bomber, 60.0f},
                                         SmokeRow{"fighter", Kind::Fighter, 35.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiveTest, BelowTheGroundItLeavesWithoutDamageOrScore)
{
    Engine().m_lives = 3;
    auto fighter = test::AddAircraft(Kind::Fighter, CVector(600.0f, 500.0f, 600.0f), CVector(0.0f, 0.0f, -300.0f));
    Down(fighter);
    // Read after the shots, because starting the dive already earned points; from here on the
    // score must not move.
    const int score = Engine().m_score;
    Sounds().clear();
    int frames = 0;
    // The frame limit keeps the test from hanging if the plane does not leave. The lower bound of
    // 60 frames checked afterwards shows that it flew down for over a second and was not removed
    // at once.
    while (!fighter.expired() && frames < 600) {
        test::Frames(1);
        ++frames;
    }
    EXPECT_TRUE(fighter.expired());
    EXPECT_GT(frames, 60);
    EXPECT_EQ(Engine().m_lives, 3);
    EXPECT_EQ(Engine().m_score, score);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(test::World().m_bonuses.empty());
    EXPECT_TRUE(test::World().m_missiles.empty());
}

// ---- weapons ----------------------------------------------------------------

class WeaponsTest : public test::EnemyTest
{
protected:
    // Runs the aircraft's own update only, so what it releases stays where
    // and how it was made.
    void Fly(const std::weak_ptr<CBonusEntity>& plane, int frames)
    {
        // The expiry test comes before each update because locking an expired pointer gives null.
        for (int i = 0; i < frames && !plane.expired(); ++i)
            plane.lock()->Update(kDt);
    }
};

TEST_F(WeaponsTest, FighterFiresOneMissileOnItsFirstFrameInsideRange)
{
    // The two scripted draws become the missile's target, each less 10: 13 gives x = 3 and 4 gives
    // z = -6.
    Draws().Script({13, 4});
    // At 300 units per second a frame covers 5 units, so the fighter goes from -302.5 to -297.5 in
    // its 21st frame. Starting half a step off keeps it from landing right on the limit of -300,
    // where rounding would decide the frame.
    auto fighter = test::AddAircraft(Kind::Fighter, CVector(0.0f, 500.0f, -402.5f), CVector(0.0f, 0.0f, 300.0f));
    Draws().ResetCalls();
    float previousZ = fighter.lock()->m_pos.m_z;
    while (test::Missiles().empty()) {
        ASSERT_LT(previousZ, 300.0f);
        // Holds the position before the update. When the loop ends it is the last one outside the
        // range, and the current position is the first one inside. The assertion above ends the
        // loop if the fighter crosses the range without firing.
        previousZ = fighter.lock()->m_pos.m_z;
        Fly(fighter, 1);
    }
    auto p = fighter.lock();
    EXPECT_LT(previousZ, -300.0f);
    EXPECT_GE(p->m_pos.m_z, -300.0f);
    EXPECT_FALSE(p->m_armedMissile);
    EXPECT_EQ(Draws().Calls(), 2);

    auto missile = test::Missiles().front();
    EXPECT_EQ(missile->m_name, "Missile");
    EXPECT_FALSE(missile->m_isbomb);
    EXPECT_FALSE(missile->m_mirv);
    EXPECT_FALSE(missile->m_icbm);
    ExpectNear(missile->m_pos, p->m_pos - CVector(0.0f, 10.0f, 0.0f), 1e-4f);
    ExpectNear(missile->m_target, CVector(3.0f, 0.0f, -6.0f), 0.0f);
    // The missile starts level along the fighter's heading; its target is stored but does not bend
    // the velocity yet.
    ExpectNear(missile->m_vel, CVector(0.0f, 0.0f, MISSILE_SPEED[0]), 1e-3f);
    EXPECT_FLOAT_EQ(missile->m_scoreValue, MISSILE_SCORE[0]);
    EXPECT_FLOAT_EQ(missile->m_boxScale, 1.0f);
    p.reset();
    missile.reset();

    // 200 frames of 5 units carry the fighter through the rest of the range and out on the far
    // side, and the missile count must stay at 1.
    Fly(fighter, 200);
    EXPECT_EQ(test::Missiles().size(), 1u);
    EXPECT_EQ(Draws().Calls(), 2);
}

TEST_F(WeaponsTest, DivingFighterFiresNothing)
{
    auto fighter = test::AddAircraft(Kind::Fighter, CVector(0.0f, 500.0f, -320.0f), CVector(0.0f, 0.0f, 300.0f));
    const CVector at = fighter.lock()->m_pos;
    test::ShootAt(at);
    test::ShootAt(at);
    ASSERT_TRUE(fighter.lock()->IsDying());
    Fly(fighter, 60);
    EXPECT_TRUE(test::Missiles().empty());
    // Still armed means that the missile was held back by the dive, not fired and lost.
    EXPECT_TRUE(fighter.lock()->m_armedMissile);
}

TEST_F(WeaponsTest, BomberCrossingTheGunDropsABombOnEntryAndEveryRate)
{
    // A frame covers 2.5 units, so the bomber steps from -31.25 to -28.75 and enters the zone in
    // its 7th frame without touching -30 exactly. The next bomb is due 45 units on, near 16, and a
    // third would be due near 61, outside the zone; hence two bombs.
    auto bomber = test::AddAircraft(Kind::Bomber, CVector(-46.25f, 450.0f, 0.0f), CVector(150.0f, 0.0f, 0.0f));
    ASSERT_FLOAT_EQ(bomber.lock()->m_bombRate, 0.3f);
    Sounds().clear();
    std::vector<float> dropsAt;
    for (int frame = 0; frame < 60; ++frame) {
        const size_t before = test::Missiles().size();
        const float previousX = bomber.lock()->m_pos.m_x;
        Fly(bomber, 1);
        const CVector pos = bomber.lock()->m_pos;
        if (test::Missiles().size() == before)
            continue;
        ASSERT_EQ(test::Missiles().size(), before + 1);
        // The first bomb must fall in the very frame of entry, so the position one frame earlier
        // has to lie outside.
        if (dropsAt.empty()) {
            EXPECT_LT(previousX, -30.0f);
        }
        dropsAt.push_back(pos.m_x);
        auto bomb = test::Missiles().back();
        EXPECT_TRUE(bomb->m_isbomb);
        EXPECT_FLOAT_EQ(bomb->m_boxScale, 2.0f);
        EXPECT_FLOAT_EQ(bomb->m_scoreValue, BOMB_SCORE[0]);
        ExpectNear(bomb->m_vel, CVector(0.0f, -BOMB_SPEED[0], 0.0f), 1e-5f);
        EXPECT_FLOAT_EQ(bomb->m_accel, BOMB_ACCEL[0]);
        EXPECT_FLOAT_EQ(bomb->m_maxFallSpeed, BOMB_MAXSPEED[0]);
        ExpectNear(bomb->m_target, CVector(pos.m_x, 0.0f, pos.m_z), 0.0f);
        ExpectNear(bomb->m_pos, pos - CVector(0.0f, 10.0f, 0.0f), 1e-4f);
    }
    ASSERT_EQ(dropsAt.size(), 2u);
    // The tolerance of 2.6 is just over one frame of travel, since the rate can run out a frame
    // early or late. The sound is expected once for both bombs.
    EXPECT_GE(dropsAt[0], -30.0f);
    // The second bomb follows 0.3 s (45 units) later.
    EXPECT_NEAR(dropsAt[1] - dropsAt[0], 45.0f, 2.6f);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"play bomb2.wav"}));
}

TEST_F(WeaponsTest, BomberPassingBesideTheGunDropsNothing)
{
    // Same flight along x as in the crossing test, but at z = 31, one unit outside the limit of
    // 30, so the distance on both axes has to count.
    auto bomber = test::AddAircraft(Kind::Bomber, CVector(-46.25f, 450.0f, 31.0f), CVector(150.0f, 0.0f, 0.0f));
    Sounds().clear();
    Fly(bomber, 60);
    EXPECT_GT(bomber.lock()->m_pos.m_x, 30.0f);
    EXPECT_TRUE(test::Missiles().empty());
    EXPECT_TRUE(Sounds().empty());
}

// ---- the turn ---------------------------------------------------------------

struct VeerRow
{
    const char* name;
    bool side;
    float bank;
    float xSign;
};

void PrintTo(const VeerRow& row, std::ostream* os) { *os << row.name; }

class VeerTest : public WeaponsTest, public testing::WithParamInterface<VeerRow>
{
};

// Degrees away from flight along -z, positive towards +x: (0, 0, -300) gives 0. The factor is 180
// / pi.
float HeadingDegrees(const CVector& v) { return std::atan2(v.m_x, -v.m_z) * 57.2957795f; }

TEST_P(VeerTest, BanksThenTurnsFifteenDegreesPerSecond)
{
    const VeerRow& row = GetParam();
    auto fighter = test::AddAircraft(Kind::Fighter, CVector(0.0f, 500.0f, 800.0f), CVector(0.0f, 0.0f, -300.0f),
                                     row.side);
    int frames = 0;
    // Up to the turn the fighter must fly straight and level. The limit of 125 frames is a little
    // over the 2 seconds, or 120 frames, that it is expected to wait.
    while (!fighter.lock()->m_veering) {
        ASSERT_LT(frames, 125);
        ExpectNear(fighter.lock()->m_vel, CVector(0.0f, 0.0f, -300.0f), 0.0f);
        EXPECT_FLOAT_EQ(fighter.lock()->m_rotZ, 0.0f);
        Fly(fighter, 1);
        ++frames;
    }
    EXPECT_NEAR(frames * kDt, 2.0f, 1.5f * kDt);
    // The frame the timer runs out already banks and turns.
    Fly(fighter, 25);
    auto p = fighter.lock();
    // After 26 frames the bank is nearly done: 45 degrees spread over 27 frames leaves about 1.67.
    // The next frame completes it.
    EXPECT_GT(std::fabs(p->m_bankLeft), 1.0f);
    p.reset();
    Fly(fighter, 1);
    EXPECT_NEAR(fighter.lock()->m_rotZ, row.bank, 1e-3f);

    // 27 frames of the turn have passed, so 33 more make a full second and 15 degrees of heading.
    // The 60 frames further down add another 15, while the bank and the speed stay as they are.
    Fly(fighter, 60 - 27);
    p = fighter.lock();
    EXPECT_NEAR(p->m_rotZ, row.bank, 1e-3f);
    EXPECT_NEAR(HeadingDegrees(p->m_vel), row.xSign * 15.0f, 0.1f);
    EXPECT_GT(p->m_vel.m_x * row.xSign, 0.0f);
    EXPECT_NEAR(p->m_vel.GetMagnitude(), 300.0f, 0.01f);
    p.reset();

    Fly(fighter, 60);
    p = fighter.lock();
    EXPECT_NEAR(HeadingDegrees(p->m_vel), row.xSign * 30.0f, 0.1f);
    EXPECT_NEAR(p->m_vel.GetMagnitude(), 300.0f, 0.01f);
    // The model turns with the heading.
    CVector nose = p->m_facing * CVector(0.0f, 0.0f, 1.0f);
    ExpectNear(Unit(nose), Unit(p->m_vel), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Aircraft, VeerTest,
                         testing::Values(VeerRow{"positive", true, 45.0f, 1.0f},
                                         VeerRow{"negative", false, 315.0f, -1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponsTest, BombersKeepTheirHeading)
{
    auto bomber = test::AddAircraft(Kind::Bomber, CVector(0.0f, 450.0f, 800.0f), CVector(0.0f, 0.0f, -150.0f), true);
    // 200 frames are more than 3 seconds, well past the 2 seconds after which a fighter starts its
    // turn.
    Fly(bomber, 200);
    auto p = bomber.lock();
    ExpectNear(p->m_vel, CVector(0.0f, 0.0f, -150.0f), 0.0f);
    EXPECT_FLOAT_EQ(p->m_rotZ, 0.0f);
    EXPECT_FALSE(p->m_veering);
}

// ---- bounds -----------------------------------------------------------------

struct BoundsRow
{
    const char* name;
    CVector pos;
    CVector vel;
    bool stays;
};

void PrintTo(const BoundsRow& row, std::ostream* os) { *os << row.name; }

class BoundsTest : public test::EnemyTest, public testing::WithParamInterface<BoundsRow>
{
};

TEST_P(BoundsTest, OutsideTheAreaTheAircraftLeavesSilently)
{
    const BoundsRow& row = GetParam();
    Engine().m_lives = 3;
    auto fighter = test::AddAircraft(Kind::Fighter, row.pos, row.vel);
    const CVector at = fighter.lock()->m_pos;
    Sounds().clear();
    Draws().ResetCalls();
    test::Frames(1);
    EXPECT_EQ(!fighter.expired(), row.stays);
    EXPECT_EQ(test::World().m_bonuses.size(), row.stays ? 1u : 0u);
    // The frame moves the plane by 1 unit only, so the box of one that stays still covers the old
    // point.
    EXPECT_EQ(test::BoxesAt(at) > 0, row.stays);
    EXPECT_EQ(Engine().m_score, 0);
    EXPECT_EQ(Engine().m_lives, 3);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(test::Trails().empty());
    // No draw means that no explosion was made, unlike a plane that is shot down.
    EXPECT_EQ(Draws().Calls(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Aircraft, BoundsTest,
    testing::Values(BoundsRow{"x950stays", CVector(950.0f, 500.0f, 600.0f), CVector(0.0f, 0.0f, 60.0f), true},
                    BoundsRow{"x951", CVector(951.0f, 500.0f, 600.0f), CVector(0.0f, 0.0f, 60.0f), false},
                    BoundsRow{"zMinus951", CVector(600.0f, 500.0f, -951.0f), CVector(60.0f, 0.0f, 0.0f), false},
                    BoundsRow{"belowGround", CVector(600.0f, -0.1f, 600.0f), CVector(60.0f, 0.0f, 0.0f), false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- lifetime ---------------------------------------------------------------

TEST_F(DiveTest, ClearedAircraftLeavesNoBoxBehind)
{
    auto fighter = test::AddAircraft(Kind::Fighter, CVector(600.0f, 500.0f, 600.0f), CVector(0.0f, 0.0f, -300.0f));
    const CVector at = fighter.lock()->m_pos;
    ASSERT_EQ(test::BoxesAt(at), 1);
    test::World().ClearEntities();
    EXPECT_TRUE(fighter.expired());
    EXPECT_EQ(test::BoxesAt(at), 0);
    // Looking at the point alone would miss a box left elsewhere, so the list of the collision
    // world has to be empty as well.
    EXPECT_TRUE(Engine().m_collisionWorld->m_nodes.empty());
}

TEST_F(DiveTest, BoxIsTheSizeTimesTenAndReachesTheHandler)
{
    auto bomber = test::AddAircraft(Kind::Bomber, CVector(600.0f, 450.0f, 600.0f), CVector(0.0f, 0.0f, -150.0f));
    const CVector at = bomber.lock()->m_pos;
    EXPECT_EQ(bomber.lock()->m_collisionNode->m_name, "Plane");
    // The box reaches 50 units from the centre, so 49 is inside on both axes and 51 is outside.
    EXPECT_EQ(test::BoxesAt(at + CVector(49.0f, 0.0f, 49.0f)), 1);
    EXPECT_EQ(test::BoxesAt(at + CVector(51.0f, 0.0f, 0.0f)), 0);
    EXPECT_EQ(test::ShootAt(at + CVector(-49.0f, 0.0f, 0.0f)), 1);
    // The shot near the edge must cost the plane one hit point, which shows that the box passes
    // the hit on to its owner.
    EXPECT_EQ(bomber.lock()->m_hitPoints, BOMBER_HITPOINTS[0] - 1);
}

}  // namespace
