/*
 * Launches enemy missiles and bombs, both as CMissileEntity objects tuned by the current
 * difficulty. Each is set up completely before it joins the running world. Missiles leave along a
 * given heading with a random target near the gun; bombs fall straight down.
 */
#include "Game/EnemyWeapons.h"

#include <memory>

#include "Game/MissileEntity.h"
#include "Game/RunningGame.h"
#include "Game/SkyfendGameEngine.h"
#include "Game/SkyfendWorld.h"
#include "Game/Tuning.h"
#include "Utility/Random.h"

namespace {

// Subtracted from the launch point, so weapons start 10 units lower.
const CVector kBelowPlane(0.0f, 10.0f, 0.0f);
const CVector kUnitSize(1.0f, 1.0f, 1.0f);
// Half the side of the square of missile targets around the gun.
constexpr int kTargetExtent = 10;

// Takes a copy because Normalize works in place.
CVector Direction(CVector v)
{
    v.Normalize();
    return v;
}

}  // namespace

bool OverGun(const CVector& pos, float halfSize)
{
    return pos.m_x >= -halfSize && pos.m_x <= halfSize && pos.m_z >= -halfSize && pos.m_z <= halfSize;
}

void FireMissile(const CVector& from, const CVector& heading, bool mirv, float scoreValue)
{
    const int difficulty = RunningEngine().m_difficulty;
    auto missile = std::make_shared<CMissileEntity>(mirv, false, false);
    missile->m_name = "Missile";
    missile->Init(from - kBelowPlane, kUnitSize);
    missile->m_scoreValue = scoreValue;
    // A non-negative draw modulo 20, less 10, gives -10 to 9. One draw is used per axis, x first.
    const int x = Random::Next() % (2 * kTargetExtent) - kTargetExtent;
    const int z = Random::Next() % (2 * kTargetExtent) - kTargetExtent;
    const CVector target(static_cast<float>(x), 0.0f, static_cast<float>(z));
    missile->m_vel = Direction(heading) * MISSILE_SPEED[difficulty];
    missile->OnVelChanged();
    missile->m_target = target;
    RunningWorld().AddEntity(missile);
}

void DropBomb(const CVector& from)
{
    const int difficulty = RunningEngine().m_difficulty;
    auto bomb = std::make_shared<CMissileEntity>(false, true, false);
    bomb->m_name = "Missile";
    bomb->Init(from - kBelowPlane, kUnitSize);
    bomb->m_boxScale = 2.0f;
    bomb->OnPosChanged();
    bomb->m_scoreValue = BOMB_SCORE[difficulty];
    const CVector ground(from.m_x, 0.0f, from.m_z);
    // Only y differs: from (5, 200, -3) the difference is (0, -200, 0), which normalises to (0,
    // -1, 0).
    bomb->m_vel = Direction(ground - from) * BOMB_SPEED[difficulty];
    bomb->OnVelChanged();
    bomb->m_accel = BOMB_ACCEL[difficulty];
    bomb->m_maxFallSpeed = BOMB_MAXSPEED[difficulty];
    bomb->m_target = ground;
    RunningWorld().AddEntity(bomb);
}
