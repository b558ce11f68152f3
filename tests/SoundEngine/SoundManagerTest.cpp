/*
 * Follows a sound name from the manager's cache to a running playback. Load looks the name up by
 * its hash and makes a CSound only when none is found; playing that sound creates an instance,
 * which joins the end of m_instances. Switching m_enabled off blocks playing but not loading. The
 * tests judge this from returned handles, the list, the fake's log and captured standard output.
 */
#include <gtest/gtest.h>

#include "EventSystem/StringHash.h"
#include "FakeSound.h"

using fake::SoundFixture;

namespace {
// The manager's Play prints this line and then kAddLine. Play called on the sound itself prints
// only kAddLine.
const char kPlayLine[] = "CSoundManager::Play(shot.wav)\n";
const char kAddLine[] = "CSoundManager::AddInstance adding a sound instance.\n";
}  // namespace

TEST(SoundManagerInit, RegistersTheGenericClasses)
{
    test::FactoryGuard factory;
    CSoundManager manager;
    EXPECT_TRUE(manager.Init());
    std::shared_ptr<CSound> sound = g_factory.CreateClass<CSound>("Sound");
    std::shared_ptr<CSoundInstance> instance = g_factory.CreateClass<CSoundInstance>("SoundInstance");
    ASSERT_TRUE(sound && instance);
    // Applied to a reference to a polymorphic object, typeid gives the dynamic type, so a derived
    // class registered under either name would fail the comparison.
    CSound& soundObject = *sound;
    CSoundInstance& instanceObject = *instance;
    EXPECT_EQ(typeid(soundObject), typeid(CSound));
    EXPECT_EQ(typeid(instanceObject), typeid(CSoundInstance));
    EXPECT_FALSE(sound->Load("any.wav"));
    EXPECT_FALSE(instance->IsPlaying());
}

TEST(SoundManagerInit, MissingSoundClassStopsWithItsName)
{
    // In this style the child process runs the test again from its start, so the steps ahead of
    // each EXPECT_DEATH are repeated there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::FactoryGuard factory;
    CSoundManager manager;
    EXPECT_DEATH(manager.Load("shot.wav"), "No class registered as \"Sound\"");
    // With "Sound" registered, Play gets past loading and stops at the next missing class, the
    // instance.
    g_factory.RegisterClass<CSound>("Sound");
    test::ScopedGlobal<CSoundManager*> global(g_soundManager, &manager);
    EXPECT_DEATH(manager.Play("shot.wav", false), "No class registered as \"SoundInstance\"");
}

TEST_F(SoundFixture, DisabledPlayReturnsNothingAndOldHandlesKeepWorking)
{
    std::shared_ptr<CSoundInstance> earlier = m_manager.Play("shot.wav", true);
    ASSERT_TRUE(earlier);
    m_manager.m_enabled = false;

    testing::internal::CaptureStdout();
    std::shared_ptr<CSoundInstance> none = m_manager.Play("shot.wav", true);
    // Load still returns a sound while the manager is disabled, so calling Play on its result is
    // valid; it is Play that yields null.
    std::shared_ptr<CSoundInstance> viaSound = m_manager.Load("shot.wav")->Play();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(none);
    EXPECT_FALSE(viaSound);
    EXPECT_EQ(m_manager.m_instances.size(), 1u);

    EXPECT_TRUE(earlier->IsPlaying());
    earlier->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(earlier->m_volume, 0.5f);
    earlier->Stop(false);
    EXPECT_FALSE(earlier->IsPlaying());
    EXPECT_EQ(fake::Count("play loop"), 1u);
}

TEST_F(SoundFixture, DisabledManagerStillLoads)
{
    m_manager.m_enabled = false;
    EXPECT_TRUE(m_manager.Load("shot.wav"));
    EXPECT_EQ(fake::Count("load shot.wav"), 1u);
}

TEST_F(SoundFixture, TwoPlaysLoadOnceAndMakeTwoPlaybacks)
{
    testing::internal::CaptureStdout();
    std::shared_ptr<CSoundInstance> first = m_manager.Play("shot.wav", false);
    std::shared_ptr<CSoundInstance> second = m_manager.Play("shot.wav", false);
    // The second play prints the same two lines as the first, although its sound comes from the
    // cache.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string(kPlayLine) + kAddLine + kPlayLine + kAddLine);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetSound(), second->GetSound());
    EXPECT_EQ(fake::Count("load shot.wav"), 1u);
    EXPECT_EQ(fake::Count("play once"), 2u);
    EXPECT_EQ(m_manager.m_instances.size(), 2u);
    EXPECT_EQ(m_manager.m_instances.front(), first);
    EXPECT_EQ(m_manager.m_instances.back(), second);
}

TEST_F(SoundFixture, NamesWithOneHashShareOneSound)
{
    ASSERT_EQ(StringHash("bbb0"), StringHash("AaAo"));
    std::shared_ptr<CSound> first = m_manager.Load("bbb0");
    // The cache goes by hash and does not compare names, so this call finds the sound made for
    // "bbb0". The back end never sees "AaAo", which is why the log holds a single load line.
    std::shared_ptr<CSound> second = m_manager.Load("AaAo");
    EXPECT_EQ(first, second);
    EXPECT_EQ(m_manager.Find(0x003FF0CEu), first);
    EXPECT_EQ(fake::Log(), std::vector<std::string>{"load bbb0"});
    EXPECT_FALSE(m_manager.Find(StringHash("other")));
}

TEST_F(SoundFixture, FailedLoadStaysCachedAndIsNotRetried)
{
    // The fake's Load returns false, but the manager keeps the sound regardless. The second
    // request is then a cache hit and makes no new attempt.
    std::shared_ptr<CSound> first = m_manager.Load("missing.wav");
    std::shared_ptr<CSound> second = m_manager.Load("missing.wav");
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(fake::Count("load missing.wav"), 1u);
}

TEST_F(SoundFixture, SoundPlayStartsOnceWithoutLooping)
{
    std::shared_ptr<CSound> sound = m_manager.Load("click.wav");
    testing::internal::CaptureStdout();
    std::shared_ptr<CSoundInstance> instance = sound->Play();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kAddLine);
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->GetSound(), sound);
    EXPECT_EQ(fake::Count("play once"), 1u);
    EXPECT_EQ(fake::Count("play loop"), 0u);
    EXPECT_FALSE(instance->m_looping);
}

TEST_F(SoundFixture, CreateInstanceRegistersWithoutStarting)
{
    // Joining the list happens on creation, not on Play, so an instance that was never started is
    // already subject to the manager's updates.
    std::shared_ptr<CSoundInstance> instance = m_manager.Load("click.wav")->CreateInstance();
    EXPECT_EQ(m_manager.m_instances.size(), 1u);
    EXPECT_FALSE(instance->IsPlaying());
    EXPECT_EQ(fake::Count("play once"), 0u);
}
