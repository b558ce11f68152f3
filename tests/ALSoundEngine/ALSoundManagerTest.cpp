/*
 * Runs the sound manager, its sounds and their instances against a loopback OpenAL device, so a
 * test decides how much time passes by how many frames it renders. The fixture installs the
 * loopback opener, points the resource path at a scratch folder and initialises the manager; its
 * tests then check rendered samples, source state or printed text. Two clocks run separately:
 * Render advances the voices, while Update advances fades and drops finished instances. The last
 * two tests need no loopback and set up what they use themselves.
 */
#include <string>

#include "ALSoundEngine/ALSound.h"
#include "ALSoundEngine/ALSoundInstance.h"
#include "ALSoundEngine/ALSoundManager.h"
#include "ALSoundEngine/SystemSound.h"
#include "ALTestSupport.h"
#include "Platform/Vibrate.h"
#include "Utility/Paths.h"
#include "WavBuilder.h"

using altest::EngineFixture;
using altest::kRate;
using altest::Peak;
using altest::SourceFloat;
using altest::SourceInt;

namespace {
constexpr int kSilence = 2;

// An initialised ALSoundManager on a loopback device with tone.wav in its resource folder.
class ALManagerFixture : public altest::EngineFixture
{
protected:
    // The base class tears the engine down first, so Init opens it through the loopback opener
    // rather than meeting one that already runs. The tone lasts 0.25 s, which is 11025 frames at
    // 44100 Hz.
    void SetUp() override
    {
        altest::EngineFixture::SetUp();
        Write("tone.wav", wav::ToneFile(0.25));
        ASSERT_TRUE(m_manager.Init());
    }

    // The effect id doubles as the OpenAL source name, so tests pass it to SourceInt and
    // SourceFloat. The reference cast throws if the sound is not an ALSound.
    static uint32_t EffectOf(const std::shared_ptr<CSoundInstance>& instance)
    {
        return dynamic_cast<ALSound&>(*instance->GetSound()).m_effectId;
    }

    // Members are destroyed in reverse order: the manager goes before the opener is put back, and
    // the opener before the loopback whose address its callbacks hold.
    test::FactoryGuard m_factory;
    altest::Loopback m_loopback;
    altest::ScopedOpener m_opener{m_loopback.Opener()};
    test::ScopedGlobal<std::string> m_data{g_dataPath, m_dir.Path()};
    ALSoundManager m_manager;
    test::ScopedGlobal<CSoundManager*> m_global{g_soundManager, &m_manager};
};
}  // namespace

TEST_F(ALManagerFixture, InitRegistersTheOpenALClassesAndPlacesTheListener)
{
    std::shared_ptr<CSound> sound = g_factory.CreateClass<CSound>("Sound");
    std::shared_ptr<CSoundInstance> instance = g_factory.CreateClass<CSoundInstance>("SoundInstance");
    EXPECT_TRUE(std::dynamic_pointer_cast<ALSound>(sound));
    EXPECT_TRUE(std::dynamic_pointer_cast<ALSoundInstance>(instance));
    ALfloat x = -1, y = -1, z = -1;
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 1.0f);
    ALfloat gain = 0;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_EQ(gain, 1.0f);
}

TEST_F(ALManagerFixture, PlayedSoundIsHeard)
{
    std::shared_ptr<CSoundInstance> tone = m_manager.Play("tone.wav", false);
    ASSERT_NE(EffectOf(tone), 0u);
    EXPECT_NEAR(Peak(m_loopback.Render(kRate / 20)), 12000, 240);
    EXPECT_TRUE(tone->IsPlaying());
    // 2205 + 11025 = 13230 frames, past the tone's 11025, so the one-shot has ended.
    m_loopback.Render(kRate / 4);
    EXPECT_FALSE(tone->IsPlaying());
}

TEST_F(ALManagerFixture, DisabledSoundStaysSilent)
{
    m_manager.m_enabled = false;
    EXPECT_FALSE(m_manager.Play("tone.wav", false));
    EXPECT_FALSE(m_manager.Load("tone.wav")->Play());
    EXPECT_LE(Peak(m_loopback.Render(kRate / 10), 0), kSilence);
    m_manager.m_enabled = true;
    ASSERT_TRUE(m_manager.Play("tone.wav", false));
    EXPECT_GT(Peak(m_loopback.Render(kRate / 10)), 11000);
}

TEST_F(ALManagerFixture, PlaybacksOfOneSoundShareItsVoice)
{
    std::shared_ptr<CSoundInstance> first = m_manager.Play("tone.wav", false);
    m_loopback.Render(2205);
    uint32_t source = EffectOf(first);
    ASSERT_GE(SourceInt(source, AL_SAMPLE_OFFSET), 2000);

    std::shared_ptr<CSoundInstance> second = m_manager.Play("tone.wav", false);
    EXPECT_NE(first, second);
    EXPECT_EQ(EffectOf(second), source);
    // The second play rewinds the common source from about 2205 to 0 instead of mixing in another
    // copy.
    EXPECT_EQ(SourceInt(source, AL_SAMPLE_OFFSET), 0);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_TRUE(second->IsPlaying());

    // Both instances report the state of the same source, so stopping or starting either one
    // changes the answer of both.
    first->Stop(false);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying());
    second->Play(false);
    EXPECT_TRUE(first->IsPlaying());
    second->Stop(false);
    EXPECT_FALSE(first->IsPlaying());
}

TEST_F(ALManagerFixture, AFadeDrivesTheSharedVoiceAndStopRestoresFullGain)
{
    std::shared_ptr<CSoundInstance> gun = m_manager.Play("tone.wav", true);
    uint32_t source = EffectOf(gun);
    gun->FadeOut(4.0f);
    m_manager.Update(0.1f);
    // The fade speed is gain per second: 1 - 4 * 0.1 = 0.6.
    EXPECT_NEAR(SourceFloat(source, AL_GAIN), 0.6f, 1e-5f);

    // A new play sets full gain, but the running fade takes over at the next frame.
    std::shared_ptr<CSoundInstance> other = m_manager.Play("tone.wav", false);
    EXPECT_EQ(SourceFloat(source, AL_GAIN), 1.0f);
    // The fade goes on from its own 0.6, not from the 1.0 just set: 0.6 - 4 * 0.05 = 0.4.
    m_manager.Update(0.05f);
    EXPECT_NEAR(SourceFloat(source, AL_GAIN), 0.4f, 1e-5f);

    // Past zero the voice is silent rather than stuck at its last gain.
    m_manager.Update(0.25f);
    // m_volume runs on to 0.4 - 4 * 0.25 = -0.6, while the source gets gain 0, since OpenAL
    // rejects a negative gain.
    EXPECT_LT(gun->m_volume, 0.0f);
    EXPECT_EQ(SourceFloat(source, AL_GAIN), 0.0f);

    gun->Stop(false);
    EXPECT_EQ(SourceFloat(source, AL_GAIN), 1.0f);
    EXPECT_FLOAT_EQ(gun->m_volume, 1.0f);
    EXPECT_FALSE(other->IsPlaying());
}

TEST_F(ALManagerFixture, SetLoopingChangesThePlayingVoiceWithoutRestart)
{
    std::shared_ptr<CSoundInstance> gun = m_manager.Play("tone.wav", false);
    EXPECT_FALSE(gun->m_looping);
    m_loopback.Render(2205);
    uint32_t source = EffectOf(gun);
    ALint offset = SourceInt(source, AL_SAMPLE_OFFSET);
    gun->SetLooping(true);
    EXPECT_TRUE(gun->m_looping);
    EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_TRUE);
    EXPECT_EQ(SourceInt(source, AL_SAMPLE_OFFSET), offset);
    // 22050 frames are twice the tone's length, so only a looping voice is still playing.
    m_loopback.Render(kRate / 2);
    EXPECT_TRUE(gun->IsPlaying());
    // Play takes its looping from the call and leaves m_looping alone.
    gun->Play(false);
    EXPECT_TRUE(gun->m_looping);
    EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_FALSE);
}

TEST_F(ALManagerFixture, FinishedPlaybacksAreReleased)
{
    // The weak pointer leaves the lifetime to the manager; a shared one held here would keep the
    // instance from expiring.
    std::weak_ptr<CSoundInstance> shot = m_manager.Play("tone.wav", false);
    m_manager.Update(1.0 / 60.0);
    ASSERT_FALSE(shot.expired());
    m_loopback.Render(kRate / 2);
    testing::internal::CaptureStdout();
    m_manager.Update(1.0 / 60.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CSoundManager::Update, removing sound instance.\n");
    EXPECT_TRUE(shot.expired());
    EXPECT_TRUE(m_manager.m_instances.empty());
}

TEST_F(ALManagerFixture, NeverStartedPlaybackCountsAsPlayingAndStays)
{
    // IsPlaying is true before any start, so Update, which removes instances that have finished,
    // keeps this one and prints nothing.
    std::weak_ptr<CSoundInstance> idle = m_manager.Load("tone.wav")->CreateInstance();
    EXPECT_TRUE(idle.lock()->IsPlaying());
    testing::internal::CaptureStdout();
    m_manager.Update(1.0 / 60.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(idle.expired());
}

TEST_F(ALManagerFixture, MissingSoundIsSilentAndNeverPlaying)
{
    testing::internal::CaptureStdout();
    std::shared_ptr<CSoundInstance> missing = m_manager.Play("absent.wav", true);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Error loading looping file info: -43\n"), std::string::npos);
    EXPECT_EQ(EffectOf(missing), 0u);
    EXPECT_FALSE(missing->IsPlaying());
    // With effect id 0 there is no source behind the instance, and these calls must still go
    // through quietly.
    missing->SetVolume(0.5f);
    missing->SetLooping(false);
    missing->Stop(false);
    EXPECT_LE(Peak(m_loopback.Render(kRate / 20), 0), kSilence);
    // Cached: the file is not tried again.
    testing::internal::CaptureStdout();
    m_manager.Play("absent.wav", false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CSoundManager::Play(absent.wav)\nCSoundManager::AddInstance adding a sound instance.\n");
}

TEST_F(EngineFixture, NamesOutsideTheResourceFolderAreNotLoaded)
{
    test::ScopedGlobal<std::string> data(g_dataPath, m_dir.Path());
    Write("tone.wav", wav::ToneFile(0.05));
    // The last name begins inside the folder and then climbs out of it, so looking only at how a
    // name starts is not enough.
    for (const char* name : {"../tone.wav", "/etc/passwd", "", "sub/../../tone.wav"}) {
        ALSound sound;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(sound.Load(name));
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Sound " + std::string(name) + ": the name leaves the resource folder\n") << name;
        EXPECT_EQ(sound.m_effectId, 0u) << name;
        // The engine was never asked, so it was never started either.
        EXPECT_EQ(SoundEngine_SetListenerPosition(0, 0, 1), 1) << name;
    }
    ALSound sound;
    EXPECT_TRUE(sound.Load("tone.wav"));
    EXPECT_NE(sound.m_effectId, 0u);
    EXPECT_TRUE(sound.m_name.empty());
}

TEST(ALSoundManagerVibrate, CallsTheHookOnce)
{
    int calls = 0;
    // The hook captures a local by reference, so the saved one must be back before the test
    // returns; the final Vibrate shows that it is.
    Platform::VibrateHook saved = Platform::SetVibrateHook([&] { ++calls; });
    ALSoundManager manager;
    manager.Vibrate();
    EXPECT_EQ(calls, 1);
    PlaySystemSound(1000);
    PlaySystemSound(0);
    EXPECT_EQ(calls, 1);
    PlaySystemSound(0xFFF);
    EXPECT_EQ(calls, 2);
    Platform::SetVibrateHook(std::move(saved));
    Platform::Vibrate();
    EXPECT_EQ(calls, 2);
}
