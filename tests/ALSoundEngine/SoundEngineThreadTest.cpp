/*
 * Covers starting and tearing down the engine in two steps, where one call begins the work and a
 * later one waits for it. A finish call collects the result and the console lines held back until
 * then, and other engine calls do the same waiting when they come first. The openers here fail,
 * use a loopback device or close slowly, so that a missing wait shows up as a wrong code or a
 * wrong order of events.
 */
#include <AL/alc.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ALTestSupport.h"
#include "WavBuilder.h"

using altest::EngineFixture;

TEST_F(EngineFixture, AStartedEngineHoldsItsLinesUntilFinished)
{
    altest::ScopedOpener opener(SoundEngineOpener{
        [](float, std::vector<ALCint>&) { return alcOpenDevice("no device has this name"); },
        [](ALCdevice*, ALCcontext*) {}});
    testing::internal::CaptureStdout();
    // Captured apart from the finish below, to show that the failed open prints nothing until
    // someone collects it.
    SoundEngine_StartInitialize(44100.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    // The same error appears in both forms: ALC_INVALID_VALUE is 0xA004, printed as a004. It is
    // handed out once, so the next finish returns 0.
    EXPECT_EQ(SoundEngine_FinishInitialize(), ALC_INVALID_VALUE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error opening output device: a004\n");
    EXPECT_EQ(SoundEngine_FinishInitialize(), 0) << "nothing left to finish";
}

TEST_F(EngineFixture, AnyCallFinishesTheStartFirst)
{
    altest::Loopback loopback;
    altest::ScopedOpener opener(loopback.Opener());
    const std::string path = Write("tone.wav", wav::ToneFile(0.05));
    SoundEngine_StartInitialize(44100.0f, 0.0f, 0.0f, 1.0f);
    uint32_t id = 0;
    // No finish comes before this load, so it has to wait for the start itself. The listener's z
    // of 1 below comes from the arguments given to StartInitialize.
    EXPECT_EQ(SoundEngine_LoadEffect(path.c_str(), &id), 0);
    EXPECT_NE(id, 0u);
    ALfloat x = -1, y = -1, z = -1;
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_EQ(z, 1.0f);
    EXPECT_EQ(SoundEngine_FinishInitialize(), 0);

    // A teardown while the start is under way waits for it.
    SoundEngine_StartInitialize(44100.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(SoundEngine_Teardown(), 0);
    EXPECT_FALSE(SoundEngine_IsEffectPlaying(id));
}

TEST_F(EngineFixture, AnEngineTornDownAsideIsGoneAtOnceAndClosedBeforeTheNext)
{
    altest::Loopback loopback;
    const SoundEngineOpener inner = loopback.Opener();
    std::vector<std::string> events;
    altest::ScopedOpener opener(SoundEngineOpener{
        [&](float rate, std::vector<ALCint>& attributes) {
            // The open is noted before the device is opened and the close after it is closed, so
            // "close" ahead of "open" proves that the old device was completely gone.
            events.push_back("open");
            return inner.open(rate, attributes);
        },
        [&](ALCdevice* device, ALCcontext* context) {
            // A slow device: a new engine that did not wait would open first.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            inner.close(device, context);
            events.push_back("close");
        }});
    ASSERT_EQ(SoundEngine_Initialize(44100.0f), 0);
    const std::string path = Write("tone.wav", wav::ToneFile(0.05));
    uint32_t id = 0;
    ASSERT_EQ(SoundEngine_LoadEffect(path.c_str(), &id), 0);

    SoundEngine_StartTeardown();
    // Answers 1 at once, even though the slow closer may still be running.
    EXPECT_EQ(SoundEngine_StartEffect(id, false), 1) << "no engine any more";
    EXPECT_FALSE(SoundEngine_IsEffectPlaying(id));
    EXPECT_EQ(SoundEngine_Teardown(), 0);
    ASSERT_EQ(SoundEngine_Initialize(44100.0f), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close", "open"}));

    SoundEngine_StartTeardown();
    // Waits for the closer, which adds its event last; without this the list could still end in
    // "open".
    SoundEngine_FinishTeardown();
    EXPECT_EQ(events.back(), "close");
}
