/*
 * Runs a boss that repeats passes over the gun until two stocks of hits are used up. SetupBoss has
 * to come first, as it sets the hit points, the bombs and the first wait, and Update aborts
 * without it. The respawn timer links the passes: FlyAndCheckBounds sets it when the boss crosses
 * the bounds, Waiting counts it down, and Respawn starts the next run. TakeHit takes the boss from
 * flight to dive to removal, with dive speed and explosion left to virtual methods.
 */
#include "Game/BossEntity.h"

#include <cstdio>
#include <cstdlib>

#include "Game/EnemyEffects.h"
#include "Game/EnemyParts.h"
#include "Game/EnemyWeapons.h"
#include "Game/RunningGame.h"
#include "Game/SkyfendGameEngine.h"
#include "Game/SkyfendWorld.h"
#include "Game/Tuning.h"
#include "GraphicsEngine/MeshNode.h"
#include "GraphicsEngine/SceneNode.h"
#include "Utility/Random.h"

namespace {
constexpr float kPassBound = 850.0f;
constexpr float kCrashHeight = -250.0f;
constexpr float kMissileRange = 300.0f;
constexpr float kBombRange = 30.0f;
constexpr double kCircleRadius = 750.0;
constexpr float kDiveSpeed = 150.0f;
const CVector kWaitingPoint(1000.0f, 450.0f, 1000.0f);

[[noreturn]] void Fail(const char* message)
{
    // abort need not flush open streams, so buffered log lines could be lost without this.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}

}  // namespace

CBossEntity::CBossEntity()
{
    m_pos = CVector(0.0f, 0.0f, 0.0f);
    m_vel = CVector(0.0f, 0.0f, 0.0f);
}

CBossEntity::~CBossEntity() { ReleaseHitBox(m_collisionNode); }

bool CBossEntity::Init(const CVector& pos, const CVector& size)
{
    CEntity::Init(pos, size);
    return true;
}

void CBossEntity::PreInit() { Build("b-52.dae"); }

void CBossEntity::Build(const std::string& model)
{
    CEntity::PreInit();
    m_bSaving = true;
    SetModel(model);
    m_name = "Plane";
    m_collisionNode = CreateHitBox(*this, MakeDelegate<&CBossEntity::OnCollision>(this), m_pos, m_size * 10.0f,
                                   "Plane");
    // The node stays hidden until Respawn starts a pass or TakeHit starts the dive.
    RequireNode(m_mesh, "CBossEntity").m_hidden = true;
    OnPosChanged();
}

void CBossEntity::SetModel(const std::string& name) { AttachModel(name, CVector(3.0f, 3.0f, 3.0f)); }

void CBossEntity::AttachModel(const std::string& name, const CVector& size)
{
    m_mesh = LoadModel(name);
    m_mesh->SetColor(0xFFFFFFFF);
    m_mesh->m_lit = true;
    AddToScene(m_mesh);
    m_mesh->Init(m_pos, size);
    OnPosChanged();
    m_mesh->m_hidden = true;
    m_mesh->m_scale = size;
}

void CBossEntity::Reskin(const std::string& texture)
{
    // The cast gives null when the node found is not a CMeshNode, and the model then keeps its own
    // texture.
    auto mesh = std::dynamic_pointer_cast<CMeshNode>(RequireNode(m_mesh, "CBossEntity").FindMeshNode());
    if (mesh)
        mesh->SetTexture(texture);
}

bool CBossEntity::DeInit()
{
    TakeDownParts(m_mesh, m_collisionNode);
    return true;
}

void CBossEntity::OnPosChanged() { MoveParts(m_mesh, m_collisionNode, m_pos); }

void CBossEntity::OnVelChanged() { m_facing = FaceAlong(m_mesh, m_pos, m_vel, "CBossEntity"); }

void CBossEntity::ArmMissile(bool mirv)
{
    m_armedMissile = true;
    m_missileIsMirv = mirv;
}

void CBossEntity::ArmBombs(float rate)
{
    m_armedBombs = true;
    m_bombSoundPlayed = false;
    m_bombRate = rate;
    m_bombTimer = 0.0f;
}

void CBossEntity::SetVeeringDir(bool side)
{
    m_veerDir = side;
    m_veerTimer = 2.0f;
}

void CBossEntity::SetHitPoints(int first, int second)
{
    m_hitPoints = first;
    m_hitPoints2 = second;
}

void CBossEntity::SetupBoss(int /*unused*/, float delay)
{
    const int difficulty = RunningEngine().m_difficulty;
    // Smoke measures half health against this value, so it must match the first stock of hits.
    m_maxHitPoints = BOSS_HITPOINTS[difficulty];
    SetHitPoints(m_maxHitPoints, m_maxHitPoints);
    ArmBombs(BOSS_BOMB_RATE[difficulty]);
    PrepareFirstPass(CVector(20.0f, 20.0f, 20.0f), CVector(4.0f, 4.0f, 4.0f), "boss.png", delay);
}

void CBossEntity::PrepareFirstPass(const CVector& size, const CVector& scale, const std::string& skin, float delay)
{
    Init(kWaitingPoint, size);
    OnPosChanged();
    CSceneNode& node = RequireNode(m_mesh, "CBossEntity");
    node.m_scale = scale;
    node.m_hidden = true;
    Reskin(skin);
    // A delay of 0 does not start a pass at once: Waiting lets the update through, the waiting
    // point at x = 1000 lies beyond the 850 bound, and the boss then waits m_respawnDelay.
    m_respawnTimer = delay;
    m_respawnDelay = 1.0f;
    m_setUp = true;
}

int CBossEntity::PlaceOnCircle()
{
    // The draw comes from the game's shared sequence, so an added or dropped call here shifts the
    // draws that follow.
    const int bearing = Random::Next() % 360;
    m_pos = PointOnBearing(bearing, kCircleRadius, m_pos.m_y);
    OnPosChanged();
    return bearing;
}

CVector CBossEntity::PassVelocity(float speed) const
{
    // The target shares the boss's height, so the pass is level: from (750, 450, 0) at speed 100
    // the velocity is (-100, 0, 0).
    CVector heading = CVector(0.0f, m_pos.m_y, 0.0f) - m_pos;
    heading.Normalize();
    return heading * speed;
}

void CBossEntity::Respawn()
{
    RequireNode(m_mesh, "CBossEntity").m_hidden = false;
    // The position comes first because PassVelocity aims from m_pos, and the facing is refreshed
    // last, from the new velocity.
    PlaceOnCircle();
    m_vel = PassVelocity(BOSS_SPEED[RunningEngine().m_difficulty]);
    OnVelChanged();
}

void CBossEntity::RequireSetup() const
{
    if (!m_setUp)
        Fail("boss updated before SetupBoss: call SetupBoss before adding it to the world");
}

bool CBossEntity::Update(float dt)
{
    RequireSetup();
    CEntity::Update(dt);
    // The order matters, since the first true ends the update: a waiting boss neither moves nor
    // fires, and a crashed one does not touch its node after Leave.
    if (Waiting(dt) || FlyAndCheckBounds(dt) || Crashed())
        return true;
    FireMissileOverGun(MISSILE_SCORE[RunningEngine().m_difficulty]);
    DropBombsOverGun(dt);
    Smoke(dt, "blacksmoke.png", 140.0f, 60.0f, 34.0f);
    ApplyRotation();
    return true;
}

bool CBossEntity::Waiting(float dt)
{
    if (m_respawnTimer <= 0.0f)
        return false;
    m_respawnTimer -= dt;
    // At exactly 0 too: a wait that lands on 0 must still end.
    if (m_respawnTimer <= 0.0f) {
        Respawn();
        m_respawnTimer = 0.0f;
    }
    // Also true on the frame that starts the pass, so movement begins with the next update.
    return true;
}

bool CBossEntity::FlyAndCheckBounds(float dt)
{
    m_pos += m_vel * dt;
    OnPosChanged();
    // A diving boss skips the bounds check, which would hide it and send it on another pass. Its
    // dive ends in Crashed or through TakeHit.
    if (m_dying) {
        RotateZ(360.0f * dt);
        return false;
    }
    // The 750 start circle lies inside this square, so a new pass does not end on its first step.
    // Along an axis a pass covers 750 + 850 = 1600 units.
    if (m_pos.m_x <= kPassBound && m_pos.m_x >= -kPassBound && m_pos.m_z <= kPassBound && m_pos.m_z >= -kPassBound)
        return false;
    OnPassEnded();
    RequireNode(m_mesh, "CBossEntity").m_hidden = true;
    m_respawnTimer = m_respawnDelay;
    return true;
}

bool CBossEntity::Crashed()
{
    // The dive aims at height 0, but the boss stays in the world until it is 250 below that.
    if (m_pos.m_y >= kCrashHeight)
        return false;
    Leave();
    return true;
}

void CBossEntity::FireMissileOverGun(float scoreValue)
{
    if (!m_armedMissile || m_dying || !OverGun(m_pos, kMissileRange))
        return;
    m_armedMissile = false;
    FireMissile(m_pos, m_vel, m_missileIsMirv, scoreValue);
}

void CBossEntity::DropBombsOverGun(float dt)
{
    if (!m_armedBombs || m_dying || !OverGun(m_pos, kBombRange))
        return;
    m_bombTimer -= dt;
    if (m_bombTimer > 0.0f)
        return;
    m_bombTimer = m_bombRate;
    DropBomb(m_pos);
    // The flag is cleared only by ArmBombs, so the sound is not repeated on later passes.
    if (!m_bombSoundPlayed) {
        m_bombSoundPlayed = true;
        PlaySound("bomb2.wav");
    }
}

void CBossEntity::Smoke(float dt, const std::string& texture, float behind, float size, float distance)
{
    // With a maximum of 20, smoke starts at 10 hits left. The casts are needed: in whole numbers
    // 19 / 20 is 0 and would smoke after the first hit. In the dive m_dying keeps the smoke going
    // although the hit points were refilled.
    const bool halfHealth = static_cast<float>(m_hitPoints) / static_cast<float>(m_maxHitPoints) <= 0.5f;
    if (!m_dying && !halfHealth)
        return;
    m_smokeTimer -= dt;
    if (m_smokeTimer > 0.0f)
        return;
    CVector back = m_vel;
    back.Normalize();
    SmokePuff(m_pos - back * behind, size, texture);
    // A distance of 34 at speed 68 gives a puff every 0.5, so the spacing holds at any speed.
    m_smokeTimer = distance / m_vel.GetMagnitude();
}

void CBossEntity::ApplyRotation()
{
    CMatrix local;
    CalculateLocalRotation(local);
    RequireNode(m_mesh, "CBossEntity").m_rotation = local * m_facing;
}

void CBossEntity::OnCollision(CollisionInfo& /*info*/) { TakeHit(); }

float CBossEntity::DiveSpeed() const { return kDiveSpeed; }

std::string CBossEntity::ExplosionTexture() { return RunningEngine().GetRandomExplosion(); }

void CBossEntity::TakeHit()
{
    std::shared_ptr<CEntity> self = shared_from_this();
    if (!m_dying) {
        if (--m_hitPoints > 0)
            return;
        m_dying = true;
        // A boss shot while hidden between passes dives from where it is
        // instead of being put back on the circle.
        m_respawnTimer = 0.0f;
        RequireNode(m_mesh, "CBossEntity").m_hidden = false;
        // From height 450 at speed 100 along x, the aim is 150 ahead and 450 down, a steep dive.
        CVector aim = m_pos + m_vel * 1.5f;
        aim.m_y = 0.0f;
        CVector dive = aim - m_pos;
        dive.Normalize();
        m_vel = dive * DiveSpeed();
        OnVelChanged();
        PayStage(static_cast<int>(m_scoreValue));
        // Loads the second stock. Without it the count would stay at 0 and the next hit would
        // destroy the boss.
        m_hitPoints = m_hitPoints2;
        PlaySound("dive.wav");
        Explode(m_pos, ExplosionTexture());
        return;
    }
    if (--m_hitPoints > 0)
        return;
    m_hitPoints = 0;
    PayStage(static_cast<int>(m_scoreValue + 1.0f));
    Explode(m_pos, ExplosionTexture());
    Leave();
}

void CBossEntity::Leave()
{
    // Holds a reference while the world gives up its own, so the object is not destroyed inside
    // this call.
    std::shared_ptr<CEntity> self = shared_from_this();
    DeInit();
    RunningWorld().RemoveEntity(self);
}
