/*
 * Tests the audio queue on the manual sink, where time passes only when a test calls Advance. A
 * played buffer takes two steps back to its owner: the sink marks it as no longer enqueued, then a
 * callback posted to this thread's loop runs at the next RunFor. The tests check the state between
 * those steps. The last two tests cover the loop by itself.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "Platform/AudioDevice.h"
#include "Platform/AudioQueue.h"
#include "Platform/ManualAudioSink.h"
#include "Platform/ThreadLoop.h"

using Platform::AudioQueue;
using Platform::AudioQueueBuffer;
using Platform::AudioQueueResult;

namespace {
// A global, because the callback is a plain function and the queue is created with a null user
// pointer.
std::vector<AudioQueueBuffer*> g_returned;

void NoteReturned(void*, AudioQueue*, AudioQueueBuffer* buffer) { g_returned.push_back(buffer); }

class AudioQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_returned.clear();
        Platform::UseManualAudioSink(true);
        m_queue = AudioQueue::Create({}, NoteReturned, nullptr);
        ASSERT_NE(m_queue, nullptr);
    }
    void TearDown() override
    {
        // The queue goes before the output it plays on is closed. The final RunFor runs what is
        // still posted, so it does not reach the next test.
        m_queue.reset();
        Platform::CloseAudioOutput();
        Platform::UseManualAudioSink(false);
        Platform::TheManualAudioSink().Clear();
        Platform::ThreadLoop::Current()->RunFor(0.0);
    }

    std::unique_ptr<AudioQueue> m_queue;
};
}  // namespace

TEST_F(AudioQueueTest, OnlyTheSinksFormatIsAccepted)
{
    // Each format differs from the default in one field, and the default is accepted in SetUp, so
    // that field must be the reason for the refusal.
    Platform::AudioStreamFormat mono;
    mono.channels = 1;
    Platform::AudioStreamFormat rate;
    rate.sampleRate = 48000.0;
    EXPECT_EQ(AudioQueue::Create(mono, NoteReturned, nullptr), nullptr);
    EXPECT_EQ(AudioQueue::Create(rate, NoteReturned, nullptr), nullptr);
    EXPECT_EQ(AudioQueue::Create({}, nullptr, nullptr), nullptr);
}

TEST_F(AudioQueueTest, EnqueueRefusesAndCountsBadBuffers)
{
    AudioQueueBuffer* buffer = m_queue->AllocateBuffer(16);
    const uint64_t before = AudioQueue::RefusedEnqueues();
    // A frame is 4 bytes. 20 bytes are five whole frames but exceed the 16 allocated, 6 bytes fit
    // but end inside a frame, and 8 bytes pass both checks.
    buffer->byteSize = 20;
    EXPECT_EQ(m_queue->Enqueue(buffer), AudioQueueResult::TooLarge);
    buffer->byteSize = 6;
    EXPECT_EQ(m_queue->Enqueue(buffer), AudioQueueResult::PartialFrame);
    buffer->byteSize = 8;
    EXPECT_EQ(m_queue->Enqueue(buffer), AudioQueueResult::Ok);
    EXPECT_TRUE(buffer->enqueued);
    EXPECT_EQ(m_queue->Enqueue(buffer), AudioQueueResult::AlreadyEnqueued);
    AudioQueueBuffer foreign;
    EXPECT_EQ(m_queue->Enqueue(&foreign), AudioQueueResult::AlreadyEnqueued) << "not this queue's";
    // The counter is shared by all queues, so only the difference counts: too large, partial,
    // enqueued twice and foreign make four.
    EXPECT_EQ(AudioQueue::RefusedEnqueues(), before + 4);
}

TEST_F(AudioQueueTest, PlayedBuffersComeBackOnTheLoopAndStopDropsThem)
{
    // Each buffer holds two frames of 4 bytes, so Advance(2) plays exactly one of them.
    AudioQueueBuffer* first = m_queue->AllocateBuffer(8);
    AudioQueueBuffer* second = m_queue->AllocateBuffer(8);
    first->byteSize = second->byteSize = 8;
    ASSERT_EQ(m_queue->Enqueue(first), AudioQueueResult::Ok);
    ASSERT_EQ(m_queue->Enqueue(second), AudioQueueResult::Ok);
    Platform::TheManualAudioSink().Advance(4);
    EXPECT_TRUE(first->enqueued) << "a queue not started plays nothing";
    m_queue->Start();
    Platform::TheManualAudioSink().Advance(2);
    EXPECT_FALSE(first->enqueued);
    EXPECT_TRUE(g_returned.empty()) << "callbacks wait for the loop";
    Platform::ThreadLoop::Current()->RunFor(0.0);
    EXPECT_EQ(g_returned, std::vector<AudioQueueBuffer*>{first});

    // The second buffer is now played and its callback posted. Stop comes before the loop runs, so
    // that callback must not arrive.
    Platform::TheManualAudioSink().Advance(2);
    m_queue->Stop();
    Platform::ThreadLoop::Current()->RunFor(0.0);
    EXPECT_EQ(g_returned.size(), 1u) << "the flushed queue's posted callback is dropped";
    EXPECT_FALSE(m_queue->IsRunning());
}

TEST_F(AudioQueueTest, VolumeIsClampedToTheUnitRange)
{
    for (auto [set, got] : {std::pair{-0.5f, 0.0f}, {0.5f, 0.5f}, {2.0f, 1.0f}}) {
        m_queue->SetVolume(set);
        EXPECT_EQ(m_queue->Volume(), got) << set;
    }
}

TEST(ThreadLoop, ASliceOfZeroRunsOnlyWhatIsAlreadyPosted)
{
    auto loop = Platform::ThreadLoop::Current();
    std::vector<int> ran;
    // The inner task is posted while the first run is under way and has to wait for the next one;
    // otherwise a task that reposts itself could keep a zero slice from ending.
    loop->Post([&] {
        ran.push_back(1);
        loop->Post([&] { ran.push_back(2); });
    });
    loop->RunFor(0.0);
    EXPECT_EQ(ran, std::vector<int>{1});
    loop->RunFor(0.0);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(ThreadLoop, WakeEndsASliceEarlyAndWorkArrivesFromOtherThreads)
{
    auto loop = Platform::ThreadLoop::Current();
    bool ran = false;
    std::thread other([&] {
        loop->Post([&] { ran = true; });
        loop->Wake();
    });
    const auto start = std::chrono::steady_clock::now();
    // The wake may come before the run starts; it still ends it.
    loop->RunFor(10.0);
    other.join();
    // If the wake ended the first run before the task was taken, this second run picks it up. The
    // join before it makes sure that the task has been posted.
    loop->RunFor(0.0);
    EXPECT_TRUE(ran);
    // Well below the 10 seconds asked for, so the run can only have ended through the wake.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}
