/*
 * Mixes the attached queues into 16-bit stereo. Mix works in chunks: Consume adds each running
 * queue's frames to 32-bit sums, which are then clamped to the output. A buffer that has been used
 * up goes through Finish, which posts the callback to the owner's loop instead of calling it from
 * the sink's thread. The queue list and the playing state are shared with the clients under
 * Mutex().
 */
#include "Platform/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "Platform/ManualAudioSink.h"

namespace Platform::audio {
namespace {
std::vector<std::shared_ptr<QueueState>>& Queues()
{
    static std::vector<std::shared_ptr<QueueState>> queues;
    return queues;
}

// Low byte first: 0x34, 0x12 gives 0x1234, and 0xFF, 0xFF gives -1.
int16_t Sample(const uint8_t* bytes) { return int16_t(uint16_t(bytes[0] | bytes[1] << 8)); }

int16_t Clamp(int32_t sum) { return int16_t(std::clamp<int32_t>(sum, INT16_MIN, INT16_MAX)); }

// Hands the played front buffer back; its callback runs on the owner's loop
// unless the queue was stopped or disposed in between.
void Finish(const std::shared_ptr<QueueState>& held)
{
    QueueState& queue = *held;
    AudioQueueBuffer* buffer = queue.pending.front();
    queue.pending.pop_front();
    queue.offset = 0;
    buffer->enqueued = false;
    // Weak, so a waiting callback does not keep the queue's state alive. The raw buffer pointer is
    // used only after the state that owns the buffer has been locked.
    std::weak_ptr<QueueState> weak = held;
    queue.loop->Post([weak, buffer, generation = queue.generation] {
        std::shared_ptr<QueueState> state = weak.lock();
        if (!state)
            return;
        {
            std::lock_guard lock(Mutex());
            if (state->disposed || state->generation != generation)
                return;
        }
        // Called with the mutex released, because the client may enqueue the buffer again from
        // here and Enqueue takes the same non-recursive mutex.
        state->callback(state->userData, state->owner, buffer);
    });
}

void FinishPlayed(const std::shared_ptr<QueueState>& held)
{
    // A loop, since empty buffers may follow: with size 0 they are finished at once and never
    // read.
    while (!held->pending.empty() && held->offset >= held->pending.front()->byteSize)
        Finish(held);
}

void Consume(const std::shared_ptr<QueueState>& held, int32_t* sums, size_t frames, ManualAudioSink* record)
{
    QueueState& queue = *held;
    for (size_t frame = 0; frame < frames; ++frame) {
        FinishPlayed(held);
        // A queue that has run dry adds silence for the rest of the chunk but stays running, so a
        // later buffer plays without another Start.
        if (queue.pending.empty())
            return;
        const uint8_t* bytes = queue.pending.front()->data + queue.offset;
        sums[2 * frame] += int32_t(std::lround(Sample(bytes) * queue.volume));
        sums[2 * frame + 1] += int32_t(std::lround(Sample(bytes + 2) * queue.volume));
        if (record)
            record->NotePlayed(queue.owner, bytes, kBytesPerFrame);
        queue.offset += kBytesPerFrame;
    }
    // The last frame of a buffer played: it comes back now, not a period later.
    FinishPlayed(held);
}
}  // namespace

std::mutex& Mutex()
{
    static std::mutex mutex;
    return mutex;
}

void Attach(const std::shared_ptr<QueueState>& queue)
{
    // Comes before the lock because opening takes the device mutex, which must precede this one.
    OpenOutputIfClosed();
    std::lock_guard lock(Mutex());
    Queues().push_back(queue);
}

void Detach(const QueueState* queue)
{
    auto& queues = Queues();
    queues.erase(std::remove_if(queues.begin(), queues.end(), [&](const auto& q) { return q.get() == queue; }),
                 queues.end());
}

void Mix(int16_t* out, size_t frames, ManualAudioSink* record)
{
    constexpr size_t kChunk = 512;
    for (size_t start = 0; start < frames; start += kChunk) {
        const size_t count = std::min(kChunk, frames - start);
        // Clamped only once all queues are added: 30000 + 10000 - 20000 gives 20000, where
        // clamping after each step would give 12767.
        int32_t sums[2 * kChunk] = {};
        for (const auto& queue : Queues())
            if (queue->running)
                Consume(queue, sums, count, record);
        for (size_t i = 0; i < 2 * count; ++i) {
            int16_t sample = Clamp(sums[i]);
            if (out)
                out[2 * start + i] = sample;
        }
        if (record)
            for (size_t i = 0; i < count; ++i)
                record->NoteMixed(Clamp(sums[2 * i]), Clamp(sums[2 * i + 1]));
    }
}
}  // namespace Platform::audio
