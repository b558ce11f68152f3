/*
 * Flies the fighter boss in passes, shielded by an escort of wingmen. Respawn sets up a pass: it
 * places the boss, gives it a velocity and a side to veer to, and spawns the escort with the same
 * values so that they move as one formation. Update flies, fires, veers and smokes. When a pass
 * ends, the surviving wingmen are counted, and that number is all the next Respawn brings, so
 * losses are permanent.
 */
#include "Game/JetBossEntity.h"

#include <algorithm>

#include "Game/BonusEntity.h"
#include "Game/EnemyParts.h"
#include "Game/RunningGame.h"
#include "Game/SkyfendGameEngine.h"
#include "Game/SkyfendWorld.h"
#include "Game/Tuning.h"
#include "Game/Veer.h"
#include "GraphicsEngine/SceneNode.h"
#include "Utility/Random.h"

namespace {

const CVector kJetSize(7.0f, 7.0f, 7.0f);
constexpr float kWingmanHeight = 500.0f;
// Cumulative bearing steps of wingmen 1 to 4: +4, -4, +8, -8 from the boss.
constexpr int kWingmanSteps[4] = {4, -8, 12, -16};
constexpr double kWingmanRadii[4] = {830.0, 830.0, 910.0, 910.0};

// Corrects by one turn at most, which is enough for a bearing of 0 to 359 and the steps used here:
// 358 + 4 gives 2, and 2 - 8 gives 354.
int WrapBearing(int bearing, int step)
{
    bearing += step;
    if (step > 0 && bearing > 359)
        bearing -= 360;
    if (step < 0 && bearing < 0)
        bearing += 360;
    return bearing;
}

}  // namespace

CJetBossEntity::~CJetBossEntity()
{
    for (std::weak_ptr<CBonusEntity>& slot : m_wingmen)
        slot.reset();
}

void CJetBossEntity::PreInit() { Build("f-22.dae"); }

void CJetBossEntity::SetModel(const std::string& name) { AttachModel(name, CVector(1.0f, 1.0f, 1.0f)); }

void CJetBossEntity::SetupBoss(int /*unused*/, float delay)
{
    m_maxHitPoints = JETBOSS_HITPOINTS[RunningEngine().m_difficulty];
    SetHitPoints(m_maxHitPoints, m_maxHitPoints);
    ArmMissile(false);
    PrepareFirstPass(kJetSize, CVector(3.0f, 3.0f, 3.0f), "f-22boss.png", delay);
    // The full escort for the first pass; from then on OnPassEnded can only keep or lower it.
    m_numWingmen = 4;
}

void CJetBossEntity::SetVel(const CVector& velocity)
{
    m_vel = velocity;
    OnVelChanged();
}

void CJetBossEntity::Respawn()
{
    // Undoes any hiding of the model before the new pass begins.
    RequireNode(m_mesh, "CJetBossEntity").m_hidden = false;
    const int bearing = PlaceOnCircle();
    const CVector velocity = PassVelocity(JETBOSS_SPEED[RunningEngine().m_difficulty]);
    SetVel(velocity);
    ArmMissile(false);
    const int side = Random::Next();
    // Clears what is left of the last pass's bank, so the boss starts level.
    m_bankLeft = 0.0f;
    m_veering = false;
    SetRotateZ(0.0f);
    SetVeeringDir(side % 2 == 0);
    SpawnWingmen(bearing, velocity, m_veerDir);
}

void CJetBossEntity::SpawnWingmen(int angle, CVector velocity, bool veerDir)
{
    if (m_numWingmen <= 0)
        return;
    // Slots from the last pass must not count as shields in this one, and those past count have to
    // stay empty.
    for (std::weak_ptr<CBonusEntity>& slot : m_wingmen)
        slot.reset();
    const int difficulty = RunningEngine().m_difficulty;
    const int count = std::min(m_numWingmen, static_cast<int>(m_wingmen.size()));
    int bearing = angle;
    for (int i = 0; i < count; ++i) {
        auto wingman = std::make_shared<CBonusEntity>();
        wingman->m_name = "Bonus";
        // Each step starts from the previous wingman's bearing. For a boss at 358 the four stand
        // at 2, 354, 6 and 350. With fewer left the list is used from the front, so three
        // survivors take the first three places.
        bearing = WrapBearing(bearing, kWingmanSteps[i]);
        const CVector position = PointOnBearing(bearing, kWingmanRadii[i], kWingmanHeight);
        wingman->SetModel("f-22.dae");
        wingman->m_hitPoints = JET_HITPOINTS[difficulty];
        wingman->m_maxHitPoints = JET_HITPOINTS[difficulty];
        wingman->m_hitPoints2 = JET_HITPOINTS2[difficulty];
        wingman->ArmMissile(false);
        wingman->Init(position, kJetSize, CVector(3.0f, 3.0f, 3.0f));
        wingman->m_veerDir = veerDir;
        wingman->m_veerTimer = 2.0f;
        // The boss's own velocity, not one aimed from the wingman's position, keeps the formation
        // parallel.
        wingman->m_vel = velocity;
        wingman->OnVelChanged();
        RunningWorld().AddEntity(wingman);
        // The slot is weak, so it does not keep the wingman alive once its owners have let go of
        // it.
        m_wingmen[i] = wingman;
    }
}

int CJetBossEntity::GetNumWingmen() const
{
    return static_cast<int>(std::count_if(m_wingmen.begin(), m_wingmen.end(), [](const auto& slot) {
        std::shared_ptr<CBonusEntity> wingman = slot.lock();
        return wingman && !wingman->IsDying();
    }));
}

bool CJetBossEntity::Update(float dt)
{
    CBossEntity::RequireSetup();
    CEntity::Update(dt);
    // Evaluated left to right: the first call that returns true ends the frame, so the boss
    // neither fires, veers nor smokes in it.
    if (Waiting(dt) || FlyAndCheckBounds(dt) || Crashed())
        return true;
    FireMissileOverGun(BOSS_SCORE[RunningEngine().m_difficulty]);
    if (!m_dying)
        Veer(dt);
    Smoke(dt, "smoketrail.png", 35.0f, 20.0f, 17.0f);
    ApplyRotation();
    return true;
}

// Has to count before the next SpawnWingmen empties the slots.
void CJetBossEntity::OnPassEnded() { m_numWingmen = GetNumWingmen(); }

void CJetBossEntity::Veer(float dt)
{
    const VeerStep step = AdvanceVeer({m_veerTimer, m_veering, m_bankLeft, m_veerDir}, dt);
    if (step.bank != 0.0f)
        RotateZ(step.bank);
    // SetVel also turns the model, so the nose follows the new heading.
    if (step.turning)
        SetVel(TurnHeading(m_vel, m_veerDir, dt));
}

void CJetBossEntity::OnCollision(CollisionInfo& /*info*/)
{
    // The escort shields the boss: the hit is ignored altogether.
    if (GetNumWingmen() >= 1)
        return;
    TakeHit();
}

// The same speed as in PassVelocity, so the dive is no faster than the pass.
float CJetBossEntity::DiveSpeed() const { return JETBOSS_SPEED[RunningEngine().m_difficulty]; }

std::string CJetBossEntity::ExplosionTexture() { return "explosion.png"; }
