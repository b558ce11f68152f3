/*
 * Plays effects through the engine's C-style calls on a loopback device and measures the samples
 * that come out. Time moves only with Render, so each test counts frames against the length of its
 * tone. ToneOnLoopback adds a loaded tone of 0.25 s, or 11025 frames, to the basic fixture; the
 * later tests load their own files to follow sources and buffers through teardown, failed loads
 * and changes to the file.
 */
#include <string>
#include <vector>

#include "ALTestSupport.h"
#include "WavBuilder.h"

using altest::BufferInt;
using altest::kRate;
using altest::LoopbackFixture;
using altest::Peak;
using altest::SourceFloat;
using altest::SourceInt;

namespace {
// 16-bit output is dithered, so silence is within a step or two of zero.
constexpr int kSilence = 2;
// A gain change ramps over the mixer's next update (up to 2048 frames) and then settles.
constexpr size_t kRamp = 2560;

class ToneOnLoopback : public LoopbackFixture
{
protected:
    void SetUp() override
    {
        LoopbackFixture::SetUp();
        std::string path = Write("tone.wav", wav::ToneFile(0.25));
        ASSERT_EQ(SoundEngine_LoadEffect(path.c_str(), &m_id), 0);
    }

    uint32_t m_id = 0;
};
}  // namespace

TEST_F(ToneOnLoopback, PlayedToneIsHeardAtItsAmplitudeAndLevel)
{
    // The effect is loaded but not started, so it is silent and these frames do not use up the
    // tone.
    EXPECT_LE(Peak(m_loopback.Render(kRate / 20)), kSilence);
    ASSERT_EQ(SoundEngine_StartEffect(m_id, false), 0);
    EXPECT_NEAR(Peak(m_loopback.Render(kRate / 20)), 12000, 240);
    ASSERT_EQ(SoundEngine_SetEffectLevel(m_id, 0.5f), 0);
    // These 2560 frames cover the ramp's 2048 with 512 to spare, so the next peak can be taken
    // from index 0.
    m_loopback.Render(kRamp);
    EXPECT_NEAR(Peak(m_loopback.Render(kRate / 40), 0), 6000, 120);
    // A negative level is accepted and comes out as silence.
    ASSERT_EQ(SoundEngine_SetEffectLevel(m_id, -0.5f), 0);
    m_loopback.Render(kRamp);
    EXPECT_LE(Peak(m_loopback.Render(kRate / 40), 0), kSilence);
    // Since the start 2205 + 2 * 2560 + 2 * 1102 = 9529 frames have passed, short of the tone's
    // 11025, so the effect is silent yet still playing.
    EXPECT_TRUE(SoundEngine_IsEffectPlaying(m_id));
}

TEST_F(ToneOnLoopback, LevelSetBeforeStartingHoldsFromTheStart)
{
    ASSERT_EQ(SoundEngine_SetEffectLevel(m_id, 0.5f), 0);
    ASSERT_EQ(SoundEngine_StartEffect(m_id, false), 0);
    // No frames are thrown away first, so a start at full level that then ramped down would show
    // up as too high a peak.
    EXPECT_NEAR(Peak(m_loopback.Render(kRate / 20)), 6000, 120);
}

TEST_F(ToneOnLoopback, OneShotEndsAfterItsLength)
{
    ASSERT_EQ(SoundEngine_StartEffect(m_id, false), 0);
    m_loopback.Render(kRate / 10);
    EXPECT_TRUE(SoundEngine_IsEffectPlaying(m_id));
    // 4410 + 8820 = 13230 frames, past the tone's 11025.
    m_loopback.Render(kRate / 5);
    EXPECT_FALSE(SoundEngine_IsEffectPlaying(m_id));
    EXPECT_LE(Peak(m_loopback.Render(kRate / 20), 0), kSilence);
}

TEST_F(ToneOnLoopback, RestartRewindsAndLoopingFlipsInPlace)
{
    ASSERT_EQ(SoundEngine_StartEffect(m_id, false), 0);
    m_loopback.Render(2205);
    ALint offset = SourceInt(m_id, AL_SAMPLE_OFFSET);
    EXPECT_GE(offset, 2000);
    ASSERT_EQ(SoundEngine_SetEffectLooping(m_id, true), 0);
    EXPECT_EQ(SourceInt(m_id, AL_LOOPING), AL_TRUE);
    EXPECT_EQ(SourceInt(m_id, AL_SAMPLE_OFFSET), offset);
    EXPECT_EQ(SourceInt(m_id, AL_SOURCE_STATE), AL_PLAYING);
    ASSERT_EQ(SoundEngine_StartEffect(m_id, false), 0);
    // Starting again rewinds the source and takes looping from the call, which undoes the flag set
    // above.
    EXPECT_EQ(SourceInt(m_id, AL_SAMPLE_OFFSET), 0);
    EXPECT_EQ(SourceInt(m_id, AL_LOOPING), AL_FALSE);
}

TEST_F(ToneOnLoopback, LoopingEffectKeepsSounding)
{
    ASSERT_EQ(SoundEngine_StartEffect(m_id, true), 0);
    m_loopback.Render(kRate / 2);
    EXPECT_TRUE(SoundEngine_IsEffectPlaying(m_id));
    EXPECT_NEAR(Peak(m_loopback.Render(kRate / 20), 0), 12000, 240);
}

TEST_F(LoopbackFixture, TeardownDeletesEverySourceAndBuffer)
{
    std::string path = Write("tone.wav", wav::ToneFile(0.05));
    // Holds pairs: a source at each even index and its buffer right after it.
    std::vector<ALuint> names;
    for (int i = 0; i < 5; ++i) {
        uint32_t id = 0;
        ASSERT_EQ(SoundEngine_LoadEffect(path.c_str(), &id), 0);
        names.push_back(id);
        names.push_back(ALuint(SourceInt(id, AL_BUFFER)));
    }
    for (size_t i = 0; i < names.size(); i += 2) {
        ASSERT_TRUE(alIsSource(names[i]));
        ASSERT_TRUE(alIsBuffer(names[i + 1]));
    }
    // Destroying the context would remove its sources anyway, and the alIs calls need a current
    // context. Keeping it alive shows that the engine itself deleted the names.
    m_loopback.m_keepContext = true;
    SoundEngine_Teardown();
    ASSERT_NE(m_loopback.m_keptContext, nullptr);
    ASSERT_EQ(alcGetCurrentContext(), m_loopback.m_keptContext);
    for (size_t i = 0; i < names.size(); i += 2) {
        EXPECT_FALSE(alIsSource(names[i])) << names[i];
        EXPECT_FALSE(alIsBuffer(names[i + 1])) << names[i + 1];
    }
}

TEST_F(LoopbackFixture, FailedLoadsGiveTheirSourcesBack)
{
    // More failures than the device has sources: each must release its own.
    std::string missing = m_dir.File("absent.wav");
    wav::Format stereo24;
    stereo24.channels = 2;
    stereo24.bits = 24;
    std::string unsupported = Write("deep.wav", wav::Simple(stereo24, wav::Bytes(60)));
    // Each missing file prints its error lines, so the output of the loop is captured and dropped.
    testing::internal::CaptureStdout();
    for (int i = 0; i < 150; ++i) {
        uint32_t id = 0;
        ASSERT_EQ(SoundEngine_LoadEffect(missing.c_str(), &id), -43);
        // This file opens but has an unsupported format, so a second way to fail is covered, 300
        // failures in all.
        ASSERT_EQ(SoundEngine_LoadEffect(unsupported.c_str(), &id), 4);
    }
    testing::internal::GetCapturedStdout();
    std::string path = Write("tone.wav", wav::ToneFile(0.05));
    uint32_t id = 0;
    EXPECT_EQ(SoundEngine_LoadEffect(path.c_str(), &id), 0);
    EXPECT_TRUE(alIsSource(id));
}

TEST_F(LoopbackFixture, BufferHoldsACopyOfTheSamples)
{
    std::string path = Write("tone.wav", wav::ToneFile(0.05));
    uint32_t id = 0;
    ASSERT_EQ(SoundEngine_LoadEffect(path.c_str(), &id), 0);
    // The decoded block is gone; the buffer still plays the whole tone.
    ASSERT_TRUE(test::WriteFile(path, ""));
    ALuint buffer = ALuint(SourceInt(id, AL_BUFFER));
    // 2205 frames of 2 bytes give 4410, read after the file on disk was emptied.
    EXPECT_EQ(BufferInt(buffer, AL_SIZE), 2 * int(kRate * 0.05));
    ASSERT_EQ(SoundEngine_StartEffect(id, false), 0);
    EXPECT_NEAR(Peak(m_loopback.Render(kRate / 40)), 12000, 240);
}
