#pragma once
// Output queues: a client fills buffers and enqueues them; the open sink
// plays every started queue's buffers in order and hands each played
// buffer back through the callback, on the loop of the thread that made
// the queue.
#include <cstdint>
#include <memory>

namespace Platform {
class ThreadLoop;

struct AudioStreamFormat
{
    double sampleRate = 44100.0;
    uint32_t channels = 2;
    uint32_t bitsPerChannel = 16;

    uint32_t BytesPerFrame() const { return channels * bitsPerChannel / 8; }
};

struct AudioQueueBuffer
{
    uint32_t capacity = 0;
    uint8_t* data = nullptr;
    uint32_t byteSize = 0;
    // True from Enqueue until played or flushed; only the layer writes it.
    bool enqueued = false;
};

enum class AudioQueueResult : int32_t
{
    Ok = 0,
    AlreadyEnqueued = 1,
    TooLarge = 2,
    PartialFrame = 3,
    Disposed = 4,
};

namespace audio {
struct QueueState;
}

class AudioQueue
{
public:
    using Callback = void (*)(void* userData, AudioQueue* queue, AudioQueueBuffer* buffer);

    // Signed 16-bit little-endian stereo at 44100 Hz only (what the sinks
    // play); null for any other format. Opens the output with the first queue.
    static std::unique_ptr<AudioQueue> Create(const AudioStreamFormat& format, Callback callback, void* userData);
    ~AudioQueue();
    AudioQueue(const AudioQueue&) = delete;
    AudioQueue& operator=(const AudioQueue&) = delete;

    // Owned by the queue; null once disposed.
    AudioQueueBuffer* AllocateBuffer(uint32_t capacity);
    // Refuses a buffer already enqueued, one fuller than its capacity or
    // holding part of a frame; each refusal is counted.
    AudioQueueResult Enqueue(AudioQueueBuffer* buffer);
    void Start();
    // At once: every enqueued buffer comes back unplayed and without a
    // callback, and callbacks already posted are dropped.
    void Stop();
    // Clamped to [0, 1]: a negative factor would play the sound inverted.
    void SetVolume(float volume);
    // Stops and detaches the queue; call it on the owning thread or while
    // that thread's loop does not run.
    void Dispose();

    float Volume() const;
    bool IsRunning() const;
    // Refused enqueues of every queue since the process started.
    static uint64_t RefusedEnqueues();

private:
    explicit AudioQueue(std::shared_ptr<audio::QueueState> state);

    std::shared_ptr<audio::QueueState> m_state;
};
}  // namespace Platform
