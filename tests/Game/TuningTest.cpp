/*
 * Checks that the tuning tables clamp a difficulty outside 0 and 1, and how their two entries
 * relate.
 */
#include <gtest/gtest.h>

#include "Game/Tuning.h"

TEST(Tuning, DifficultyOutsideThePairIsClamped)
{
    struct Row { int difficulty; float bombRate; int bossHitpoints; };
    // An index of -3 reads entry 0 and 7 reads entry 1, so neither reaches outside the pair.
    const Row rows[] = {{-3, 0.3f, 30}, {0, 0.3f, 30}, {1, 0.15f, 60}, {7, 0.15f, 60}};
    for (const Row& row : rows) {
        EXPECT_EQ(BOMB_RATE[row.difficulty], row.bombRate) << row.difficulty;
        EXPECT_EQ(BOSS_HITPOINTS[row.difficulty], row.bossHitpoints) << row.difficulty;
    }
}

TEST(Tuning, HardestDoublesScoresButTheJets)
{
    EXPECT_EQ(ICBM_SCORE[1], 2 * ICBM_SCORE[0]);
    EXPECT_EQ(BOMBER_SCORE[1], 2 * BOMBER_SCORE[0]);
    EXPECT_EQ(JET_SCORE[0], 2.0f);
    EXPECT_EQ(JET_SCORE[1], 2.0f);
    EXPECT_EQ(BOMBER_HITPOINTS2[0], BOMBER_HITPOINTS2[1]);
    EXPECT_EQ(NUM_SKYFEND_TRAINING_LEVELS, 2);
}
