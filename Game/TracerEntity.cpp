#include "Game/TracerEntity.h"

#include "Game/RunningGame.h"
#include "Game/SkyfendWorld.h"
#include "GraphicsEngine/LinesNode.h"

namespace {
// One segment 50 units long behind the head.
const float kSegment[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -50.0f};
}  // namespace

CTracerEntity::CTracerEntity() = default;

bool CTracerEntity::Init(const CVector& pos, const CVector& dir)
{
    CEntity::Init(pos, CVector(0, 0, 0));
    m_name = "Tracer";
    m_lines = std::make_shared<CLinesNode>();
    m_lines->m_extraPasses = 5;
    m_lines->SetColor(0x80FFFF00);
    m_lines->Init(2, kSegment);
    SceneRoot().AddNode(m_lines);
    m_dir = dir;
    // The head starts at the barrel, not at the origin, in its first frame.
    OnPosChanged();
    return true;
}

bool CTracerEntity::DeInit()
{
    SceneRoot().RemoveNode(m_lines);
    return true;
}

bool CTracerEntity::Update(float dt)
{
    CEntity::Update(dt);
    m_lines->FaceTowards(m_pos + m_dir);
    m_life -= dt;
    if (m_life < 0.0f) {
        // The world's reference may be the last one.
        auto self = shared_from_this();
        DeInit();
        RunningWorld().RemoveEntity(self);
        return false;
    }
    m_pos += m_dir * (dt * 2000.0f);
    OnPosChanged();
    return true;
}

void CTracerEntity::OnPosChanged()
{
    if (m_lines)
        m_lines->m_position = m_pos;
}
