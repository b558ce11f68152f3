/*
 * Checks when a manager update drops an instance from its list. A stopped instance goes once the
 * list is its sole owner, while one whose own Update returns false goes whatever else holds it.
 * The tests set these states through the fake's m_playing and m_alive, then look at the list, the
 * printed line and weak handles.
 */
#include <gtest/gtest.h>

#include "FakeSound.h"

using fake::SoundFixture;

namespace {
const char kRemoveLine[] = "CSoundManager::Update, removing sound instance.\n";

struct ReleaseCase
{
    const char* name;
    bool playing;
    bool heldElsewhere;
    // Becomes m_alive, and so decides what the fake's Update returns.
    bool updateKeepsIt;
    bool removed;
};

// Names the case in test listings.
void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class ReleaseTable : public SoundFixture, public testing::WithParamInterface<ReleaseCase>
{
};
}  // namespace

TEST_P(ReleaseTable, StoppedPlaybacksOnlyTheListHoldsAreReleased)
{
    const ReleaseCase& c = GetParam();
    std::weak_ptr<CSoundInstance> weak;
    std::shared_ptr<CSoundInstance> strong;
    {
        // This local reference ends with the block. During the update the owners are the list and,
        // if the case asks for it, strong.
        std::shared_ptr<CSoundInstance> instance = m_manager.Load("boom.wav")->CreateInstance();
        AsFake(instance).m_playing = c.playing;
        AsFake(instance).m_alive = c.updateKeepsIt;
        weak = instance;
        if (c.heldElsewhere)
            strong = instance;
    }
    testing::internal::CaptureStdout();
    m_manager.Update(1.0f / 60.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.removed ? kRemoveLine : "");
    EXPECT_EQ(m_manager.m_instances.size(), c.removed ? 0u : 1u);
    // Leaving the list does not destroy an instance that is held elsewhere: FinishedHeldElsewhere
    // is removed, yet its weak handle stays valid.
    EXPECT_EQ(weak.expired(), c.removed && !c.heldElsewhere);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReleaseTable,
    testing::Values(ReleaseCase{"StoppedListOnly", false, false, true, true},
                    ReleaseCase{"PlayingListOnly", true, false, true, false},
                    ReleaseCase{"StoppedHeldElsewhere", false, true, true, false},
                    ReleaseCase{"PlayingHeldElsewhere", true, true, true, false},
                    ReleaseCase{"FinishedHeldElsewhere", true, true, false, true}),
    [](const testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

TEST_F(SoundFixture, ReleaseKeepsTheOthersInOrder)
{
    std::shared_ptr<CSound> sound = m_manager.Load("boom.wav");
    std::shared_ptr<CSoundInstance> kept[2];
    for (int i = 0; i < 5; ++i) {
        std::shared_ptr<CSoundInstance> instance = sound->CreateInstance();
        // Instances 1 and 3 play and land in kept[0] and kept[1]. Instances 0, 2 and 4 are stopped
        // and owned by the list alone, so three removals are printed, including the first and last
        // entries.
        AsFake(instance).m_playing = i % 2 == 1;
        if (i % 2 == 1)
            kept[i / 2] = instance;
    }
    testing::internal::CaptureStdout();
    m_manager.Update(1.0f / 60.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(kRemoveLine) + kRemoveLine + kRemoveLine);
    ASSERT_EQ(m_manager.m_instances.size(), 2u);
    EXPECT_EQ(m_manager.m_instances.front(), kept[0]);
    EXPECT_EQ(m_manager.m_instances.back(), kept[1]);
}

TEST_F(SoundFixture, WeakHandleExpiresOnceThePlaybackStops)
{
    // The shared_ptr that Play returns dies at the end of this statement, leaving the list as the
    // owner.
    std::weak_ptr<CSoundInstance> gun = m_manager.Play("gun.wav", true);
    m_manager.Update(1.0f / 60.0f);
    ASSERT_FALSE(gun.expired());
    // The locked reference is a temporary too; if it were kept, the next update would not release
    // the instance.
    gun.lock()->Stop(false);
    testing::internal::CaptureStdout();
    m_manager.Update(1.0f / 60.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kRemoveLine);
    EXPECT_TRUE(gun.expired());
}
