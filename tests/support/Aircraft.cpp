/*
 * Puts aircraft straight into the running game's world, fires vertical rays at them and reads the
 * outcome back from the world's own lists. The engine and world are reached through
 * RunningEngine() and RunningWorld() rather than passed in, so a game must be running before
 * aircraft are added, shots fired or frames stepped. A typical test adds a plane, advances time
 * with Frames, shoots with ShootAt, then looks at Trails or Missiles. ShootAt and BoxesAt cast the
 * same ray, but only the first dispatches the hits.
 */
#include "support/Aircraft.h"

#include <algorithm>
#include <cmath>

#include "Collision/CollisionWorld.h"
#include "Game/MissileEntity.h"
#include "Game/RunningGame.h"
#include "Game/SkyfendGameEngine.h"
#include "Game/SkyfendWorld.h"
#include "Game/TrailEntity.h"
#include "Game/Tuning.h"
#include "GraphicsEngine/QuadNode.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/Texture.h"

namespace test {
namespace {

constexpr float kShotLength = 1000.0f;

// For a point at height 500 the ray starts at 1500 and, being exactly kShotLength long, stops at
// 500.
CVector ShotOrigin(const CVector& point) { return point + CVector(0.0f, kShotLength, 0.0f); }

}  // namespace

std::weak_ptr<CBonusEntity> AddAircraft(Kind kind, const CVector& pos, const CVector& vel, bool veerDir, float value)
{
    const int d = RunningEngine().m_difficulty;
    const bool bomber = kind == Kind::Bomber;
    auto plane = std::make_shared<CBonusEntity>();
    plane->m_name = "Bonus";
    plane->SetModel(bomber ? "b-52.dae" : "f-22.dae");
    // Zero counts as a given score; only a negative value falls back to the table for the current
    // difficulty.
    plane->m_scoreValue = value >= 0.0f ? value : (bomber ? BOMBER_SCORE[d] : JET_SCORE[d]);
    plane->m_hitPoints = plane->m_maxHitPoints = bomber ? BOMBER_HITPOINTS[d] : JET_HITPOINTS[d];
    plane->m_hitPoints2 = bomber ? BOMBER_HITPOINTS2[d] : JET_HITPOINTS2[d];
    if (bomber)
        plane->ArmBombs(BOMB_RATE[d]);
    else
        plane->ArmMissile(false);
    if (bomber)
        plane->Init(pos, CVector(10.0f, 10.0f, 10.0f), CVector(2.0f, 2.0f, 2.0f));
    else
        plane->Init(pos, CVector(7.0f, 7.0f, 7.0f), CVector(3.0f, 3.0f, 3.0f));
    plane->m_veerDir = veerDir;
    plane->m_veerTimer = 2.0f;
    plane->m_vel = vel;
    // Called after the assignment so that it works from the new velocity.
    plane->OnVelChanged();
    World().AddEntity(plane);
    return plane;
}

int ShootAt(const CVector& point)
{
    CCollisionWorld& collisions = *RunningEngine().m_collisionWorld;
    CollisionInfoList hits;
    collisions.RayCollides(ShotOrigin(point), CVector(0.0f, -1.0f, 0.0f), kShotLength, hits);
    return collisions.DispatchHits(hits);
}

int BoxesAt(const CVector& point)
{
    CollisionInfoList hits;
    RunningEngine().m_collisionWorld->RayCollides(ShotOrigin(point), CVector(0.0f, -1.0f, 0.0f), kShotLength, hits);
    return static_cast<int>(hits.size());
}

void Frames(int n, float dt)
{
    for (int i = 0; i < n; ++i)
        World().Update(dt);
}

CSkyfendWorld& World() { return RunningWorld(); }

std::vector<std::shared_ptr<CTrailEntity>> Trails()
{
    std::vector<std::shared_ptr<CTrailEntity>> trails;
    for (const std::shared_ptr<CEntity>& entity : World().m_entities)
        if (auto trail = std::dynamic_pointer_cast<CTrailEntity>(entity))
            trails.push_back(trail);
    return trails;
}

std::vector<std::shared_ptr<CTrailEntity>> TrailsWith(const std::string& texture)
{
    std::vector<std::shared_ptr<CTrailEntity>> found;
    for (const auto& trail : Trails())
        if (TrailTexture(*trail) == texture)
            found.push_back(trail);
    return found;
}

std::vector<std::shared_ptr<CMissileEntity>> Missiles()
{
    std::vector<std::shared_ptr<CMissileEntity>> found;
    // The casts are not filtered, so positions match m_missiles, and an entry of another class
    // would come back as null.
    for (const std::shared_ptr<CEntity>& entity : World().m_missiles)
        found.push_back(std::dynamic_pointer_cast<CMissileEntity>(entity));
    return found;
}

std::string TrailTexture(const CTrailEntity& trail)
{
    // A missing quad and a missing texture both give the empty name, so TrailsWith("") finds such
    // trails too.
    return trail.m_quad && trail.m_quad->m_texture ? trail.m_quad->m_texture->GetName() : std::string();
}

void ExpectNear(const CVector& actual, const CVector& expected, float tolerance)
{
    EXPECT_NEAR(actual.m_x, expected.m_x, tolerance);
    EXPECT_NEAR(actual.m_y, expected.m_y, tolerance);
    EXPECT_NEAR(actual.m_z, expected.m_z, tolerance);
}

CVector Unit(CVector v)
{
    v.Normalize();
    return v;
}

// Height is ignored: (3, 50, 4) gives 5.
float Horizontal(const CVector& v) { return std::sqrt(v.m_x * v.m_x + v.m_z * v.m_z); }

}  // namespace test
