/*
 * Plays the enemy aircraft and the two bosses through a complete game world and checks the outcome
 * from outside. The scenario test turns a long seeded run into text, runs it twice and compares
 * the texts, so hidden state that survives from one world to the next shows up as a difference.
 * The other tests start the game on an empty resource directory and then fly, shoot and score as
 * usual, with targets held by weak pointers that expire once the world lets go of them.
 */
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/BonusEntity.h"
#include "Game/BossEntity.h"
#include "Game/JetBossEntity.h"
#include "GraphicsEngine/SceneNode.h"
#include "Utility/Random.h"
#include "support/Aircraft.h"
#include "support/TestSupport.h"

namespace {

using test::Kind;

// A minute of play: a bomber, a squadron of three and both bosses, with a
// shot every 0.2 s at the next enemy in the lists. Logs every position,
// sound and draw count.
std::string PlayOneMinute()
{
    test::GameWorld game;
    // Seeded after the world is built, so draws made while launching cannot shift the sequence the
    // scenario uses.
    Random::Seed(7);
    test::AddAircraft(Kind::Bomber, CVector(-700.0f, 450.0f, 10.0f), CVector(150.0f, 0.0f, 0.0f));
    const CVector squadron(0.0f, 0.0f, -300.0f);
    test::AddAircraft(Kind::Fighter, CVector(0.0f, 500.0f, 750.0f), squadron, true);
    test::AddAircraft(Kind::Fighter, CVector(70.0f, 500.0f, 797.0f), squadron, true);
    test::AddAircraft(Kind::Fighter, CVector(-70.0f, 500.0f, 797.0f), squadron, true);
    test::AddBoss<CBossEntity>();
    test::AddBoss<CJetBossEntity>();

    std::ostringstream log;
    size_t soundsLogged = 0;
    int shot = 0;
    for (int frame = 1; frame <= 3600; ++frame) {
        test::Frames(1);
        if (frame % 12 == 0) {
            // The positions are copied out before the shot, because a hit may remove an enemy from
            // the lists. The shot counter only moves when there is something to aim at: with three
            // targets, shots 0, 1, 2, 3 go to entries 0, 1, 2, 0.
            std::vector<CVector> targets;
            for (const auto& list : {test::World().m_bonuses, test::World().m_bosses})
                for (const auto& enemy : list)
                    targets.push_back(enemy->m_pos);
            if (!targets.empty())
                log << "shot " << test::ShootAt(targets[shot++ % targets.size()]) << "\n";
        }
        for (const auto& entity : test::World().m_entities) {
            char line[128];
            std::snprintf(line, sizeof line, "%s %.3f %.3f %.3f\n", entity->m_name.c_str(), entity->m_pos.m_x,
                          entity->m_pos.m_y, entity->m_pos.m_z);
            log << line;
        }
        // The index outlives the frame, so each sound is written once, in the frame that played
        // it.
        for (; soundsLogged < game.m_log.size(); ++soundsLogged)
            log << game.m_log[soundsLogged] << "\n";
        // The draw count catches runs that use random numbers differently while their positions
        // still agree.
        log << "frame " << frame << " draws " << game.m_random.Calls() << "\n";
    }
    return log.str();
}

// The first line where the two differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::istringstream left(a), right(b);
    std::string l, r;
    for (int line = 1;; ++line) {
        // Both sides are read before either result is tested, which keeps them on the same line
        // number.
        const bool moreLeft = static_cast<bool>(std::getline(left, l));
        const bool moreRight = static_cast<bool>(std::getline(right, r));
        if (!moreLeft && !moreRight)
            return {};
        if (l != r || moreLeft != moreRight)
            return "line " + std::to_string(line) + ": '" + l + "' vs '" + r + "'";
    }
}

TEST(EnemyScenarioTest, ASeededMinuteRepeatsExactly)
{
    const std::string first = PlayOneMinute();
    const std::string second = PlayOneMinute();
    EXPECT_EQ(FirstDifference(first, second), "");
    // Two empty logs would be equal too, so these lines prove that diving, bombing, planes and
    // missiles took part.
    EXPECT_NE(first.find("play dive.wav"), std::string::npos);
    EXPECT_NE(first.find("play bomb2.wav"), std::string::npos);
    EXPECT_NE(first.find("Plane "), std::string::npos);
    EXPECT_NE(first.find("Missile "), std::string::npos);
}

// No model can be loaded: every enemy gets an empty node instead.
class EmptyResourcesTest : public testing::Test
{
protected:
    CSkyfendGameEngine& Engine() { return m_game.Engine(); }

    // Declared before the game, which needs the path when it is built and is destroyed first.
    test::TempDir m_empty;
    test::GameWorld m_game{m_empty.Path()};
};

TEST_F(EmptyResourcesTest, AircraftFlyScoreAndLeaveWithoutModels)
{
    auto fighter = test::AddAircraft(Kind::Fighter, CVector(0.0f, 500.0f, 600.0f), CVector(0.0f, 0.0f, -300.0f));
    ASSERT_TRUE(fighter.lock()->m_mesh);
    EXPECT_FALSE(fighter.lock()->m_mesh->FindMeshNode());
    // Ten frames at 300 units a second are 50 units, from z 600 to 550.
    test::Frames(10);
    EXPECT_NEAR(fighter.lock()->m_pos.m_z, 550.0f, 1e-3f);
    // The assertion leaves the test on a miss, so the loop cannot spin forever. Shooting the
    // fighter into its dive scores 200; finishing it off below adds 300.
    while (!fighter.lock()->IsDying())
        ASSERT_EQ(test::ShootAt(fighter.lock()->m_pos), 1);
    EXPECT_EQ(Engine().m_score, 200);
    while (!fighter.expired())
        ASSERT_EQ(test::ShootAt(fighter.lock()->m_pos), 1);
    EXPECT_EQ(Engine().m_score, 500);
    EXPECT_TRUE(test::World().m_bonuses.empty());
}

TEST_F(EmptyResourcesTest, BossesPassAndDieWithoutModels)
{
    auto boss = test::AddBoss<CBossEntity>();
    auto jet = test::AddBoss<CJetBossEntity>();
    EXPECT_FALSE(boss.lock()->GetNode()->FindMeshNode());
    test::Frames(7);
    EXPECT_FALSE(boss.lock()->GetNode()->m_hidden);
    EXPECT_FALSE(jet.lock()->GetNode()->m_hidden);
    EXPECT_EQ(jet.lock()->GetNumWingmen(), 4);
    test::Frames(30);
    // The escort goes first: while a wingman flies, hits take nothing from the jet boss, and the
    // last loop would not end.
    for (const auto& slot : jet.lock()->m_wingmen)
        while (slot.lock() && !slot.lock()->IsDying())
            ASSERT_EQ(test::ShootAt(slot.lock()->m_pos), 1);
    while (!boss.expired())
        ASSERT_GE(test::ShootAt(boss.lock()->m_pos), 1);
    while (!jet.expired())
        ASSERT_GE(test::ShootAt(jet.lock()->m_pos), 1);
    EXPECT_TRUE(test::World().m_bosses.empty());
}

}  // namespace
