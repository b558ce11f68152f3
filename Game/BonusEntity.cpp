/*
 * Flies one enemy aircraft from its spawn until it leaves the play area or is destroyed. Update
 * moves it, removes it when it is out of bounds, and otherwise runs weapons, veering, smoke and
 * rotation in turn. Collisions give it two stages: the first stock of hits turns the flight into a
 * spinning dive, the second destroys it. Both endings go through Leave, which takes down its parts
 * before the world drops the entity.
 */
#include "Game/BonusEntity.h"

#include "Game/EnemyEffects.h"
#include "Game/EnemyParts.h"
#include "Game/EnemyWeapons.h"
#include "Game/RunningGame.h"
#include "Game/SkyfendGameEngine.h"
#include "Game/SkyfendWorld.h"
#include "Game/Tuning.h"
#include "Game/Veer.h"
#include "GraphicsEngine/SceneNode.h"

namespace {
constexpr float kAreaBound = 950.0f;
constexpr float kMissileRange = 300.0f;
constexpr float kBombRange = 30.0f;
}  // namespace

CBonusEntity::CBonusEntity()
{
    m_pos = CVector(0.0f, 0.0f, 0.0f);
    m_vel = CVector(0.0f, 0.0f, 0.0f);
}

CBonusEntity::~CBonusEntity() { ReleaseHitBox(m_collisionNode); }

bool CBonusEntity::Init(const CVector& pos, const CVector& size, const CVector& scale)
{
    // PreInit copies this scale to the mesh, so it has to be stored before that runs.
    m_modelScale = scale;
    CEntity::Init(pos, size);
    return true;
}

void CBonusEntity::PreInit()
{
    CEntity::PreInit();
    m_bSaving = true;
    m_name = "Bonus";

    m_collisionNode = CreateHitBox(*this, MakeDelegate<&CBonusEntity::OnCollision>(this), m_pos, m_size * 10.0f,
                                   "Plane");

    m_mesh = LoadModel(m_model);
    m_mesh->SetColor(0xFFFFFFFF);
    m_mesh->m_lit = true;
    AddToScene(m_mesh);
    m_mesh->Init(m_pos, m_size);
    m_mesh->m_scale = m_modelScale;
}

bool CBonusEntity::DeInit()
{
    TakeDownParts(m_mesh, m_collisionNode);
    return true;
}

void CBonusEntity::OnPosChanged() { MoveParts(m_mesh, m_collisionNode, m_pos); }

// Update combines the stored facing with the local rotation, so code that changes m_vel must call
// this or the model keeps its old heading.
void CBonusEntity::OnVelChanged() { m_facing = FaceAlong(m_mesh, m_pos, m_vel, "CBonusEntity"); }

void CBonusEntity::ArmMissile(bool mirv)
{
    m_armedMissile = true;
    m_missileIsMirv = mirv;
}

void CBonusEntity::ArmBombs(float rate)
{
    m_armedBombs = true;
    m_bombSoundPlayed = false;
    m_bombRate = rate;
    // Starting at 0 makes the first bomb fall on the first update within range; later ones wait
    // for the rate.
    m_bombTimer = 0.0f;
}

bool CBonusEntity::Update(float dt)
{
    CEntity::Update(dt);
    m_pos += m_vel * dt;
    OnPosChanged();
    if (m_dying)
        RotateZ(360.0f * dt);
    if (OutsideArea()) {
        Leave();
        // Leave has taken down the mesh by now, so the steps below must not run.
        return true;
    }
    FireMissileOverGun();
    DropBombsOverGun(dt);
    // A bomber keeps its straight run and a diving aircraft its dive; the rest may veer.
    if (!m_armedBombs && !m_dying)
        Veer(dt);
    if (m_dying)
        Smoke(dt);
    CMatrix local;
    CalculateLocalRotation(local);
    RequireNode(m_mesh, "CBonusEntity").m_rotation = local * m_facing;
    return true;
}

bool CBonusEntity::OutsideArea() const
{
    // There is no upper height limit. A dive that is not shot down ends here once the height falls
    // below 0.
    return m_pos.m_y < 0.0f || m_pos.m_x > kAreaBound || m_pos.m_x < -kAreaBound || m_pos.m_z > kAreaBound ||
           m_pos.m_z < -kAreaBound;
}

void CBonusEntity::FireMissileOverGun()
{
    if (!m_armedMissile || m_dying || !OverGun(m_pos, kMissileRange))
        return;
    m_armedMissile = false;
    FireMissile(m_pos, m_vel, m_missileIsMirv, MISSILE_SCORE[RunningEngine().m_difficulty]);
}

void CBonusEntity::DropBombsOverGun(float dt)
{
    if (!m_armedBombs || m_dying || !OverGun(m_pos, kBombRange))
        return;
    m_bombTimer -= dt;
    if (m_bombTimer > 0.0f)
        return;
    m_bombTimer = m_bombRate;
    DropBomb(m_pos);
    if (!m_bombSoundPlayed) {
        m_bombSoundPlayed = true;
        PlaySound("bomb2.wav");
    }
}

void CBonusEntity::Veer(float dt)
{
    const VeerStep step = AdvanceVeer({m_veerTimer, m_veering, m_bankLeft, m_veerDir}, dt);
    if (step.bank != 0.0f)
        RotateZ(step.bank);
    if (step.turning) {
        m_vel = TurnHeading(m_vel, m_veerDir, dt);
        OnVelChanged();
    }
}

void CBonusEntity::Smoke(float dt)
{
    m_smokeTimer -= dt;
    if (m_smokeTimer > 0.0f)
        return;
    // Distance over speed gives a time, so puffs sit about 17 units apart at any speed: at speed
    // 34 the interval is 0.5.
    const float interval = 17.0f / m_vel.GetMagnitude();
    CVector back = m_vel;
    back.Normalize();
    SmokePuff(m_pos - back * (m_armedBombs ? 60.0f : 35.0f), 20.0f, "blacksmoke.png");
    m_smokeTimer = interval;
}

void CBonusEntity::OnCollision(CollisionInfo& /*info*/)
{
    // Keeps the object alive until this method returns, even after Leave has removed it from the
    // world.
    std::shared_ptr<CEntity> self = shared_from_this();
    if (!m_dying) {
        // With 3 hit points, two hits return here and the third starts the dive.
        if (--m_hitPoints > 0)
            return;
        m_dying = true;
        // Aims at height 0 below the point two time units ahead. From height 100 at speed 50 along
        // x, that is 100 ahead and 100 down, a 45 degree dive.
        CVector aim = m_pos + m_vel * 2.0f;
        aim.m_y = 0.0f;
        CVector dive = aim - m_pos;
        dive.Normalize();
        const int difficulty = RunningEngine().m_difficulty;
        m_vel = dive * (m_armedBombs ? BOMBER_SPEED[difficulty] : JET_SPEED[difficulty]);
        OnVelChanged();
        PayStage(static_cast<int>(m_scoreValue));
        m_hitPoints = m_hitPoints2;
        PlaySound("dive.wav");
        StageExplosion();
        return;
    }
    if (--m_hitPoints > 0)
        return;
    m_hitPoints = 0;
    PayStage(static_cast<int>(m_scoreValue + 1.0f));
    StageExplosion();
    Leave();
}

void CBonusEntity::StageExplosion() { Explode(m_pos, RunningEngine().GetRandomExplosion()); }

void CBonusEntity::Leave()
{
    std::shared_ptr<CEntity> self = shared_from_this();
    DeInit();
    RunningWorld().RemoveEntity(self);
}
