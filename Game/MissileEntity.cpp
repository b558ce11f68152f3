/*
 * Flies, steers, draws and destroys the enemy projectiles. PreInit gives an entity its model,
 * collision box and smoke; after that Update changes m_vel and m_pos, while OnVelChanged and
 * OnPosChanged carry the values over to mesh, smoke and box, so a direct write to either field
 * needs the matching call. An entity ends by splitting, by reaching the ground or by being hit,
 * and all three ways go through Leave. They use shared_from_this, so the entity has to be owned by
 * a shared_ptr.
 */
#include "Game/MissileEntity.h"

#include <string>

#include "Collision/CollisionWorld.h"
#include "Game/RunningGame.h"
#include "Game/SkyfendGameEngine.h"
#include "Game/SkyfendWorld.h"
#include "Game/TrailEntity.h"
#include "Game/Tuning.h"
#include "GameEngine/ParticleModule.h"
#include "GraphicsEngine/MeshManager.h"
#include "GraphicsEngine/MeshNode.h"
#include "GraphicsEngine/SceneNode.h"
#include "SoundEngine/SoundManager.h"
#include "Utility/Factory.h"
#include "Utility/Logging.h"
#include "Utility/Random.h"

namespace {

struct Kind
{
    const char* model;
    CVector size;
    CVector scale;
};

const Kind kBomb{"mk-82_bomb.dae", CVector(7.5f, 7.5f, 5), CVector(5, 5, 5)};
const Kind kMirv{"MirvMissile.dae", CVector(7.5f, 7.5f, 5), CVector(10, 10, 5)};
const Kind kIcbm{"icbm.dae", CVector(3.75f, 3.75f, 3.75f), CVector(5, 5, 8)};
const Kind kMissile{"sidewinder.dae", CVector(3.75f, 3.75f, 1.87f), CVector(5, 5, 2.5f)};

// The order of the tests decides when several flags are set: bomb and mirv together give kBomb.
// With none set the result is the plain missile.
const Kind& KindOf(bool bomb, bool mirv, bool icbm)
{
    if (bomb)
        return kBomb;
    if (mirv)
        return kMirv;
    if (icbm)
        return kIcbm;
    return kMissile;
}

CVector Normalized(CVector v)
{
    v.Normalize();
    return v;
}

void Play(const char* file)
{
    if (g_soundManager)
        g_soundManager->Play(file, false);
}

// Replaced by the model in PreInit; stays when the model cannot be loaded.
std::shared_ptr<CSceneNode> PlaceholderNode()
{
    if (std::shared_ptr<CSceneNode> node = g_factory.CreateClass<CSceneNode>("MeshNode"))
        return node;
    return std::make_shared<CMeshNode>();
}

}  // namespace

// m_mesh gets a node already here, because OnVelChanged and PreInit use it without testing for
// null.
CMissileEntity::CMissileEntity(bool mirv, bool bomb, bool icbm)
    : m_isbomb(bomb), m_mirv(mirv), m_icbm(icbm), m_mesh(PlaceholderNode())
{
}

CMissileEntity::~CMissileEntity()
{
    // A world cleared without DeInit must not leave a box for later rays.
    if (m_collisionNode && g_pGameEngine && g_pGameEngine->m_collisionWorld)
        g_pGameEngine->m_collisionWorld->RemoveNode(m_collisionNode);
}

void CMissileEntity::PreInit()
{
    CEntity::PreInit();
    m_bSaving = true;

    const Kind& kind = KindOf(m_isbomb, m_mirv, m_icbm);
    // A model that cannot be loaded leaves the placeholder; the loader says why.
    if (std::shared_ptr<CSceneNode> model = g_meshManager.FindMesh(kind.model))
        m_mesh = model;
    m_mesh->m_size = kind.size;
    m_mesh->m_scale = kind.scale;
    m_mesh->SetColor(0xFFFFFFFF);
    // Added only after the swap above, so the placeholder stays out of the scene when a model was
    // found.
    SceneRoot().AddNode(m_mesh);

    CCollisionWorld& collision = RunningCollisionWorld();
    auto node = std::make_shared<CCollisionNode>(MakeDelegate<&CMissileEntity::OnCollision>(this));
    node->CreateBox(collision.m_space, collision.m_world, m_pos, m_size * 20.0f, 0.0f);
    node->m_name = "Missile";
    // weak_from_this is empty until a shared_ptr owns the entity, so this setup cannot move into
    // the constructor. The weak reference also keeps the box from prolonging the entity's life.
    node->m_owner = weak_from_this();
    collision.AddNode(node);
    m_collisionNode = node;

    CParticleStruct smoke("whitesmoke.png", CVector(0, 5, 5), 0.1f, 4, 4, 16.0f, 1.0f, 0.0f, 0.0f, 10.0f, 4.0f,
                          true, true);
    auto module = std::make_shared<CParticleModule>(smoke);
    AddModule(module);
    module->m_bEmitting = true;
    m_smoke = module;

    // Mesh, box and smoke must exist by now: these calls set the facing and puff interval, if
    // there is a velocity, and replace the box's starting size with one derived from the height.
    OnVelChanged();
    OnPosChanged();
}

bool CMissileEntity::Init(const CVector& pos, const CVector& size)
{
    CEntity::Init(pos, size);
    return true;
}

// m_mesh and m_collisionNode stay set, so the destructor passes the same node to RemoveNode once
// more.
bool CMissileEntity::DeInit()
{
    SceneRoot().RemoveNode(m_mesh);
    RunningCollisionWorld().RemoveNode(m_collisionNode);
    return true;
}

void CMissileEntity::OnPosChanged()
{
    if (m_collisionNode) {
        m_collisionNode->SetLocation(m_pos);
        // The box shrinks towards the ground; the collision library aborts on
        // a negative edge, so it never goes below 1.
        float edge = m_pos.m_y / 500.0f * 35.0f + 10.0f;
        // Height 500 gives an edge of 45 and height 0 gives 10, so this limit takes hold only
        // below about -128.
        if (edge < 1.0f)
            edge = 1.0f;
        const float scaled = edge * m_boxScale;
        m_collisionNode->ResizeBox(CVector(scaled, scaled, scaled));
    }
    if (m_mesh)
        m_mesh->m_position = m_pos;
}

void CMissileEntity::OnVelChanged()
{
    const float speed = m_vel.GetMagnitude();
    // Standing still has no direction: keep the last one and the puff rate.
    if (!(speed > 1e-6f))
        return;
    // Interval times speed stays 17: speed 34 gives 0.5 and speed 68 gives 0.25, so the spacing of
    // the puffs does not depend on speed.
    if (std::shared_ptr<CParticleModule> smoke = m_smoke.lock())
        smoke->m_params.m_interval = 17.0f / speed;
    m_mesh->FaceTowards(m_pos + m_vel);
    // Kept apart from the mesh, because Update overwrites m_rotation with the spin combined with
    // this facing.
    m_facing = m_mesh->m_rotation;
}

bool CMissileEntity::Update(float dt)
{
    CEntity::Update(dt);
    const int difficulty = RunningEngine().m_difficulty;

    // m_maxFallSpeed has to be set along with m_accel: at its default of 0 any downward speed is
    // cut back to 0. With a limit of 12, a fall of -9 that gains 5 in a frame ends at -12, not
    // -14.
    if (m_accel > 0.0f) {
        m_vel.m_y -= m_accel * dt;
        if (m_vel.m_y < -m_maxFallSpeed)
            m_vel.m_y = -m_maxFallSpeed;
    }

    if (!m_isbomb) {
        const CVector desired = Normalized(m_target - m_pos) * MISSILE_SPEED[difficulty];
        // Closes the fraction dt * GUIDING_SPEED of the gap to the desired velocity: at 0.1, a
        // component of 10 with 20 desired becomes 11.
        const CVector steered = m_vel + (desired - m_vel) * (dt * GUIDING_SPEED[difficulty]);
        // The model's +z points against the flight.
        m_vel = steered * -1.0f;
        OnVelChanged();
        // OnVelChanged reads m_vel, so the reversed value was only lent to it; without this line
        // the missile would move backwards.
        m_vel = steered;
    }

    m_pos += m_vel * dt;
    OnPosChanged();

    // Tested before the ground, so a carrier that drops from 410 to -5 in one step still splits
    // and costs no life.
    if (m_mirv && m_pos.m_y <= 400.0f) {
        // Leave may drop the last other reference to this entity; self keeps it alive until the
        // return.
        auto self = shared_from_this();
        Split();
        Leave();
        return false;
    }

    if (m_pos.m_y <= 0.0f) {
        auto self = shared_from_this();
        RunningEngine().TakeDamage();
        Leave();
        return false;
    }

    if (m_isbomb) {
        const int axis = Random::Next() % 3;
        const int step = Random::Next() % 2 - 1;
        const float angle = static_cast<float>(step) * 100.0f * dt;
        if (axis == 0)
            RotateX(angle);
        else if (axis == 1)
            RotateY(angle);
        else
            RotateZ(angle);
    } else {
        RotateZ(360.0f * dt);
    }
    CMatrix local;
    CalculateLocalRotation(local);
    // The spin is applied to the stored facing, not to the last frame's m_rotation, which already
    // contains it. Bombs skip the steering above and so keep the facing of the last OnVelChanged
    // call.
    m_mesh->m_rotation = local * m_facing;
    return true;
}

// Warheads are made with mirv false, so they do not split again although they start at or below
// height 400. Removing the carrier is left to Update.
void CMissileEntity::Split()
{
    // Warheads fan out towards the corners of this square round the gun.
    constexpr float ENDING_EXTENT = 40.0f;
    const int difficulty = RunningEngine().m_difficulty;
    const CVector aims[4] = {CVector(-ENDING_EXTENT, 0, -ENDING_EXTENT), CVector(ENDING_EXTENT, 0, -ENDING_EXTENT),
                             CVector(-ENDING_EXTENT, 0, ENDING_EXTENT), CVector(ENDING_EXTENT, 0, ENDING_EXTENT)};
    for (const CVector& aim : aims) {
        auto warhead = std::make_shared<CMissileEntity>(false, false, true);
        warhead->m_name = "MirvMissile";
        warhead->Init(m_pos, CVector(2, 10, 2));
        // Seen from (0, 400, 0), the aim (40, 0, 40) gives (40, -400, 40), about (0.1, -0.99, 0.1)
        // once normalised, so the warheads drop steeply and spread slowly.
        warhead->m_vel = Normalized(aim - m_pos) * ICBM_SPEED[difficulty];
        warhead->OnVelChanged();
        warhead->m_scoreValue = MIRV_SCORE[difficulty];
        RunningWorld().AddEntity(warhead);
    }
    Explode(2.0f, CVector(0, 4, 4), 8, 8, 8.0f);
    Play("Explosion_Short_02.wav");
}

void CMissileEntity::Explode(float life, const CVector& size, int cols, int rows, float fps)
{
    auto explosion = std::make_shared<CTrailEntity>(life);
    RunningWorld().AddEntity(explosion);
    explosion->Init(m_pos, size);
    explosion->SetTexture(RunningEngine().GetRandomExplosion());
    explosion->SetUVAnim(cols, rows, fps);
}

void CMissileEntity::OnCollision(CollisionInfo&)
{
    auto self = shared_from_this();
    Explode(1.0f, CVector(0, 16, 16), 4, 4, 16.0f);
    CSkyfendGameEngine& engine = RunningEngine();
    // The cast drops any fraction before the multiplication: a value of 2.5 at 10 points per kill
    // counts 20, and a streak of 3 with a bonus of 5 adds 15, making 35.
    engine.m_score += static_cast<int>(m_scoreValue) * engine.m_pointsPerKill + engine.m_streak * engine.m_streakBonus;
    Play("Explosion_Small_02.wav");
    Leave();
}

// The callers hold their own reference across this call and return right after it.
void CMissileEntity::Leave()
{
    DeInit();
    RunningWorld().RemoveEntity(shared_from_this());
}

void CMissileEntity::Dump()
{
    CEntity::Dump();
    Logging::ConsoleLog(1, "CMissileEntity::Dump\n");
    Logging::ConsoleLog(1, "m_isbomb: %d\n", m_isbomb);
    Logging::ConsoleLog(1, "m_mirv: %d\n", m_mirv);
    // A leftover line of the format: it has always printed 0.00.
    Logging::ConsoleLog(1, "m_mirv: %.2f\n", 0.0);
    Logging::ConsoleLog(1, "m_target: %.2f %.2f %.2f\n", m_target.m_x, m_target.m_y, m_target.m_z);
    Logging::ConsoleLog(1, "m_vel: %.2f %.2f %.2f\n", m_vel.m_x, m_vel.m_y, m_vel.m_z);
}
