#pragma once
#include <memory>

#include "GameEngine/ParticleModule.h"
#include "GraphicsEngine/MathTypes.h"

class CQuadNode;

// One smoke puff: a billboard quad under the scene root that ages, grows,
// sinks and fades.
class CParticle
{
public:
    CParticle(const CParticleStruct& params, const CVector& position, unsigned color, float life);
    CParticle(const CParticle&) = delete;
    CParticle& operator=(const CParticle&) = delete;

    // Creates the "QuadNode" and hangs it under the scene root.
    void Init();
    // Ages the puff; false once its life is over.
    bool Update(float dt);
    // Takes the quad off whatever node it hangs under.
    void DeInit();

    std::shared_ptr<CQuadNode> m_node;
    unsigned m_color;
    CVector m_position;
    CVector m_size;
    float m_life;
    CParticleStruct m_params;
};
