/*
 * The clients' side of the output queues. Create ties a queue to the calling thread's loop and
 * attaches its state to the mixer; from then on the methods change that state under the layer's
 * lock. A buffer is allocated once, then filled and enqueued, and is free again when the mixer has
 * played it or Stop has flushed it. Dispose is final, and the destructor calls it.
 */
#include "Platform/AudioQueue.h"

#include <algorithm>
#include <atomic>

#include "Platform/AudioMixer.h"

namespace Platform {
namespace {
std::atomic<uint64_t> s_refused{0};

AudioQueueResult Refuse(AudioQueueResult why)
{
    // Relaxed is enough: the count orders no other data.
    s_refused.fetch_add(1, std::memory_order_relaxed);
    return why;
}
}  // namespace

std::unique_ptr<AudioQueue> AudioQueue::Create(const AudioStreamFormat& format, Callback callback, void* userData)
{
    if (format.sampleRate != audio::kRate || format.channels != 2 || format.bitsPerChannel != 16 || !callback)
        return nullptr;
    auto state = std::make_shared<audio::QueueState>();
    state->callback = callback;
    state->userData = userData;
    state->loop = ThreadLoop::Current();
    std::unique_ptr<AudioQueue> queue(new AudioQueue(state));
    // Set before attaching, since from then on the sink's thread can reach the state.
    state->owner = queue.get();
    audio::Attach(state);
    return queue;
}

AudioQueue::AudioQueue(std::shared_ptr<audio::QueueState> state) : m_state(std::move(state)) {}

AudioQueue::~AudioQueue() { Dispose(); }

AudioQueueBuffer* AudioQueue::AllocateBuffer(uint32_t capacity)
{
    std::lock_guard lock(audio::Mutex());
    if (m_state->disposed)
        return nullptr;
    auto buffer = std::make_unique<AudioQueueBuffer>();
    auto storage = std::make_unique<uint8_t[]>(capacity);
    buffer->capacity = capacity;
    buffer->data = storage.get();
    m_state->storage.push_back(std::move(storage));
    m_state->buffers.push_back(std::move(buffer));
    return m_state->buffers.back().get();
}

AudioQueueResult AudioQueue::Enqueue(AudioQueueBuffer* buffer)
{
    std::lock_guard lock(audio::Mutex());
    if (m_state->disposed)
        return Refuse(AudioQueueResult::Disposed);
    const auto& owned = m_state->buffers;
    // Compares addresses only, so a null or foreign pointer is refused without being read. It gets
    // the same result as a buffer enqueued twice.
    bool ours = std::any_of(owned.begin(), owned.end(), [&](const auto& b) { return b.get() == buffer; });
    if (!ours || buffer->enqueued)
        return Refuse(AudioQueueResult::AlreadyEnqueued);
    if (buffer->byteSize > buffer->capacity)
        return Refuse(AudioQueueResult::TooLarge);
    // The mixer reads whole frames of 4 bytes; with 10 bytes the third frame would run past the
    // data.
    if (buffer->byteSize % audio::kBytesPerFrame != 0)
        return Refuse(AudioQueueResult::PartialFrame);
    buffer->enqueued = true;
    m_state->pending.push_back(buffer);
    return AudioQueueResult::Ok;
}

void AudioQueue::Start()
{
    std::lock_guard lock(audio::Mutex());
    // Has no effect on a disposed queue. Starting with nothing enqueued is fine: sound begins with
    // the first buffer.
    m_state->running = !m_state->disposed;
}

void AudioQueue::Stop()
{
    std::lock_guard lock(audio::Mutex());
    m_state->running = false;
    for (AudioQueueBuffer* buffer : m_state->pending)
        buffer->enqueued = false;
    m_state->pending.clear();
    // The offset belongs to the front buffer; left standing, it would skip the beginning of the
    // next one enqueued.
    m_state->offset = 0;
    // A callback posted under generation 0 finds 1 when it runs and returns without calling the
    // client.
    ++m_state->generation;
}

void AudioQueue::SetVolume(float volume)
{
    std::lock_guard lock(audio::Mutex());
    // NaN ends silent too.
    m_state->volume = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

void AudioQueue::Dispose()
{
    // Stop locks the mutex itself, so it must run before the lock below. On a second call, such as
    // the destructor's after an explicit Dispose, the flag prevents another detach.
    Stop();
    std::lock_guard lock(audio::Mutex());
    if (m_state->disposed)
        return;
    m_state->disposed = true;
    audio::Detach(m_state.get());
}

float AudioQueue::Volume() const
{
    std::lock_guard lock(audio::Mutex());
    return m_state->volume;
}

bool AudioQueue::IsRunning() const
{
    std::lock_guard lock(audio::Mutex());
    return m_state->running;
}

uint64_t AudioQueue::RefusedEnqueues() { return s_refused.load(std::memory_order_relaxed); }
}  // namespace Platform
