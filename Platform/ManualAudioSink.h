#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace Platform {
class AudioQueue;

// The output for tests: no thread; time passes only in Advance, and every
// byte each queue played and the mixed output are kept.
class ManualAudioSink
{
public:
    // Plays frames on the caller's thread; played buffers' callbacks are
    // posted to their queues' loops as usual.
    void Advance(size_t frames);
    std::vector<uint8_t> Consumed(const AudioQueue* queue) const;
    // Interleaved left and right samples.
    std::vector<int16_t> Mixed() const;
    void Clear();

    // Called by the mixer under the layer's lock.
    void NotePlayed(const AudioQueue* queue, const uint8_t* frame, size_t bytes);
    void NoteMixed(int16_t left, int16_t right);

private:
    std::map<const AudioQueue*, std::vector<uint8_t>> m_consumed;
    std::vector<int16_t> m_mixed;
};
}  // namespace Platform
