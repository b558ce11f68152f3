/*
 * Checks the engine's plain calls against a working device by comparing their result codes with
 * the state OpenAL itself reports. The effect id is also the OpenAL source name, so tests can read
 * or change the source behind the engine's back. Some tests begin with no engine, to see which
 * calls start one and which refuse; the others use a fixture that has one effect loaded. The last
 * test wraps the default opener to record when devices are opened and closed.
 */
#include <cmath>
#include <string>
#include <vector>

#include "ALTestSupport.h"
#include "WavBuilder.h"

using altest::EngineFixture;
using altest::ScopedOpener;
using altest::SourceFloat;
using altest::SourceInt;

namespace {
// Starts the engine and loads one effect before each test. A failed ASSERT in SetUp makes the test
// body be skipped, so the bodies can rely on m_id. The tone lasts 0.3 s, which leaves a start
// without looping time to be seen playing.
class NullEngine : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        ASSERT_EQ(SoundEngine_Initialize(44100.0f), 0);
        std::string path = Write("tone.wav", wav::ToneFile(0.3));
        ASSERT_EQ(SoundEngine_LoadEffect(path.c_str(), &m_id), 0);
    }

    uint32_t m_id = 0;
};
}  // namespace

TEST_F(EngineFixture, InitialisesOnTheNullDriverWithItsRate)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(SoundEngine_Initialize(44100.0f), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ALCcontext* context = alcGetCurrentContext();
    ASSERT_NE(context, nullptr);
    ALCint frequency = 0;
    alcGetIntegerv(alcGetContextsDevice(context), ALC_FREQUENCY, 1, &frequency);
    EXPECT_EQ(frequency, 44100);
    EXPECT_EQ(SoundEngine_SetListenerPosition(0.0f, 0.0f, 1.0f), 0);
    // Starting at -1 shows that the zeros read back came from OpenAL.
    ALfloat x = -1, y = -1, z = -1;
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 1.0f);
    EXPECT_EQ(SoundEngine_Teardown(), 0);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

// Loading needs no Initialize before it; the id calls, by contrast, answer 1 when there is no
// engine.
TEST_F(EngineFixture, FirstLoadStartsTheEngine)
{
    std::string path = Write("tone.wav", wav::ToneFile(0.05));
    uint32_t id = 0;
    EXPECT_EQ(SoundEngine_LoadEffect(path.c_str(), &id), 0);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(SoundEngine_IsEffectPlaying(id));
}

// Walks one source through its states: initial, playing and paused all count as playing, and
// stopped does not. A caller therefore can't use IsEffectPlaying to learn whether an effect was
// ever started.
TEST_F(NullEngine, FreshEffectCountsAsPlayingUntilStopped)
{
    EXPECT_EQ(SourceInt(m_id, AL_SOURCE_STATE), AL_INITIAL);
    EXPECT_TRUE(SoundEngine_IsEffectPlaying(m_id));
    EXPECT_EQ(SoundEngine_StartEffect(m_id, false), 0);
    EXPECT_EQ(SourceInt(m_id, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_TRUE(SoundEngine_IsEffectPlaying(m_id));
    EXPECT_EQ(SourceInt(m_id, AL_LOOPING), AL_FALSE);
    EXPECT_EQ(SoundEngine_StopEffect(m_id, false), 0);
    EXPECT_FALSE(SoundEngine_IsEffectPlaying(m_id));
    EXPECT_EQ(SoundEngine_StartEffect(m_id, true), 0);
    EXPECT_EQ(SourceInt(m_id, AL_LOOPING), AL_TRUE);
    // Pauses through OpenAL directly, so the engine has to ask for the source's state and can't go
    // by its own last call.
    alSourcePause(m_id);
    EXPECT_TRUE(SoundEngine_IsEffectPlaying(m_id));
    // Asking for a decay stops outright when the effect has none.
    EXPECT_EQ(SoundEngine_StopEffect(m_id, true), 0);
    EXPECT_FALSE(SoundEngine_IsEffectPlaying(m_id));
}

TEST_F(NullEngine, LevelSetsTheGainAndNeverBelowZero)
{
    struct Case
    {
        float level;
        float gain;
    };
    for (Case c : {Case{0.25f, 0.25f}, Case{-0.5f, 0.0f}, Case{1.0f, 1.0f}, Case{-1e-3f, 0.0f},
                   Case{std::nanf(""), 0.0f}, Case{0.0f, 0.0f}}) {
        // No case expects 0.75, so a call that left the gain untouched would fail. NaN must end as
        // 0, which a test written as "if below zero, use zero" would miss, since comparisons with
        // NaN are false.
        alSourcef(m_id, AL_GAIN, 0.75f);
        EXPECT_EQ(SoundEngine_SetEffectLevel(m_id, c.level), 0) << c.level;
        EXPECT_EQ(SourceFloat(m_id, AL_GAIN), c.gain) << c.level;
    }
}

TEST_F(NullEngine, LoopingFlagFollowsTheCall)
{
    EXPECT_EQ(SoundEngine_SetEffectLooping(m_id, true), 0);
    EXPECT_EQ(SourceInt(m_id, AL_LOOPING), AL_TRUE);
    EXPECT_EQ(SoundEngine_SetEffectLooping(m_id, false), 0);
    EXPECT_EQ(SourceInt(m_id, AL_LOOPING), AL_FALSE);
}

TEST_F(EngineFixture, IdCallsAnswerNoEngineThenNoSuchEffect)
{
    // Stage 0 has no engine and expects 1; stage 1 has an engine with nothing loaded and expects
    // 2. If one of these calls started the engine by itself, the calls after it in stage 0 would
    // already answer 2.
    for (int stage = 0; stage < 2; ++stage) {
        int32_t expected = stage == 0 ? 1 : 2;
        for (uint32_t id : {0u, 1u, 12345u}) {
            EXPECT_EQ(SoundEngine_StartEffect(id, false), expected) << id;
            EXPECT_EQ(SoundEngine_StopEffect(id, false), expected) << id;
            EXPECT_EQ(SoundEngine_SetEffectLevel(id, 0.5f), expected) << id;
            EXPECT_EQ(SoundEngine_SetEffectLooping(id, true), expected) << id;
            EXPECT_FALSE(SoundEngine_IsEffectPlaying(id)) << id;
        }
        if (stage == 0) {
            EXPECT_EQ(SoundEngine_SetListenerPosition(0, 0, 1), 1);
            ASSERT_EQ(SoundEngine_Initialize(44100.0f), 0);
        }
    }
}

TEST_F(EngineFixture, InitialisingAgainTearsDownFirst)
{
    std::vector<std::string> calls;
    // The recording closures hold calls and defaults by reference, so both are declared before the
    // ScopedOpener and outlive it.
    SoundEngineOpener defaults = SoundEngine_DefaultOpener();
    SoundEngineOpener counting;
    counting.open = [&](float rate, std::vector<ALCint>& attributes) {
        calls.push_back("open");
        return defaults.open(rate, attributes);
    };
    counting.close = [&](ALCdevice* device, ALCcontext* context) {
        calls.push_back("close");
        defaults.close(device, context);
    };
    ScopedOpener opener(counting);

    ASSERT_EQ(SoundEngine_Initialize(44100.0f), 0);
    std::string path = Write("tone.wav", wav::ToneFile(0.05));
    uint32_t id = 0;
    ASSERT_EQ(SoundEngine_LoadEffect(path.c_str(), &id), 0);
    ASSERT_EQ(SoundEngine_Initialize(44100.0f), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "close", "open"}));
    // The id belonged to the engine that was torn down. The new one answers 2 for it, as effects
    // are not carried over.
    EXPECT_EQ(SoundEngine_StartEffect(id, false), 2);
    EXPECT_FALSE(SoundEngine_IsEffectPlaying(id));
    SoundEngine_Teardown();
    EXPECT_EQ(calls.back(), "close");
    EXPECT_EQ(SoundEngine_Teardown(), 0);
    // Open, close, open, close: the second teardown succeeds without closing anything again.
    EXPECT_EQ(calls.size(), 4u);
}
