/*
 * Shows a camera-facing quad that grows, sinks and fades until its life runs out. The constructor
 * gets the quad from the class factory, Init puts it into the scene, and Update changes it each
 * frame, then takes it out of the scene and the entity out of the world.
 */
#include "Game/TrailEntity.h"

#include <cstdio>
#include <cstdlib>

#include "Game/RunningGame.h"
#include "Game/SkyfendWorld.h"
#include "GraphicsEngine/QuadNode.h"
#include "Utility/Factory.h"

namespace {

// White under the share of life left; nothing left (or no life) is clear.
unsigned FadeColour(float lifeLeft, float life)
{
    int alpha = 0;
    if (life > 0.0f) {
        // With 0.5 of a life of 2 left, the share is 63.75 and the alpha 63, giving 0x3FFFFFFF.
        // The range is checked before the cast because converting an oversized float to int is
        // undefined.
        const float share = lifeLeft / life * 255.0f;
        if (share >= 255.0f)
            alpha = 255;
        else if (share > 0.0f)
            alpha = static_cast<int>(share);
    }
    return (static_cast<unsigned>(alpha) << 24) | 0xFFFFFFu;
}

void Grow(float& component, float amount)
{
    // A zero component stays zero, so a flat quad does not gain depth.
    if (component > 0.0f)
        component += amount;
}

}  // namespace

CTrailEntity::CTrailEntity(float life)
    : m_life(life), m_lifeLeft(life), m_quad(g_factory.CreateClass<CQuadNode>("QuadNode"))
{
    if (!m_quad) {
        // abort need not flush stdio buffers, so pending output is pushed out first.
        std::fflush(stdout);
        std::fprintf(stderr, "CTrailEntity: no class registered as \"QuadNode\"\n");
        std::abort();
    }
}

bool CTrailEntity::Init(const CVector& pos, const CVector& size)
{
    CEntity::Init(pos, size);
    m_quad->m_billboard = true;
    SceneRoot().AddNode(m_quad);
    m_quad->Init(m_pos, size);
    return true;
}

bool CTrailEntity::DeInit()
{
    SceneRoot().RemoveNode(m_quad);
    return true;
}

bool CTrailEntity::Update(float dt)
{
    CEntity::Update(dt);
    m_lifeLeft -= dt;

    const float growth = 4.0f * dt;
    Grow(m_quad->m_size.m_x, growth);
    Grow(m_quad->m_size.m_y, growth);
    Grow(m_quad->m_size.m_z, growth);
    // Only the quad sinks; m_pos is not changed here.
    m_quad->m_position.m_y -= 4.0f * dt;
    m_quad->SetColor(FadeColour(m_lifeLeft, m_life));

    if (m_lifeLeft <= 0.0f) {
        // The world's reference may be the last one.
        auto self = shared_from_this();
        DeInit();
        RunningWorld().RemoveEntity(self);
        return false;
    }
    return true;
}

void CTrailEntity::SetTexture(const std::string& name)
{
    if (m_quad)
        m_quad->SetTexture(name);
}

void CTrailEntity::SetUVAnim(int cols, int rows, float fps)
{
    // Zero columns leave the texture without animation.
    if (m_quad && cols != 0)
        m_quad->SetUVAnim(cols, rows, fps);
}
