#include "GameEngine/ParticleManager.h"

CParticleManager g_particleManager;
