/*
 * Tests the jet boss and its escort: where they appear, how wingmen shield the boss, and what
 * carries over from pass to pass. Scripted random draws fix the bearing and the turning side, and
 * updates then run until the hidden boss shows. The boss holds its wingmen by weak pointers in
 * four slots and counts those still flying. That count decides whether hits hurt it and how many
 * wingmen the next pass brings. Tests that need fixed positions update the boss alone, the others
 * run the whole world.
 */
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/BonusEntity.h"
#include "Game/JetBossEntity.h"
#include "Game/MissileEntity.h"
#include "Game/Tuning.h"
#include "GraphicsEngine/SceneNode.h"
#include "support/Aircraft.h"

namespace {

using test::ExpectNear;
using test::Horizontal;
using test::Unit;

constexpr float kDt = 1.0f / 60.0f;

// Maps 0 to 360 onto angles from -3.13 to 3.14 radians, slightly less than a full turn. Bearing
// 100 gives about -1.388, which at radius 750 is x -737.5 and z 136.
CVector OnCircle(int bearing, double radius, float height)
{
    const float radians = static_cast<float>(bearing) / 360.0f * 6.27f - 3.13f;
    return CVector(static_cast<float>(std::sin(double(radians)) * radius), height,
                   static_cast<float>(std::cos(double(radians)) * radius));
}

// Empty slots are skipped, so an index here need not be the slot's index. The returned pointers
// keep the wingmen alive for as long as the caller holds them.
std::vector<std::shared_ptr<CBonusEntity>> Escort(const CJetBossEntity& boss)
{
    std::vector<std::shared_ptr<CBonusEntity>> escort;
    for (const auto& slot : boss.m_wingmen)
        if (auto wingman = slot.lock())
            escort.push_back(wingman);
    return escort;
}

class JetBossTest : public test::EnemyTest
{
protected:
    // The jet boss with the scripted draws for its first pass, after it.
    std::weak_ptr<CJetBossEntity> FirstPass(int bearing, int side, int wingmen = 4)
    {
        // Queued before the boss exists, so its first draws are the bearing and then the side.
        Draws().Script({bearing, side});
        auto boss = test::AddBoss<CJetBossEntity>();
        boss.lock()->m_numWingmen = wingmen;
        // From here only the draws made by the updates are counted.
        Draws().ResetCalls();
        // Its own update only: the escort stays where it was placed.
        for (int i = 0; i < 7; ++i)
            boss.lock()->Update(kDt);
        EXPECT_FALSE(boss.lock()->GetNode()->m_hidden);
        return boss;
    }

    // Shoots a wingman into its dive.
    static void Down(const std::shared_ptr<CBonusEntity>& wingman)
    {
        while (!wingman->IsDying())
            ASSERT_EQ(test::ShootAt(wingman->m_pos), 1);
    }

    // The world's updates until the boss hides, then until it shows again.
    void NextPass(const std::weak_ptr<CJetBossEntity>& boss, int* numAtExit = nullptr)
    {
        // One counter serves both loops: up to 2000 frames for the boss to hide, and up to 4000 in
        // all for it to show again. A boss that gets stuck fails the assertion instead of hanging
        // the test.
        int frames = 0;
        while (!boss.lock()->GetNode()->m_hidden && frames++ < 2000)
            test::Frames(1);
        ASSERT_TRUE(boss.lock()->GetNode()->m_hidden);
        // Read while the boss is hidden, before the next formation is placed.
        if (numAtExit)
            *numAtExit = boss.lock()->m_numWingmen;
        while (boss.lock()->GetNode()->m_hidden && frames++ < 4000)
            test::Frames(1);
        ASSERT_FALSE(boss.lock()->GetNode()->m_hidden);
    }
};

// ---- formation --------------------------------------------------------------

struct FormationRow
{
    const char* name;
    int bearing;
    int side;
    int wingmen;
    std::vector<int> bearings;
    std::vector<double> radii;
};

// Makes a failing case print its name instead of its raw bytes.
void PrintTo(const FormationRow& row, std::ostream* os) { *os << row.name; }

class FormationTest : public JetBossTest, public testing::WithParamInterface<FormationRow>
{
};

TEST_P(FormationTest, WingmenFlankTheBossBearing)
{
    const FormationRow& row = GetParam();
    auto boss = FirstPass(row.bearing, row.side, row.wingmen);
    auto b = boss.lock();
    // The bearing and the side are the only random choices; placing the escort draws nothing.
    EXPECT_EQ(Draws().Calls(), 2);
    // An even side turns one way and an odd side the other.
    EXPECT_EQ(b->m_veerDir, row.side % 2 == 0);
    EXPECT_FLOAT_EQ(b->m_veerTimer, 2.0f);
    ExpectNear(b->m_pos, OnCircle(row.bearing, 750.0, 450.0f), 1e-3f);
    // It heads for the centre at its own height of 450, so it flies level.
    ExpectNear(b->m_vel, Unit(CVector(0.0f, 450.0f, 0.0f) - b->m_pos) * JETBOSS_SPEED[0], 1e-3f);
    EXPECT_EQ(b->GetNumWingmen(), row.wingmen);
    ASSERT_EQ(row.bearings.size(), static_cast<size_t>(row.wingmen));
    // Goes over all four slots, so a smaller escort must also leave the rest empty.
    for (size_t i = 0; i < 4; ++i) {
        auto wingman = b->m_wingmen[i].lock();
        if (i >= row.bearings.size()) {
            EXPECT_FALSE(wingman);
            continue;
        }
        ASSERT_TRUE(wingman);
        SCOPED_TRACE(i);
        ExpectNear(wingman->m_pos, OnCircle(row.bearings[i], row.radii[i], 500.0f), 1e-3f);
        // Exactly the boss's velocity, not one aimed from the wingman's own place; otherwise the
        // formation would drift apart.
        ExpectNear(wingman->m_vel, b->m_vel, 0.0f);
        EXPECT_EQ(wingman->m_veerDir, b->m_veerDir);
        EXPECT_FLOAT_EQ(wingman->m_veerTimer, 2.0f);
        EXPECT_EQ(wingman->m_hitPoints, JET_HITPOINTS[0]);
        EXPECT_EQ(wingman->m_hitPoints2, JET_HITPOINTS2[0]);
        EXPECT_FLOAT_EQ(wingman->m_scoreValue, 0.0f);
        EXPECT_TRUE(wingman->m_armedMissile);
        EXPECT_EQ(wingman->m_name, "Bonus");
        ExpectNear(wingman->m_mesh->m_scale, CVector(3.0f, 3.0f, 3.0f), 0.0f);
        // A point 34 units off in both x and z must still be inside the wingman's collision box.
        EXPECT_EQ(test::BoxesAt(wingman->m_pos + CVector(34.0f, 0.0f, 34.0f)), 1);
    }
    EXPECT_EQ(test::World().m_bonuses.size(), static_cast<size_t>(row.wingmen));
}

// Wingmen come in pairs, 4 degrees to either side at 750 + 80 = 830, then 8 degrees at 750 + 160 =
// 910. Bearings wrap at 360: 358 + 4 becomes 2 and 358 + 8 becomes 6.
INSTANTIATE_TEST_SUITE_P(
    JetBoss, FormationTest,
    testing::Values(FormationRow{"bearing100", 100, 7, 4, {104, 96, 108, 92}, {830, 830, 910, 910}},
                    FormationRow{"bearing358", 358, 4, 4, {2, 354, 6, 350}, {830, 830, 910, 910}},
                    FormationRow{"twoLeft", 10, 0, 2, {14, 6}, {830, 830}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JetBossTest, NoWingmenLeftKeepsTheSlots)
{
    auto boss = FirstPass(100, 1);
    auto b = boss.lock();
    auto first = b->m_wingmen[0].lock();
    // With a count of zero, spawning must return with the old slots and the world's list as they
    // are.
    b->m_numWingmen = 0;
    b->SpawnWingmen(200, CVector(0.0f, 0.0f, 300.0f), true);
    EXPECT_EQ(b->m_wingmen[0].lock(), first);
    EXPECT_EQ(test::World().m_bonuses.size(), 4u);
}

// ---- the shield -------------------------------------------------------------

TEST_F(JetBossTest, WhileAWingmanFliesHitsChangeNothing)
{
    auto boss = FirstPass(100, 1);
    auto b = boss.lock();
    // The world is not updated in this test, so the boss and its escort can be hit at the same
    // places throughout.
    const CVector at = b->m_pos;
    // Emptied here, so that what is checked after the shots can only come from them.
    Sounds().clear();
    Draws().ResetCalls();
    for (int shot = 0; shot < 15; ++shot)
        EXPECT_EQ(test::ShootAt(at), 1);  // the shot still counts as a hit
    EXPECT_EQ(b->m_hitPoints, JETBOSS_HITPOINTS[0]);
    EXPECT_FALSE(b->IsDying());
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(test::Trails().empty());
    EXPECT_EQ(Draws().Calls(), 0);
    EXPECT_EQ(Engine().m_score, 0);

    auto escort = Escort(*b);
    ASSERT_EQ(escort.size(), 4u);
    // Downs all but the last. A diving wingman no longer counts as flying, even while it is still
    // in the world, and a single one left is enough to shield the boss.
    for (size_t i = 0; i + 1 < escort.size(); ++i)
        Down(escort[i]);
    EXPECT_EQ(b->GetNumWingmen(), 1);
    test::ShootAt(at);
    EXPECT_EQ(b->m_hitPoints, JETBOSS_HITPOINTS[0]);

    Down(escort.back());
    EXPECT_EQ(b->GetNumWingmen(), 0);
    test::ShootAt(at);
    EXPECT_EQ(b->m_hitPoints, JETBOSS_HITPOINTS[0] - 1);
}

TEST_F(JetBossTest, TheNextPassBringsTheWingmenStillFlying)
{
    auto boss = FirstPass(100, 1);
    auto old = Escort(*boss.lock());
    ASSERT_EQ(old.size(), 4u);
    Down(old[0]);
    Down(old[3]);
    // Weak pointers, and the strong ones are dropped below, so the test does not keep the old
    // wingmen alive into the next pass.
    std::vector<std::weak_ptr<CBonusEntity>> oldFlying{old[1], old[2]};
    old.clear();

    int atExit = -1;
    NextPass(boss, &atExit);
    EXPECT_EQ(atExit, 2);
    auto b = boss.lock();
    EXPECT_EQ(b->GetNumWingmen(), 2);
    auto escort = Escort(*b);
    ASSERT_EQ(escort.size(), 2u);
    for (const auto& wingman : escort) {
        // The survivors are not reused: the next pass brings new wingmen with full hit points,
        // placed in the first slots.
        EXPECT_EQ(wingman->m_hitPoints, JET_HITPOINTS[0]);
        EXPECT_FALSE(wingman->IsDying());
        for (const auto& earlier : oldFlying)
            EXPECT_NE(wingman, earlier.lock());
    }
    EXPECT_FALSE(b->m_wingmen[2].lock());
    EXPECT_FALSE(b->m_wingmen[3].lock());
    // Places 1 and 2 of the formation, at 830 (less the frame they may
    // already have flown, coming after the boss in the world).
    for (const auto& wingman : escort)
        EXPECT_NEAR(Horizontal(wingman->m_pos), 830.0f - 2.5f, 2.6f);
}

TEST_F(JetBossTest, WithTheEscortAllDownLaterPassesHaveNone)
{
    auto boss = FirstPass(100, 1);
    for (const auto& wingman : Escort(*boss.lock()))
        Down(wingman);
    int atExit = -1;
    NextPass(boss, &atExit);
    EXPECT_EQ(atExit, 0);
    auto b = boss.lock();
    EXPECT_EQ(b->GetNumWingmen(), 0);
    // A downed wingman may still be falling when the next pass begins, so the list need not be
    // empty, but none in it may be flying.
    for (const auto& wingman : test::World().m_bonuses)
        EXPECT_TRUE(std::dynamic_pointer_cast<CBonusEntity>(wingman)->IsDying());
    test::ShootAt(b->m_pos);
    EXPECT_EQ(b->m_hitPoints, JETBOSS_HITPOINTS[0] - 1);
}

TEST_F(JetBossTest, FiresOneBossMissilePerPass)
{
    auto boss = FirstPass(100, 1);
    // Weak pointers also keep apart a gone missile and a new one at the same address: the old
    // entry locks to null and matches nothing.
    std::vector<std::weak_ptr<CEntity>> seen;
    auto countNew = [&] {
        for (const auto& entity : test::World().m_missiles) {
            // The armed wingmen can add missiles of their own; the score value picks out the
            // boss's.
            if (entity->m_scoreValue != BOSS_SCORE[0])
                continue;
            bool known = false;
            for (const auto& earlier : seen)
                known = known || earlier.lock() == entity;
            if (!known)
                seen.push_back(entity);
        }
    };
    for (int frame = 0; frame < 2000 && !boss.lock()->GetNode()->m_hidden; ++frame) {
        test::Frames(1);
        countNew();
    }
    EXPECT_EQ(seen.size(), 1u);
    // The boss is already hidden, so this only waits for it to show again.
    NextPass(boss);
    for (int frame = 0; frame < 2000 && !boss.lock()->GetNode()->m_hidden; ++frame) {
        test::Frames(1);
        countNew();
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(JetBossTest, TheFormationTurnsTogether)
{
    Draws().Script({100, 1});
    auto boss = test::AddBoss<CJetBossEntity>();
    // The whole world runs here, unlike in the first-pass helper, because the wingmen have to fly
    // and turn by themselves.
    test::Frames(7);
    ASSERT_EQ(boss.lock()->GetNumWingmen(), 4);
    float turned = 0.0f;
    const CVector start = Unit(boss.lock()->m_vel);
    for (int frame = 0; frame < 200 && !boss.lock()->GetNode()->m_hidden; ++frame) {
        test::Frames(1);
        auto b = boss.lock();
        const CVector heading = Unit(b->m_vel);
        // One minus the cosine of the angle turned: 0 on the first heading, and 0.01 at about 8
        // degrees. The maximum proves that a turn took place, without which matching headings
        // would mean little.
        turned = std::max(turned, 1.0f - heading.Dot(start));
        for (const auto& wingman : Escort(*b))
            ExpectNear(Unit(wingman->m_vel), heading, 1e-3f);
    }
    EXPECT_GT(turned, 0.01f);
    EXPECT_TRUE(boss.lock()->m_veering);
    // Banked by 45 degrees, as 360 - 45 = 315.
    EXPECT_NEAR(boss.lock()->m_rotZ, 315.0f, 1e-3f);
}

}  // namespace
