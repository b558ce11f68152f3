#pragma once
#include <cstdint>
#include <string>

#include "SoundEngine/Sound.h"

// A sound loaded into one effect of the effect engine.
class ALSound : public CSound
{
public:
    // Loads the resource file into an effect; a failure keeps m_effectId 0 (silent).
    bool Load(const std::string& file) override;

    // The effect's id, which is its OpenAL source; 0 names no effect.
    uint32_t m_effectId = 0;
};
