#pragma once
#include <AL/alc.h>
#include <cstdint>
#include <string>

#include "ALSoundEngine/SoundEngineEffectMap.h"
#include "ALSoundEngine/SoundEngineOpener.h"

// The effect engine: the output device, its context and the loaded effects.
class OpenALObject
{
public:
    // rate in Hz; 0 leaves the mixer's rate unchanged.
    OpenALObject(float mixerOutputRate, SoundEngineOpener opener);
    ~OpenALObject();
    OpenALObject(const OpenALObject&) = delete;
    OpenALObject& operator=(const OpenALObject&) = delete;

    // Opens the device and makes a current context; 0 or the failure's code.
    // With held, the failure's lines go there instead of to the console.
    int32_t Initialize(std::string* held = nullptr);
    // Loads the file into a new effect and writes its id, leaving the id
    // alone on failure. After a failed Initialize it runs all the same, so
    // a missing file or a refused buffer still prints its lines.
    int32_t LoadEffect(const char* path, uint32_t* outEffectId);
    // Destroys every effect, then hands the context and device to the close hook.
    void Teardown();

    SoundEngineEffect* Effect(uint32_t id) const { return m_effects.Get(id); }

private:
    float m_mixerOutputRate;
    ALCcontext* m_context = nullptr;
    ALCdevice* m_device = nullptr;
    SoundEngineEffectMap m_effects;
    SoundEngineOpener m_opener;
};
