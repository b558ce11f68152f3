/*
 * Turns the device's tilt into the camera's aim and keeps an arrow that shows where the next
 * missile is. Init must run before the first Update, because it supplies the arrow node. Each
 * Update then takes one of three paths: it swings the view to a dying boss, holds still in a
 * finale without one, or aims by tilt. The aiming path picks a missile, lets PointArrow turn the
 * arrow and work out its opacity, and only then moves the camera.
 */
#include "Game/GunnerEntity.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Game/MissileEntity.h"
#include "Game/RunningGame.h"
#include "Game/SkyfendGameEngine.h"
#include "Game/SkyfendWorld.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/MeshManager.h"
#include "GraphicsEngine/SceneNode.h"

namespace {

// The resting aim point, 5 units above the gun; the tilt rotates this vector, so its length is
// also the aim distance.
const CVector kUp(0, 5, 0);

CVector Normalized(CVector v)
{
    v.Normalize();
    return v;
}

// False when there is no current state, since dynamic_cast of a null pointer gives null, and when
// the state does not implement IBossFinaleState.
bool InBossFinale()
{
    auto* finale = dynamic_cast<IBossFinaleState*>(RunningEngine().CurrentState().get());
    return finale && finale->IsBossFinale();
}

// Leaves the top byte zero for the alpha that Update adds. The limits belong to the higher band:
// 300 gives 0x00FF00, 299 gives 0xFFFF00. With no missiles the start value 9999.9 falls into the
// highest band.
unsigned ColourForHeight(float lowest)
{
    if (lowest >= 300.0f)
        return 0x00FF00;
    if (lowest >= 150.0f)
        return 0xFFFF00;
    return 0xFF0000;
}

}  // namespace

CGunnerEntity::CGunnerEntity() = default;

bool CGunnerEntity::Init(const CVector& pos, const CVector& size)
{
    CEntity::Init(pos, size);
    m_name = "Gunner";

    CSceneNode& root = SceneRoot();
    // The arrow of an earlier briefing stays in use.
    if (std::shared_ptr<CSceneNode> existing = root.FindNode("Arrow")) {
        m_arrow = existing;
        return true;
    }
    m_arrow = g_meshManager.FindMesh("arrow.dae");
    // Without its model the gun still aims; the loader has said why.
    if (!m_arrow)
        m_arrow = std::make_shared<CSceneNode>();
    m_arrow->m_scale = CVector(1, 1, 1);
    m_arrow->m_name = "Arrow";
    m_arrow->m_position = m_pos + kUp;
    RunningCamera().m_target = m_pos + kUp;
    m_arrow->FaceTowards(m_pos + CVector(0, 10, 0));
    root.AddNode(m_arrow);
    return true;
}

bool CGunnerEntity::DeInit()
{
    SceneRoot().RemoveNode(m_arrow);
    return true;
}

bool CGunnerEntity::Update(float dt)
{
    CEntity::Update(dt);
    if (!m_arrow) {
        std::fflush(stdout);
        std::fprintf(stderr, "CGunnerEntity::Update: no arrow before Init\n");
        std::abort();
    }
    CSkyfendGameEngine& engine = RunningEngine();
    CCamera& camera = RunningCamera();
    const bool finale = InBossFinale();

    if (std::shared_ptr<CEntity> boss = m_lookTarget.lock()) {
        const CVector towards = Normalized(boss->m_pos) * 5.0f;
        const CVector current = Normalized(m_lookDir) * 5.0f;
        // Closes a share of dt * 1.5 of the gap per frame, about 5 percent at 30 frames a second,
        // so the swing slows as it nears the boss.
        const CVector swung = current + (towards - current) * (dt * 1.5f);
        // The view never drops below this height of its 5-unit aim.
        if (swung.m_y > 2.5f)
            camera.m_target = swung;
        m_lookDir = swung;
        m_arrow->SetColor(0);
        return true;
    }
    // In a finale without a boss to follow the view stays where it is and tilt is ignored.
    if (finale)
        return true;

    // A reading equal to m_accelCenter aims straight up. With a sensitivity of 0.5 the factor is
    // 3, so an offset of 0.2 becomes 0.6 and turns the aim by 24 degrees; the clamp limits each
    // axis to 40.
    CVector tilt = (engine.m_accel - engine.m_accelCenter) * (engine.m_tiltSensitivity * 3.0f + 1.5f);
    tilt.m_x = std::clamp(tilt.m_x, -1.0f, 1.0f);
    tilt.m_y = std::clamp(tilt.m_y, -1.0f, 1.0f);
    tilt.m_z = std::clamp(tilt.m_z, -1.0f, 1.0f);
    CMatrix aroundX;
    aroundX.SetRotateX(-tilt.m_y * 40.0f);
    CMatrix aroundZ;
    aroundZ.SetRotateZ(tilt.m_x * 40.0f);
    const CVector aim = (aroundX * aroundZ) * kUp + m_pos;

    m_arrow->m_position = aim;
    m_arrowTarget.reset();
    // A running minimum over every missile: one below 10 also hides the
    // higher ones after it in the list.
    float lowest = 9999.9f;
    for (const std::shared_ptr<CEntity>& entity : RunningWorld().m_missiles) {
        // The colour and the target can come from different missiles: heights 400, 200, 5 in that
        // order leave lowest at 5 but the arrow on the one at 200.
        if (lowest > entity->m_pos.m_y) {
            lowest = entity->m_pos.m_y;
            if (entity->m_pos.m_y >= 10.0f)
                m_arrowTarget = std::dynamic_pointer_cast<CMissileEntity>(entity);
        }
    }

    const unsigned alpha = PointArrow(aim);
    m_arrow->SetColor((alpha << 24) | ColourForHeight(lowest));

    camera.m_target = aim;
    m_lookDir = aim;
    return true;
}

unsigned CGunnerEntity::PointArrow(const CVector& aim)
{
    if (!m_arrowTarget) {
        m_arrow->FaceTowards(aim * 2.0f);
        return 0;
    }
    // The arrow sits at the origin while it is turned towards the missile, then goes back to the
    // aim point.
    m_arrow->m_position = CVector(0, 0, 0);
    m_arrow->FaceTowards(m_arrowTarget->m_pos);
    m_arrow->m_position = aim;
    const CVector pointing = Normalized(m_arrow->m_rotation * CVector(0, 0, 1));
    // The view as it stands, before this frame moves it to the new aim.
    const CCamera& camera = RunningCamera();
    const CVector view = Normalized(camera.m_target - camera.m_eye);
    // Faint for a missile straight ahead, opaque from about 103 degrees off.
    float s = 80.0f - (pointing.Dot(view) * 57.29578f + 23.0f);
    if (s < 0.0f)
        s = 0.0f;
    // A dot product of 1 gives s = 0 and alpha 31, so the arrow never fades out fully while it has
    // a target; 0 gives s = 57 and alpha 213; -1 gives 396, which the min cuts to 255.
    const unsigned alpha = static_cast<unsigned>((s + 10.0f) / 80.0f * 255.0f);
    return std::min(alpha, 255u);
}
