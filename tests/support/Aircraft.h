#pragma once
// Enemy aircraft and bosses built the way the playing screen's spawner
// builds them, and shots delivered the way the gun delivers them, for tests
// on a test::GameWorld. Only weak pointers come back: the world owns them.
//   auto fighter = test::AddAircraft(test::Kind::Fighter, {0, 500, 600}, {0, 0, -300});
//   test::ShootAt(fighter.lock()->m_pos);      // a real ray and the box's delegate
//   auto boss = test::AddBoss<CBossEntity>();  // SetupBoss(0, 0.1), then AddEntity
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/BonusEntity.h"
#include "Game/BossEntity.h"
#include "Game/JetBossEntity.h"
#include "Game/SkyfendWorld.h"
#include "GraphicsEngine/MathTypes.h"
#include "support/GameWorld.h"

class CMissileEntity;
class CTrailEntity;

namespace test {

// A fresh game world per test, with short names for what enemy tests read.
class EnemyTest : public testing::Test
{
protected:
    CSkyfendGameEngine& Engine() { return m_game.Engine(); }
    std::vector<std::string>& Sounds() { return m_game.m_log; }
    ScriptedRandom& Draws() { return m_game.m_random; }

    GameWorld m_game;
};

enum class Kind { Bomber, Fighter };

// One aircraft of the kind at pos with the given velocity, in spawner order,
// with the engine's difficulty; value < 0 takes the kind's score value.
std::weak_ptr<CBonusEntity> AddAircraft(Kind kind, const CVector& pos, const CVector& vel, bool veerDir = false,
                                        float value = -1.0f);

CSkyfendWorld& World();

template <class Boss>
std::weak_ptr<Boss> AddBoss()
{
    auto boss = std::make_shared<Boss>();
    boss->SetupBoss(0, 0.1f);
    World().AddEntity(boss);
    return boss;
}

// A shot straight down onto point: the ray ends there, so nothing below is
// hit. Returns how many boxes were reported to their owners.
int ShootAt(const CVector& point);
// How many boxes a ray straight down onto point crosses, without shooting.
int BoxesAt(const CVector& point);

// The world's update, n times.
void Frames(int n, float dt = 1.0f / 60.0f);

// The trails in the world, oldest first; those whose quad shows texture.
std::vector<std::shared_ptr<CTrailEntity>> Trails();
std::vector<std::shared_ptr<CTrailEntity>> TrailsWith(const std::string& texture);
// The world's missiles and bombs, oldest first.
std::vector<std::shared_ptr<CMissileEntity>> Missiles();
// The texture name of a trail's quad ("" without one).
std::string TrailTexture(const CTrailEntity& trail);

void ExpectNear(const CVector& actual, const CVector& expected, float tolerance);
CVector Unit(CVector v);
// Length in the ground plane.
float Horizontal(const CVector& v);

}  // namespace test
