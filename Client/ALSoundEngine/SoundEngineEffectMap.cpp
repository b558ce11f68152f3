/*
 * Owns the effects in a multimap ordered by id; Remove passes ownership back to the caller, while
 * the lookups lend plain pointers.
 */
#include "ALSoundEngine/SoundEngineEffectMap.h"

#include <iterator>

void SoundEngineEffectMap::Add(uint32_t id, std::unique_ptr<SoundEngineEffect> effect)
{
    // The hint is the place just past equal ids, which keeps them in insertion order.
    m_effects.emplace_hint(m_effects.upper_bound(id), id, std::move(effect));
}

SoundEngineEffect* SoundEngineEffectMap::Get(uint32_t id) const
{
    auto found = m_effects.find(id);
    return found == m_effects.end() ? nullptr : found->second.get();
}

std::unique_ptr<SoundEngineEffect> SoundEngineEffectMap::Remove(uint32_t id)
{
    auto found = m_effects.find(id);
    if (found == m_effects.end())
        return nullptr;
    // Moved out first, because erase destroys whatever the entry still owns.
    std::unique_ptr<SoundEngineEffect> effect = std::move(found->second);
    m_effects.erase(found);
    return effect;
}

SoundEngineEffect* SoundEngineEffectMap::GetEffectByIndex(size_t index) const
{
    if (index >= m_effects.size())
        return nullptr;
    return std::next(m_effects.begin(), static_cast<std::ptrdiff_t>(index))->second.get();
}
