#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "ALSoundEngine/SoundEngineEffect.h"

// Effects by id (their source name), in id order; owns them.
class SoundEngineEffectMap
{
public:
    // Inserts after any entries with the same id.
    void Add(uint32_t id, std::unique_ptr<SoundEngineEffect> effect);
    // The first effect with that id, or null.
    SoundEngineEffect* Get(uint32_t id) const;
    // Takes one entry with that id out of the map and hands it back.
    std::unique_ptr<SoundEngineEffect> Remove(uint32_t id);
    // The effect index places from the start, or null past the end.
    SoundEngineEffect* GetEffectByIndex(size_t index) const;
    size_t Size() const { return m_effects.size(); }

private:
    std::multimap<uint32_t, std::unique_ptr<SoundEngineEffect>> m_effects;
};
