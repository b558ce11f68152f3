/*
 * Plays one sound at a time by passing three buffers between an output queue and the sound's file.
 * Init has to succeed first; PlaySound then fills the buffers by calling the queue's own callback,
 * and later callbacks refill each buffer as it comes back until the packets run out. `m_done`
 * stops the refilling and `m_busy` tells whether the channel is taken. Reading packets and
 * starting the queue happen under `g_soundMutex`.
 */
#include "IPhoneSoundEngine/AudioQueue.h"

#include <algorithm>
#include <mutex>

#include "IPhoneSoundEngine/IPhoneSound.h"
#include "IPhoneSoundEngine/IPhoneSoundManager.h"
#include "SoundEngine/SoundInstance.h"

CAudioQueue::~CAudioQueue() { Dispose(); }

bool CAudioQueue::Init()
{
    Platform::AudioStreamFormat format;
    format.sampleRate = 44100.0;
    format.channels = 2;
    format.bitsPerChannel = 16;
    // The queue keeps `this` for its callbacks, so the object must not move while the queue
    // exists.
    m_queue = Platform::AudioQueue::Create(format, AudioBufferCallback, this);
    if (!m_queue)
        return false;
    m_packetsPerRead = kPacketsPerRead;
    m_queue->SetVolume(1.0f);
    m_currentPacket = 0;
    m_done = true;
    // At 4 bytes a frame (two 16-bit channels), a buffer of 11760 bytes holds 2940 frames, about
    // 67 ms.
    for (auto& buffer : m_buffers)
        buffer = m_queue->AllocateBuffer(kBufferBytes);
    return true;
}

void CAudioQueue::PlaySound(std::shared_ptr<CSoundInstance> instance, std::shared_ptr<IPhoneSound> sound, bool loop)
{
    if (!m_queue)
        return;
    m_looping = loop;
    // The old sound is being replaced: its queued buffers and their pending
    // callbacks go now, so none is enqueued twice.
    if (m_started) {
        m_queue->Stop();
        m_started = false;
    }
    m_sound = std::move(sound);
    m_instance = std::move(instance);
    m_busy = true;
    m_currentPacket = 0;
    // A plain pointer, kept valid by `m_sound`.
    m_soundBeingRead = m_sound.get();
    m_packetsPerRead = m_sound ? std::min(kPacketsPerRead, m_sound->PacketsFitting(kBufferBytes)) : kPacketsPerRead;
    // Must be cleared before the loop below, or the callback would return without filling
    // anything.
    m_done = false;
    for (auto* buffer : m_buffers)
        AudioBufferCallback(this, m_queue.get(), buffer);
    // Locked only after the fills, since Refill takes the same mutex.
    std::lock_guard lock(g_soundMutex);
    m_queue->Start();
    m_started = true;
}

void CAudioQueue::Stop()
{
    // Only flags change: buffers that come back find `m_done` set and are not queued again.
    m_busy = false;
    m_done = true;
    m_looping = false;
}

void CAudioQueue::SetVolume(float volume)
{
    if (m_queue)
        m_queue->SetVolume(volume);
}

void CAudioQueue::Dispose()
{
    // Can be called repeatedly; afterwards PlaySound and SetVolume do nothing, as there is no
    // queue.
    if (m_queue)
        m_queue->Dispose();
    m_queue.reset();
    m_started = false;
}

void CAudioQueue::AudioBufferCallback(void* userData, Platform::AudioQueue*, Platform::AudioQueueBuffer* buffer)
{
    auto* channel = static_cast<CAudioQueue*>(userData);
    if (!channel->m_soundBeingRead) {
        channel->m_busy = false;
        channel->m_done = true;
        return;
    }
    if (channel->m_done) {
        channel->m_busy = false;
        return;
    }
    channel->Refill(buffer);
}

void CAudioQueue::Refill(Platform::AudioQueueBuffer* buffer)
{
    std::lock_guard lock(g_soundMutex);
    uint32_t bytes = 0;
    uint32_t read =
        m_soundBeingRead->ReadPackets(m_currentPacket, m_packetsPerRead, buffer->data, buffer->capacity, bytes);
    // A loop starts over under the same lock; a file with no data ends like a one-shot.
    if (read == 0 && m_looping && m_currentPacket > 0) {
        m_currentPacket = 0;
        read = m_soundBeingRead->ReadPackets(0, m_packetsPerRead, buffer->data, buffer->capacity, bytes);
    }
    if (read == 0) {
        // This buffer is not queued again, while those already queued are left to play.
        m_busy = false;
        m_done = true;
        return;
    }
    buffer->byteSize = bytes;
    m_queue->Enqueue(buffer);
    // Moves on by the packets actually read, which may be fewer than asked for near the end.
    m_currentPacket += read;
}
