#pragma once
#include <AL/al.h>
#include <cstdint>
#include <string>

// One effect: an OpenAL source and the buffers of its attack, loop and
// decay parts. The source is generated on construction; the source and then
// its buffers are deleted with the effect.
class SoundEngineEffect
{
public:
    explicit SoundEngineEffect(std::string loopPath, std::string attackPath = {}, std::string decayPath = {},
                               bool isLoopingEffect = false);
    ~SoundEngineEffect();
    SoundEngineEffect(const SoundEngineEffect&) = delete;
    SoundEngineEffect& operator=(const SoundEngineEffect&) = delete;

    // Loads the parts and attaches the loop buffer; 0 or the first failure's code.
    int32_t AttachFilesToSource();
    // Queues the decay part behind the playing one when asked and present, else stops.
    int32_t Stop(bool doDecay);

    ALuint Source() const { return m_source; }
    ALuint AttackBuffer() const { return m_attack.buffer; }
    ALuint LoopBuffer() const { return m_loop.buffer; }
    ALuint DecayBuffer() const { return m_decay.buffer; }
    uint32_t LoopDataSize() const { return m_loop.size; }
    // What the loop file's data chunk claims; more than its size when cut short.
    uint64_t LoopClaimedSize() const { return m_loop.claimedSize; }

private:
    struct Part
    {
        std::string path;
        ALuint buffer = 0;
        // Bytes handed to the buffer; the decoded block itself is freed once copied.
        uint32_t size = 0;
        uint64_t claimedSize = 0;
    };
    static int32_t LoadFileData(Part& part);

    ALuint m_source = 0;
    Part m_attack;
    Part m_loop;
    Part m_decay;
    bool m_isLoopingEffect;
};
