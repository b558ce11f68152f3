#pragma once
#include <list>
#include <memory>

class CParticle;

// The live smoke puffs of every trail. Puffs outlive the entity that
// emitted them and screen changes; each goes at the first update after its
// life has run out.
class CParticleManager
{
public:
    CParticleManager() = default;
    ~CParticleManager();
    CParticleManager(const CParticleManager&) = delete;
    CParticleManager& operator=(const CParticleManager&) = delete;

    void Update(float dt);
    // Takes every puff down (for the orderly shutdown).
    void Clear();

    std::list<std::shared_ptr<CParticle>> m_particles;
};

extern CParticleManager g_particleManager;
