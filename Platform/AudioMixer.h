#pragma once
// The state the queues share with the sinks; used only inside the layer.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/AudioQueue.h"
#include "Platform/ThreadLoop.h"

namespace Platform {
class ManualAudioSink;

namespace audio {
struct QueueState
{
    AudioQueue* owner = nullptr;
    AudioQueue::Callback callback = nullptr;
    void* userData = nullptr;
    std::shared_ptr<ThreadLoop> loop;
    std::vector<std::unique_ptr<AudioQueueBuffer>> buffers;
    std::vector<std::unique_ptr<uint8_t[]>> storage;
    // Guarded by Mutex() from here on.
    std::deque<AudioQueueBuffer*> pending;
    uint32_t offset = 0;
    bool running = false;
    bool disposed = false;
    float volume = 1.0f;
    // Raised by Stop and Dispose; a callback posted under an older one is dropped.
    uint64_t generation = 0;
};

constexpr double kRate = 44100.0;
constexpr uint32_t kBytesPerFrame = 4;
constexpr uint16_t kDeviceFrames = 2940;

// The layer's lock: taken after the back end's locks, never held while
// calling out of the layer.
std::mutex& Mutex();
// Adds the queue, opening the output first if none is open.
void Attach(const std::shared_ptr<QueueState>& queue);
// Under Mutex().
void Detach(const QueueState* queue);
// Under Mutex(): plays frames of every started queue into out (may be
// null), hands played buffers back and notes them in record (may be null).
void Mix(int16_t* out, size_t frames, ManualAudioSink* record);
}  // namespace audio
}  // namespace Platform

namespace Platform::audio {
// Opens the chosen output when none is open; never under Mutex().
void OpenOutputIfClosed();
}  // namespace Platform::audio
