/*
 * Counts down between puffs and, when the time is up, places a new one behind the moving owner and
 * hands it to the particle manager, which ages it from then on.
 */
#include "GameEngine/ParticleModule.h"

#include <memory>

#include "GameEngine/Entity.h"
#include "GameEngine/Particle.h"
#include "GameEngine/ParticleManager.h"

void CParticleModule::Update(float dt)
{
    if (!m_bEmitting)
        return;
    m_timer -= dt;
    // The timer starts at 0, so the first emitting update with a positive dt drops a puff at once.
    if (!(m_timer < 0.0f))
        return;
    m_timer = m_params.m_interval;

    std::shared_ptr<CEntity> owner = m_owner.lock();
    if (!owner)
        return;
    // A still owner leaves the direction at zero and emits where it stands.
    float dir[3] = {owner->m_vel.m_x, owner->m_vel.m_y, owner->m_vel.m_z};
    normalize(dir);
    // With velocity (0, 0, 2) and an offset of 3 the puff starts at the owner's position plus (0,
    // 0, -3).
    CVector back = CVector(dir[0], dir[1], dir[2]) * -1.0f * m_params.m_trailOffset;
    CVector position = owner->m_pos + back;

    auto particle = std::make_shared<CParticle>(m_params, position, 0xFFFFFFFFu, m_params.m_lifetime);
    particle->Init();
    g_particleManager.m_particles.push_back(particle);
}
