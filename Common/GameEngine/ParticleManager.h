#pragma once

// The live smoke puffs of every trail.
class CParticleManager
{
public:
    void Update(float dt) { (void)dt; }
};

extern CParticleManager g_particleManager;
