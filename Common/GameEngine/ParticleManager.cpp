/*
 * Ages the live puffs and takes a finished one's quad out of the scene before dropping it from the
 * list.
 */
#include "GameEngine/ParticleManager.h"

#include "GameEngine/Particle.h"

CParticleManager g_particleManager;

CParticleManager::~CParticleManager() = default;

void CParticleManager::Update(float dt)
{
    auto entry = m_particles.begin();
    while (entry != m_particles.end()) {
        // Fetched first, because erasing makes entry unusable.
        auto next = std::next(entry);
        if (!(*entry)->Update(dt)) {
            (*entry)->DeInit();
            m_particles.erase(entry);
        }
        entry = next;
    }
}

void CParticleManager::Clear()
{
    std::list<std::shared_ptr<CParticle>> particles;
    // The shared list is already empty while the puffs are taken down.
    particles.swap(m_particles);
    for (const std::shared_ptr<CParticle>& particle : particles)
        particle->DeInit();
}
