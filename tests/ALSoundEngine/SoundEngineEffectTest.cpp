/*
 * Tests a single effect and the map that owns effects, below the level of the engine's load and
 * play calls. The fixture starts the engine first, because an effect needs a current context to
 * make its source and buffers; the map test does without. Each effect test builds an effect from
 * its loop, attack and decay files, in that argument order, then calls AttachFilesToSource and
 * reads the result back from OpenAL.
 */
#include <memory>
#include <string>

#include "ALSoundEngine/SoundEngineEffect.h"
#include "ALSoundEngine/SoundEngineEffectMap.h"
#include "ALTestSupport.h"
#include "WavBuilder.h"

using altest::SourceInt;

namespace {
class EffectParts : public altest::EngineFixture
{
protected:
    void SetUp() override
    {
        altest::EngineFixture::SetUp();
        ASSERT_EQ(SoundEngine_Initialize(44100.0f), 0);
        m_tone = Write("tone.wav", wav::ToneFile(0.05));
        m_missing = m_dir.File("absent.wav");
    }

    std::string m_tone;
    std::string m_missing;
};
}  // namespace

TEST_F(EffectParts, MissingAttackPartIsReported)
{
    SoundEngineEffect effect(m_tone, m_missing);
    testing::internal::CaptureStdout();
    EXPECT_EQ(effect.AttachFilesToSource(), -43);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error opening file: -43\nError opening file: -43\nError loading file info: -43\n"
              "Error loading attack file info: -43\n");
    // The attack part is loaded before the loop, so its failure leaves the loop buffer unmade.
    EXPECT_EQ(effect.LoopBuffer(), 0u);
}

TEST_F(EffectParts, MissingDecayPartIsReported)
{
    SoundEngineEffect effect(m_tone, "", m_missing);
    testing::internal::CaptureStdout();
    EXPECT_EQ(effect.AttachFilesToSource(), -43);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error opening file: -43\nError opening file: -43\nError loading file info: -43\n"
              "Error loading decay file info: -43\n");
    // The decay part is loaded after the loop, whose buffer therefore already exists when this
    // load fails.
    EXPECT_NE(effect.LoopBuffer(), 0u);
}

TEST_F(EffectParts, AllPartsLoadAndTheLoopIsAttached)
{
    SoundEngineEffect effect(m_tone, m_tone, m_tone);
    ASSERT_EQ(effect.AttachFilesToSource(), 0);
    EXPECT_NE(effect.AttackBuffer(), 0u);
    EXPECT_NE(effect.DecayBuffer(), 0u);
    EXPECT_EQ(ALuint(SourceInt(effect.Source(), AL_BUFFER)), effect.LoopBuffer());
    // 0.05 s at 44100 Hz is 2205 frames of 2 bytes, 4410 bytes in all.
    EXPECT_EQ(effect.LoopDataSize(), 2u * 2205u);
}

TEST_F(EffectParts, DecayQueuesBehindAStreamingLoopAndStopsOtherwise)
{
    // The fourth argument leaves the source without a static buffer: AL_BUFFER reads 0, and a
    // decay buffer can be queued.
    SoundEngineEffect looping(m_tone, "", m_tone, true);
    ASSERT_EQ(looping.AttachFilesToSource(), 0);
    EXPECT_EQ(SourceInt(looping.Source(), AL_BUFFER), 0);
    // Looping is turned on first so that the check after Stop(true) shows it being cleared.
    alSourcei(looping.Source(), AL_LOOPING, AL_TRUE);
    EXPECT_EQ(looping.Stop(true), 0);
    EXPECT_EQ(SourceInt(looping.Source(), AL_LOOPING), AL_FALSE);
    EXPECT_EQ(SourceInt(looping.Source(), AL_BUFFERS_QUEUED), 1);

    // A static source takes no queue: the failure is reported and returned.
    SoundEngineEffect attached(m_tone, "", m_tone);
    ASSERT_EQ(attached.AttachFilesToSource(), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(attached.Stop(true), AL_INVALID_OPERATION);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error queueing decay file: a004\n");
    // OpenAL leaves a source that never played in AL_INITIAL when it is stopped, so it has to play
    // first to end in AL_STOPPED.
    alSourcePlay(attached.Source());
    EXPECT_EQ(attached.Stop(false), 0);
    EXPECT_EQ(SourceInt(attached.Source(), AL_SOURCE_STATE), AL_STOPPED);
}

TEST_F(EffectParts, UnsupportedPartStaysSilent)
{
    wav::Format deep;
    deep.bits = 24;
    std::string path = Write("deep.wav", wav::Simple(deep, wav::Bytes(30)));
    SoundEngineEffect effect(path, path, path);
    testing::internal::CaptureStdout();
    // Unlike a missing file, a sample format that cannot be played returns its code without
    // printing anything.
    EXPECT_EQ(effect.AttachFilesToSource(), 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(effect.AttackBuffer(), 0u);
}

TEST(SoundEngineEffectMap, KeepsIdOrderAndInsertionOrderWithinAnId)
{
    // Without a context no source is made; the map only needs distinct objects.
    SoundEngineEffectMap map;
    auto first = std::make_unique<SoundEngineEffect>("a");
    auto second = std::make_unique<SoundEngineEffect>("b");
    auto low = std::make_unique<SoundEngineEffect>("c");
    // The raw pointers are taken now because Add takes ownership and leaves the unique_ptrs empty.
    SoundEngineEffect* firstPtr = first.get();
    SoundEngineEffect* secondPtr = second.get();
    SoundEngineEffect* lowPtr = low.get();
    map.Add(7, std::move(first));
    map.Add(7, std::move(second));
    map.Add(3, std::move(low));
    EXPECT_EQ(map.Size(), 3u);
    EXPECT_EQ(map.Get(7), firstPtr);
    EXPECT_EQ(map.Get(4), nullptr);
    EXPECT_EQ(map.GetEffectByIndex(0), lowPtr);
    EXPECT_EQ(map.GetEffectByIndex(1), firstPtr);
    EXPECT_EQ(map.GetEffectByIndex(2), secondPtr);
    EXPECT_EQ(map.GetEffectByIndex(3), nullptr);
    // Remove takes out only the oldest entry of the id and hands its ownership back; Get then
    // finds the next one.
    std::unique_ptr<SoundEngineEffect> removed = map.Remove(7);
    EXPECT_EQ(removed.get(), firstPtr);
    EXPECT_EQ(map.Get(7), secondPtr);
    EXPECT_EQ(map.Remove(9), nullptr);
    EXPECT_EQ(map.Size(), 2u);
}
