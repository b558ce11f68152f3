/*
 * Checks that Random::Next gives the same numbers as the C library's rand for a seed, yet keeps
 * its own state, and that a scripted source can stand in for it. Seed and source are global, so
 * each test seeds before it compares and the fixture reseeds afterwards.
 */
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "Utility/Random.h"
#include "support/ScriptedRandom.h"

namespace {

std::vector<int> CLibrarySequence(unsigned seed, int count)
{
    std::srand(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(std::rand());
    return values;
}

std::vector<int> OurSequence(unsigned seed, int count)
{
    Random::Seed(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(Random::Next());
    return values;
}

class RandomTest : public testing::Test
{
protected:
    // Runs after each test, even a failed one, so no test hands its position in the sequence to
    // the next.
    ~RandomTest() override { Random::Seed(1); }
};

}  // namespace

TEST_F(RandomTest, MatchesTheCLibraryForTheSameSeed)
{
    // 4000000000 is above 2^31: the seed goes through signed arithmetic.
    for (unsigned seed : {1u, 2u, 12345u, 4000000000u, 2147483647u, 2147483648u})
        EXPECT_EQ(OurSequence(seed, 2000), CLibrarySequence(seed, 2000)) << seed;
}

TEST_F(RandomTest, SeedZeroBehavesAsOneAndOneIsTheDefault)
{
    EXPECT_EQ(OurSequence(0, 100), OurSequence(1, 100));
    EXPECT_EQ(OurSequence(1, 3), (std::vector<int>{1804289383, 846930886, 1681692777}));
}

TEST_F(RandomTest, ReseedingRepeatsAndTheCLibraryCannotShiftIt)
{
    std::vector<int> first = OurSequence(77, 50);
    Random::Seed(77);
    std::vector<int> again;
    for (int i = 0; i < 50; ++i) {
        // A draw from the C library between ours would shift the sequence if the two shared state.
        std::rand();
        again.push_back(Random::Next());
    }
    EXPECT_EQ(again, first);
}

TEST_F(RandomTest, ScriptedValuesComeFirstThenTheGeneratorResumes)
{
    Random::Seed(5);
    const std::vector<int> expected = OurSequence(5, 3);
    // OurSequence has already drawn three values, so the generator is wound back to meet them
    // again.
    Random::Seed(5);
    {
        test::ScriptedRandom random({7, 0, 3});
        EXPECT_EQ(Random::Next(), 7);
        EXPECT_EQ(Random::Next(), 0);
        EXPECT_EQ(Random::Next(), 3);
        EXPECT_EQ(random.Pending(), 0u);
        // Still the first generated value: the three scripted draws did not advance the generator.
        EXPECT_EQ(Random::Next(), expected[0]);
        random.Script({42});
        EXPECT_EQ(Random::Next(), 42);
        EXPECT_EQ(Random::Next(), expected[1]);
        // Counts scripted and generated draws alike: 3 + 1 + 1 + 1.
        EXPECT_EQ(random.Calls(), 6);
    }
    // The scope put the generator back as the source.
    EXPECT_EQ(Random::Next(), expected[2]);
}

TEST_F(RandomTest, SetSourceReturnsThePreviousAndNullRestoresTheGenerator)
{
    Random::Source scripted = [] { return 9; };
    Random::Source previous = Random::SetSource(scripted);
    EXPECT_EQ(Random::Next(), 9);
    EXPECT_EQ(Random::SetSource(nullptr), scripted);
    // Sets a known start, so the next value proves the generator is back rather than the scripted
    // 9.
    Random::Seed(1);
    EXPECT_EQ(Random::Next(), 1804289383);
    Random::SetSource(previous);
}
