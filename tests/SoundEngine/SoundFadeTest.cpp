/*
 * Steps volume fades through manager updates and compares the level with rate times elapsed time.
 * A fade is a signed rate per second in m_fadeRate, negative when falling. Each applied step
 * passes through the back end's SetVolume, so counting "volume" lines shows whether a step took
 * place.
 */
#include <gtest/gtest.h>

#include "FakeSound.h"

using fake::SoundFixture;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
}

TEST_F(SoundFixture, FadeOutReachesZeroAfterAQuarterSecondAndKeepsFalling)
{
    std::shared_ptr<CSoundInstance> gun = m_manager.Play("gun.wav", true);
    gun->FadeOut(4.0f);
    EXPECT_FLOAT_EQ(gun->m_fadeRate, -4.0f);
    // One frame takes off 4/60, about 0.0667, so 15 frames bring the level from 1 to 0.
    for (int frame = 0; frame < 15; ++frame)
        m_manager.Update(kFrame);
    EXPECT_NEAR(gun->m_volume, 0.0f, 1e-4f);
    float before = gun->m_volume;
    m_manager.Update(kFrame);
    EXPECT_NEAR(gun->m_volume - before, -0.0667f, 1e-4f);
    m_manager.Update(kFrame);
    // Nothing clamps the level at zero: after 17 frames it is 1 - 17 * 4/60, about -0.1333.
    EXPECT_NEAR(gun->m_volume, -2.0f * 4.0f / 60.0f, 1e-4f);
    EXPECT_EQ(fake::Count("volume"), 17u);  // each step goes through the back end
}

TEST_F(SoundFixture, StopFadingRestoresTheVolumeAndEndsTheFade)
{
    std::shared_ptr<CSoundInstance> gun = m_manager.Play("gun.wav", true);
    gun->FadeOut(4.0f);
    // Half a second at 4 per second takes the level from 1 to -1.
    m_manager.Update(0.5f);
    ASSERT_LT(gun->m_volume, 0.0f);
    size_t volumesBefore = fake::Count("volume");
    gun->StopFading(1.0f);
    EXPECT_FLOAT_EQ(gun->m_volume, 1.0f);
    EXPECT_FLOAT_EQ(gun->m_fadeRate, 0.0f);
    EXPECT_EQ(fake::Count("volume"), volumesBefore + 1);  // through the back end's SetVolume
    m_manager.Update(kFrame);
    EXPECT_FLOAT_EQ(gun->m_volume, 1.0f);
}

struct FadeRateCase
{
    float rate;
    bool applies;
};

// Names the case in test listings.
void PrintTo(const FadeRateCase& c, std::ostream* os) { *os << "rate " << c.rate; }

class FadeRateTable : public SoundFixture, public testing::WithParamInterface<FadeRateCase>
{
};

TEST_P(FadeRateTable, TinyPositiveRatesAreIgnoredAndNegativeOnesApply)
{
    std::shared_ptr<CSoundInstance> gun = m_manager.Play("gun.wav", false);
    size_t volumesBefore = fake::Count("volume");
    gun->m_fadeRate = GetParam().rate;
    // With a step of one second, the change in volume equals the rate itself.
    m_manager.Update(1.0f);
    EXPECT_EQ(fake::Count("volume"), volumesBefore + (GetParam().applies ? 1 : 0));
    if (GetParam().applies)
        EXPECT_FLOAT_EQ(gun->m_volume, 1.0f + GetParam().rate);
    else
        EXPECT_EQ(gun->m_volume, 1.0f);
}

// The positive cutoff lies between 1e-6, which is ignored, and 2e-6, which applies. On the
// negative side even -1e-6 applies.
INSTANTIATE_TEST_SUITE_P(Rates, FadeRateTable,
                         testing::Values(FadeRateCase{1e-6f, false}, FadeRateCase{0.0f, false},
                                         FadeRateCase{-1e-6f, true}, FadeRateCase{2e-6f, true},
                                         FadeRateCase{-0.5f, true}));

TEST_F(SoundFixture, PlayAndStopEndAFade)
{
    std::shared_ptr<CSoundInstance> gun = m_manager.Play("gun.wav", false);
    gun->FadeOut(4.0f);
    gun->Play(false);
    EXPECT_FLOAT_EQ(gun->m_fadeRate, 0.0f);
    // Play has just cleared the rate, so a new fade is needed for Stop to have something to end.
    gun->FadeOut(4.0f);
    gun->Stop(false);
    EXPECT_FLOAT_EQ(gun->m_fadeRate, 0.0f);
}
