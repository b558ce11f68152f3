/*
 * Gives enemy hits their score, trail effects and sound. The visual effects share AddTrail, which
 * needs a running world, while sound is skipped when there is no manager.
 */
#include "Game/EnemyEffects.h"

#include <memory>

#include "Game/RunningGame.h"
#include "Game/SkyfendGameEngine.h"
#include "Game/SkyfendWorld.h"
#include "Game/TrailEntity.h"
#include "SoundEngine/SoundManager.h"

namespace {

void AddTrail(float life, const CVector& at, float size, const std::string& texture, float fps)
{
    auto trail = std::make_shared<CTrailEntity>(life);
    RunningWorld().AddEntity(trail);
    trail->Init(at, CVector(0.0f, size, size));
    trail->SetTexture(texture);
    trail->SetUVAnim(4, 4, fps);
}

}  // namespace

void PayStage(int value)
{
    CSkyfendGameEngine& engine = RunningEngine();
    // With value 2, 100 points per kill, streak 3 and bonus 10, this adds 200 + 30 = 230.
    engine.m_score += value * engine.m_pointsPerKill + engine.m_streak * engine.m_streakBonus;
}

void Explode(const CVector& at, const std::string& texture)
{
    // Sixteen cells at 8 fps fill the 2 s life exactly.
    AddTrail(2.0f, at, 72.0f, texture, 8.0f);
    PlaySound("Explosion_Small_02.wav");
}

void SmokePuff(const CVector& at, float size, const std::string& texture) { AddTrail(1.0f, at, size, texture, 16.0f); }

void PlaySound(const std::string& file)
{
    if (g_soundManager)
        g_soundManager->Play(file, false);
}
