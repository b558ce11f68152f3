#pragma once
#include <cstdint>
#include <memory>

#include "Platform/AudioQueue.h"

class CSoundInstance;
class IPhoneSound;

// One playback channel: an output queue and three buffers refilled from a
// sound's file as they come back. Lives on the sound thread.
class CAudioQueue
{
public:
    static constexpr uint32_t kPacketsPerRead = 2940;
    static constexpr uint32_t kBufferBytes = 4 * kPacketsPerRead;
    static constexpr int kBufferCount = 3;

    ~CAudioQueue();

    // Makes the queue on the calling thread, whose loop then serves its callbacks.
    bool Init();
    // Replaces whatever the channel plays: the old buffers are flushed at
    // once, then all three are filled from the sound's start.
    void PlaySound(std::shared_ptr<CSoundInstance> instance, std::shared_ptr<IPhoneSound> sound, bool loop);
    // Frees the channel; what is queued (up to 0.2 s) still plays.
    void Stop();
    void SetVolume(float volume);
    void Dispose();

    static void AudioBufferCallback(void* userData, Platform::AudioQueue* queue, Platform::AudioQueueBuffer* buffer);

    std::unique_ptr<Platform::AudioQueue> m_queue;
    Platform::AudioQueueBuffer* m_buffers[kBufferCount] = {};
    int64_t m_currentPacket = 0;
    uint32_t m_packetsPerRead = kPacketsPerRead;
    bool m_done = true;
    bool m_looping = false;
    bool m_started = false;
    bool m_busy = false;
    IPhoneSound* m_soundBeingRead = nullptr;
    int m_index = 0;
    std::shared_ptr<IPhoneSound> m_sound;
    std::shared_ptr<CSoundInstance> m_instance;

private:
    void Refill(Platform::AudioQueueBuffer* buffer);
};
