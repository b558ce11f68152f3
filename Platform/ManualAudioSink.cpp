/*
 * Stands in for an audio device by mixing on request and recording what the mixer reports back.
 * Readers and Clear take the audio lock and hand out copies, so results stay valid after later
 * mixing.
 */
#include "Platform/ManualAudioSink.h"

#include "Platform/AudioMixer.h"

namespace Platform {
void ManualAudioSink::Advance(size_t frames)
{
    std::lock_guard lock(audio::Mutex());
    audio::Mix(nullptr, frames, this);
}

std::vector<uint8_t> ManualAudioSink::Consumed(const AudioQueue* queue) const
{
    std::lock_guard lock(audio::Mutex());
    auto found = m_consumed.find(queue);
    return found == m_consumed.end() ? std::vector<uint8_t>() : found->second;
}

std::vector<int16_t> ManualAudioSink::Mixed() const
{
    std::lock_guard lock(audio::Mutex());
    return m_mixed;
}

void ManualAudioSink::Clear()
{
    std::lock_guard lock(audio::Mutex());
    m_consumed.clear();
    m_mixed.clear();
}

// Runs inside Mix while Advance holds the lock, so neither this nor NoteMixed may take it again.
void ManualAudioSink::NotePlayed(const AudioQueue* queue, const uint8_t* frame, size_t bytes)
{
    m_consumed[queue].insert(m_consumed[queue].end(), frame, frame + bytes);
}

void ManualAudioSink::NoteMixed(int16_t left, int16_t right)
{
    m_mixed.push_back(left);
    m_mixed.push_back(right);
}
}  // namespace Platform
