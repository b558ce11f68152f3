/*
 * Starts, stops and drives the sound manager in several ways and checks what each leaves behind.
 * Init is judged through the global g_soundThread and the open audio sink, InitWithoutThread
 * through the classes it puts into g_factory. The playback test makes its manager the global one,
 * then sends requests to an instance and reads the instance's fields directly.
 */
#include "IPhoneSoundEngine/IPhoneSound.h"
#include "IPhoneSoundEngine/IPhoneSoundInstance.h"
#include "Platform/Vibrate.h"
#include "SoundThreadFixture.h"


TEST(SoundLifecycle, ShutdownIsSafeWithoutInitAndTwice)
{
    {
        // Never initialised, so the closing brace runs the destructor on its own, before the
        // second manager exists.
        IPhoneSoundManager never;
    }
    IPhoneSoundManager manager;
    manager.Shutdown();
    manager.Shutdown();
    EXPECT_FALSE(g_soundThread.joinable());
    EXPECT_TRUE(g_globalSoundManagerInstance.m_instances.empty());
    EXPECT_FALSE(g_soundThread.joinable()) << "the static manager starts nothing";
}

TEST(SoundLifecycle, ASecondInitStartsNoSecondThreadAndShutdownJoins)
{
    test::FactoryGuard factory;
    // Must be set before Init: SDL reads the variable when it opens audio, and its dummy driver
    // needs no sound hardware.
    aqtest::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    IPhoneSoundManager manager;
    ASSERT_TRUE(manager.Init());
    ASSERT_TRUE(g_soundThread.joinable());
    const std::thread::id first = g_soundThread.get_id();
    ASSERT_TRUE(manager.Init());
    EXPECT_EQ(g_soundThread.get_id(), first);
    manager.Shutdown();
    EXPECT_FALSE(g_soundThread.joinable());
    // Shutdown joins the thread but leaves the four channels in the list.
    EXPECT_EQ(manager.Channels().size(), 4u);
    manager.Shutdown();
    EXPECT_EQ(Platform::OpenAudioSink(), Platform::AudioSink::None);
}

TEST(SoundLifecycle, InitRegistersTheTwoSoundClasses)
{
    test::FactoryGuard factory;
    IPhoneSoundManager manager;
    ASSERT_TRUE(manager.InitWithoutThread());
    auto sound = g_factory.CreateClass<CSound>("Sound");
    auto instance = g_factory.CreateClass<CSoundInstance>("SoundInstance");
    EXPECT_NE(dynamic_cast<IPhoneSound*>(sound.get()), nullptr);
    EXPECT_NE(dynamic_cast<IPhoneSoundInstance*>(instance.get()), nullptr);
}

TEST(SoundLifecycle, VibrateCallsTheHookOnce)
{
    int calls = 0;
    // The hook holds calls by reference, so the saved one has to be back before this test returns.
    Platform::VibrateHook saved = Platform::SetVibrateHook([&] { ++calls; });
    IPhoneSoundManager manager;
    manager.Vibrate();
    Platform::SetVibrateHook(std::move(saved));
    EXPECT_EQ(calls, 1);
}

TEST(SoundLifecycle, PlaybackRequestsLeaveTheFadeAlone)
{
    test::FactoryGuard factory;
    IPhoneSoundManager manager;
    test::ScopedGlobal<CSoundManager*> global(g_soundManager, &manager);
    ASSERT_TRUE(manager.InitWithoutThread());
    auto instance = std::make_shared<IPhoneSoundInstance>();
    // No sound is attached yet, so this request has to be harmless.
    instance->Play(false);
    instance->Init(std::make_shared<IPhoneSound>());
    instance->FadeOut(4.0f);
    instance->Play(true);
    instance->Stop(false);
    EXPECT_EQ(instance->m_fadeRate, -4.0f);
    instance->SetVolume(0.25f);
    EXPECT_EQ(instance->m_volume, 0.25f);
    // Nothing here calls SoundThreadUpdate, so the queued requests are not carried out.
    EXPECT_FALSE(instance->IsPlaying());
}
