/*
 * Runs one smoke puff from its first quad to its removal. Init creates the quad and hangs it under
 * the scene root, Update changes the quad in place and reports when the life is over, and DeInit
 * takes the quad out of the scene. The caller has to call DeInit itself, because Update only
 * returns false.
 */
#include "GameEngine/Particle.h"

#include <cstdio>
#include <cstdlib>

#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/QuadNode.h"
#include "Utility/Factory.h"

namespace {

// White with the alpha of the life left; 0 for a lifetime that is not positive.
unsigned FadeColor(float life, float lifetime)
{
    // A life of 1 out of 4 gives 63.75, cut to 63, so the colour is 0x3FFFFFFF.
    unsigned alpha = 0;
    if (lifetime > 0.0f) {
        float a = life / lifetime * 255.0f;
        if (a >= 255.0f)
            alpha = 255;
        else if (a > 0.0f)
            alpha = static_cast<unsigned>(static_cast<int>(a));
    }
    return (alpha << 24) | 0xFFFFFFu;
}

}  // namespace

CParticle::CParticle(const CParticleStruct& params, const CVector& position, unsigned color, float life)
    : m_color(color), m_position(position), m_life(life), m_params(params)
{
}

void CParticle::Init()
{
    m_node = g_factory.CreateClass<CQuadNode>("QuadNode");
    if (!m_node) {
        std::fflush(stdout);
        std::fprintf(stderr, "CParticle::Init: no class registered as \"QuadNode\"\n");
        std::abort();
    }
    m_node->SetColor(m_color);
    m_node->m_billboard = true;
    m_node->SetTexture(m_params.m_texture);
    m_node->SetUVAnim(m_params.m_uvCols, m_params.m_uvRows, m_params.m_uvFps);
    // Without an engine or scene the quad is still set up but hangs under no node.
    if (g_pGameEngine && g_pGameEngine->m_scene)
        g_pGameEngine->m_scene->AddNode(m_node);
    m_node->Init(m_position, m_params.m_startSize);
    m_size = m_params.m_startSize;
}

bool CParticle::Update(float dt)
{
    m_life -= dt;
    // A life of exactly 0 lasts one more update; the negated test also ends a puff whose life is
    // NaN.
    if (!(m_life >= 0.0f))
        return false;
    float grow = m_params.m_growRate * dt;
    // Zero and negative growth are skipped, so a puff never shrinks.
    if (grow > 0.0000001f) {
        m_size.m_x += grow;
        m_size.m_y += grow;
        m_size.m_z += grow;
        if (m_node)
            m_node->m_size = m_size;
    }
    if (m_params.m_bSink && m_node)
        m_node->m_position.m_y -= 4.0f * dt;
    // Replaces the whole colour, so a fading puff turns white whatever colour it was given.
    if (m_params.m_bFade && m_node)
        m_node->SetColor(FadeColor(m_life, m_params.m_lifetime));
    return true;
}

void CParticle::DeInit()
{
    if (!m_node)
        return;
    if (std::shared_ptr<CSceneNode> parent = m_node->GetParent())
        parent->RemoveNode(m_node);
}
