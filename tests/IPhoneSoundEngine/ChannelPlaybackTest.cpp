/*
 * Drives the sound channels by hand through a manual audio sink and checks what reaches it. Play
 * and Stop queue requests that Drain carries out; the fixture's Advance then consumes frames and
 * lets the buffer callbacks run, while Sink().Advance leaves them posted. A channel works with
 * three buffers and refills a played one until the data ends or a stop comes. The test files hold
 * a ramp that rises by one per sample, so a lost, repeated or swapped buffer shows as a
 * difference.
 */
#include <algorithm>
#include <cmath>

#include "IPhoneSoundEngine/IPhoneSound.h"
#include "IPhoneSoundEngine/IPhoneSoundInstance.h"
#include "Platform/AudioQueue.h"
#include "SoundThreadFixture.h"

using aqtest::Bytes;
using aqtest::DataOf;
using aqtest::kBufferBytes;
using aqtest::kBufferFrames;
using aqtest::StereoFile;

namespace {
// Adds nothing to the base fixture and serves to give the suite its name.
class ChannelPlayback : public aqtest::ManualSinkFixture
{
};
}  // namespace

TEST_F(ChannelPlayback, PlaysTheFileInOrderInFourBuffersThenFreesTheChannel)
{
    Write("ten.wav", StereoFile(10000));
    auto sound = Play("ten.wav");
    Drain();
    CAudioQueue& channel = Channel(0);
    EXPECT_TRUE(channel.m_busy);
    EXPECT_EQ(EnqueuedBuffers(0), 3);
    for (auto* buffer : channel.m_buffers)
        EXPECT_EQ(buffer->byteSize, kBufferBytes);

    Advance(kBufferFrames);
    EXPECT_EQ(EnqueuedBuffers(0), 3) << "the played buffer is refilled with the rest";
    // Three full buffers took 8820 of the 10000 frames, which leaves 1180 for the fourth fill, at
    // four bytes per stereo frame. It goes into the first buffer, the one that has just been
    // played.
    EXPECT_EQ(channel.m_buffers[0]->byteSize, 1180u * 4);
    EXPECT_FALSE(channel.m_done);

    Advance(kBufferFrames);
    // The second callback finds no data, so its buffer is not enqueued again. Two remain: the
    // third full one and the short one.
    EXPECT_TRUE(channel.m_done) << "no data left for the next buffer";
    EXPECT_FALSE(channel.m_busy) << "free while its last buffers still play";
    EXPECT_EQ(EnqueuedBuffers(0), 2);

    Advance(3 * kBufferFrames);
    EXPECT_EQ(EnqueuedBuffers(0), 0);
    EXPECT_EQ(aqtest::Difference(Played(0), Bytes(DataOf(10000))), "");
    EXPECT_EQ(channel.m_instance, sound) << "kept until the channel is reused";
    EXPECT_EQ(Platform::AudioQueue::RefusedEnqueues(), 0u);
}

TEST_F(ChannelPlayback, FiveRequestsInOneDrainTakeTheFourChannelsInOrder)
{
    Write("long.wav", StereoFile(5 * kBufferFrames));
    std::vector<std::shared_ptr<CSoundInstance>> plays;
    for (int i = 0; i < 5; ++i)
        plays.push_back(Play("long.wav"));
    // Captured to show that dropping the fifth request prints nothing.
    testing::internal::CaptureStdout();
    Drain();
    Advance(kBufferFrames);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Channel(i).m_instance, plays[size_t(i)]) << i;
        EXPECT_TRUE(Channel(i).m_busy) << i;
        EXPECT_EQ(aqtest::Difference(Played(i), Bytes(DataOf(kBufferFrames))), "") << i;
    }
    EXPECT_EQ(m_manager.FindChannel(plays[4]), nullptr) << "the fifth is dropped";
    std::vector<int16_t> mixed = Sink().Mixed();
    ASSERT_EQ(mixed.size(), 2u * kBufferFrames);
    // Four equal ramps summed.
    for (size_t i = 0; i < mixed.size(); ++i)
        ASSERT_EQ(mixed[i], 4 * int(i)) << i;
}

TEST_F(ChannelPlayback, AStopLetsAtMostThreeBuffersPlayThenSilence)
{
    Write("long.wav", StereoFile(20 * kBufferFrames));
    auto sound = Play("long.wav");
    Drain();
    Advance(kBufferFrames);
    // The stop frees the channel at the next Drain but does not recall buffers already handed to
    // the queue; up to three of them still play.
    sound->Stop(false);
    Drain();
    EXPECT_FALSE(Channel(0).m_busy);
    size_t before = Played(0).size();
    Advance(10 * kBufferFrames);
    std::vector<uint8_t> played = Played(0);
    EXPECT_LE(played.size() - before, 3u * kBufferBytes);
    // Dividing by four turns bytes into frames. What was played must be an unbroken start of the
    // file, wherever the stop cut it off.
    EXPECT_EQ(played, Bytes(DataOf(played.size() / 4)));
    EXPECT_EQ(EnqueuedBuffers(0), 0) << "nothing new is enqueued";
    std::vector<int16_t> mixed = Sink().Mixed();
    // Looks at the last four buffers of the mix, two samples per frame. Ten were advanced after
    // the stop and at most three carry sound, so these must be silent.
    EXPECT_TRUE(std::all_of(mixed.end() - 2 * 4 * kBufferFrames, mixed.end(), [](int16_t s) { return s == 0; }));
}

TEST_F(ChannelPlayback, AStopForAReassignedChannelLeavesTheNewSound)
{
    Write("blip.wav", StereoFile(100));
    Write("long.wav", StereoFile(10 * kBufferFrames, 7));
    auto blip = Play("blip.wav");
    Drain();
    Advance(kBufferFrames);
    EXPECT_FALSE(Channel(0).m_busy);
    // Drops what the sink has recorded of the blip, so that Played(0) below holds the new sound
    // alone.
    Sink().Clear();

    auto music = Play("long.wav");
    Drain();
    ASSERT_EQ(Channel(0).m_instance, music);
    // The blip once played on channel 0, but the channel now belongs to the music. The stop must
    // be matched by instance, not by the channel used earlier.
    blip->Stop(false);
    Drain();
    EXPECT_TRUE(Channel(0).m_busy);
    for (int i = 0; i < 6; ++i)
        Advance(kBufferFrames);
    EXPECT_EQ(aqtest::Difference(Played(0), Bytes(DataOf(6 * kBufferFrames, 7))), "");
    EXPECT_EQ(EnqueuedBuffers(0), 3);
}

TEST_F(ChannelPlayback, ReusingAChannelWithQueuedBuffersStartsTheNewSoundClean)
{
    // The counter runs across tests, so the check at the end compares it with this starting value.
    const uint64_t refusedBefore = Platform::AudioQueue::RefusedEnqueues();
    Write("old.wav", StereoFile(10 * kBufferFrames, 1000));
    Write("new.wav", StereoFile(5 * kBufferFrames, 5));
    auto old = Play("old.wav");
    Drain();
    // One buffer played; its callback is still posted when the channel is reused.
    Sink().Advance(kBufferFrames);
    // Both requests are carried out in the same Drain: the stop frees channel 0 and the new sound
    // takes it at once, while old buffers are still queued.
    old->Stop(false);
    auto fresh = Play("new.wav");
    Drain();
    ASSERT_EQ(Channel(0).m_instance, fresh);
    EXPECT_EQ(EnqueuedBuffers(0), 3);
    for (int i = 0; i < 6; ++i)
        Advance(kBufferFrames);
    // One old buffer was already consumed. The two still queued must vanish, and the late callback
    // must not put old data among the new.
    std::vector<uint8_t> expected = Bytes(DataOf(kBufferFrames, 1000));
    std::vector<uint8_t> fresher = Bytes(DataOf(5 * kBufferFrames, 5));
    expected.insert(expected.end(), fresher.begin(), fresher.end());
    EXPECT_EQ(aqtest::Difference(Played(0), expected), "");
    EXPECT_EQ(Platform::AudioQueue::RefusedEnqueues(), refusedBefore);
}

TEST_F(ChannelPlayback, ALoopingChannelRepeatsTheDataUntilStopped)
{
    // Not a multiple of the buffer size, so the seams fall inside buffers. The first comes at
    // frame 5000, within the second buffer, which covers frames 2940 to 5879.
    const size_t frames = 5000;
    Write("loop.wav", StereoFile(frames));
    auto gun = Play("loop.wav", true);
    Drain();
    for (int i = 0; i < 8; ++i)
        Advance(kBufferFrames);
    std::vector<uint8_t> played = Played(0);
    ASSERT_EQ(played.size(), 8u * kBufferBytes);
    const std::vector<uint8_t> once = Bytes(DataOf(frames));
    for (size_t at = 0; at < played.size(); ++at)
        ASSERT_EQ(played[at], once[at % once.size()]) << "byte " << at;
    EXPECT_TRUE(Channel(0).m_busy);

    gun->Stop(false);
    Drain();
    size_t before = Played(0).size();
    for (int i = 0; i < 6; ++i)
        Advance(kBufferFrames);
    EXPECT_LE(Played(0).size() - before, 3u * kBufferBytes);
    EXPECT_FALSE(Channel(0).m_busy);
    EXPECT_EQ(EnqueuedBuffers(0), 0);
}

TEST_F(ChannelPlayback, AnEmptyLoopingFileFreesTheChannel)
{
    wav::Format format;
    format.channels = 2;
    format.rate = 44100;
    Write("empty.wav", wav::Simple(format, ""));
    // Looping normally starts over at the end of the data. With no data at all that would never
    // fill a buffer, so the channel has to finish at once.
    Play("empty.wav", true);
    Drain();
    EXPECT_FALSE(Channel(0).m_busy);
    EXPECT_TRUE(Channel(0).m_done);
    EXPECT_EQ(EnqueuedBuffers(0), 0);
    Advance(kBufferFrames);
    EXPECT_TRUE(Played(0).empty());
}

TEST_F(ChannelPlayback, VolumeIsClampedToSilenceAndFull)
{
    struct Row
    {
        float volume;
        double factor;
    };
    // One volume below the range, one inside it and one above it. The outer two must act as 0 and
    // 1.
    for (Row row : {Row{-0.5f, 0.0}, Row{0.5f, 0.5}, Row{2.0f, 1.0}}) {
        SCOPED_TRACE(row.volume);
        Sink().Clear();
        Write("tone.wav", StereoFile(kBufferFrames, 20000));
        auto sound = Play("tone.wav");
        sound->SetVolume(row.volume);
        Drain();
        Advance(kBufferFrames);
        std::vector<int16_t> mixed = Sink().Mixed();
        ASSERT_EQ(mixed.size(), 2u * kBufferFrames);
        for (size_t i = 0; i < mixed.size(); ++i) {
            int16_t sample = int16_t(uint16_t(20000 + i));
            // Halves round away from zero: 20001 * 0.5 = 10000.5 becomes 10001.
            ASSERT_EQ(mixed[i], int16_t(std::lround(sample * row.factor))) << i;
        }
        // Plays out whatever is left, so that the next row starts with a quiet sink and its mix
        // holds one tone.
        Advance(3 * kBufferFrames);
    }
}

TEST(ChannelRequests, QueuedBeforeInitAreCarriedOutAtTheFirstDrain)
{
    test::FactoryGuard factory;
    test::TempDir dir;
    test::ScopedGlobal<std::string> data(g_dataPath, dir.Path());
    ASSERT_TRUE(test::WriteFile(dir.File("early.wav"), StereoFile(100)));
    Platform::UseManualAudioSink(true);
    Platform::TheManualAudioSink().Clear();
    {
        // The inner scope ends the manager's life before the manual sink is switched off below.
        // The global pointer is declared after the manager, so it is restored before the manager
        // goes away.
        IPhoneSoundManager manager;
        test::ScopedGlobal<CSoundManager*> global(g_soundManager, &manager);
        auto sound = std::make_shared<IPhoneSound>();
        ASSERT_TRUE(sound->Load("early.wav"));
        auto instance = std::make_shared<IPhoneSoundInstance>();
        instance->Init(sound);
        // Played while the manager is not yet initialized, so the request has to wait in the
        // queue.
        instance->Play(false);

        manager.SetRunLoopSlice(0.0);
        ASSERT_TRUE(manager.InitWithoutThread());
        // The test makes the sound thread's calls itself, in the thread's order: initialize first,
        // then one update, which carries out the waiting request.
        manager.SoundThreadInit();
        manager.SoundThreadUpdate();
        auto channel = manager.FindChannel(instance);
        ASSERT_NE(channel, nullptr);
        // Goes past the 100 frames of the file; the silence after them must not count as consumed
        // data.
        Platform::TheManualAudioSink().Advance(200);
        EXPECT_EQ(aqtest::Difference(Platform::TheManualAudioSink().Consumed(channel->m_queue.get()), Bytes(DataOf(100))), "");
    }
    Platform::UseManualAudioSink(false);
    Platform::TheManualAudioSink().Clear();
}

TEST_F(ChannelPlayback, TheMixIsClampedToSixteenBits)
{
    // Samples 30000 up, and from -32768 up once the ramp wraps. Long enough
    // that the first channel is still busy when the second play comes.
    Write("loud.wav", StereoFile(4 * kBufferFrames, 30000));
    auto first = Play("loud.wav");
    auto second = Play("loud.wav");
    Drain();
    Advance(kBufferFrames);
    std::vector<int16_t> mixed = Sink().Mixed();
    ASSERT_EQ(mixed.size(), 2u * kBufferFrames);
    for (size_t i = 0; i < mixed.size(); ++i) {
        int sample = int16_t(uint16_t(30000 + i));
        // Both limits are reached. The first sample doubles to 60000 and is held at 32767; from
        // index 2768 the ramp has wrapped to -32768, and its double is held at -32768.
        ASSERT_EQ(mixed[i], std::clamp(2 * sample, -32768, 32767)) << i;
    }
}

TEST_F(ChannelPlayback, APlaybackWithoutASoundQueuesNothing)
{
    auto instance = std::make_shared<IPhoneSoundInstance>();
    // Init was never called, so the instance has no sound to play.
    instance->Play(false);
    Drain();
    EXPECT_EQ(m_manager.FindChannel(instance), nullptr);
    EXPECT_EQ(m_manager.AcquireChannel(), *m_manager.Channels().begin()) << "every channel is still free";
}
