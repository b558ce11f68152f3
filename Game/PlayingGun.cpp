// The playing screen's gun: touches, the shot countdown and the hit-scan ray.
#include "Collision/CollisionWorld.h"
#include "Game/PlayingState.h"
#include "Game/RunningGame.h"
#include "Game/SkyfendWorld.h"
#include "Game/TracerEntity.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/Viewport.h"
#include "SoundEngine/SoundInstance.h"
#include "SoundEngine/SoundManager.h"

namespace {
constexpr float kShotInterval = 0.2f;
constexpr float kRayLength = 10000.0f;
constexpr float kScreenHeight = 480.0f;
const CVector kBarrels[4] = {CVector(50, 0, 50), CVector(-50, 0, 50), CVector(50, 0, -50), CVector(-50, 0, -50)};

// The barrel of the next tracer; the sequence runs on across missions.
int g_tracerPos = 0;

CPoint2D TouchPoint(void* data)
{
    // An event without data gives a default point instead of a null dereference.
    return data ? static_cast<const TouchInfo*>(data)->m_point : CPoint2D();
}
}  // namespace

void CPlayingState::OnTouchStart(const std::string&, int, int, void* data)
{
    // New touches are ignored once the closing countdown runs.
    if (m_endTimer > 0)
        return;
    m_touching = true;
    if (m_crosshair)
        m_crosshair->m_hidden = false;
    m_touchPos = TouchPoint(data);
    // A gun sound still alive from the last burst is taken up again: its fade is stopped, and it
    // either goes back to looping or is restarted if it had ended. A new instance is made only
    // when the old one has gone.
    if (std::shared_ptr<CSoundInstance> gun = m_gunSound.lock()) {
        const bool playing = gun->IsPlaying();
        gun->StopFading(1.0f);
        if (playing)
            gun->SetLooping(true);
        else
            gun->Play(true);
    } else if (g_soundManager) {
        m_gunSound = g_soundManager->Play("aaguncut.wav", true);
    }
}

void CPlayingState::OnTouchMove(const std::string&, int, int, void* data)
{
    if (m_touching)
        m_touchPos = TouchPoint(data);
}

void CPlayingState::OnTouchEnd(const std::string&, int, int, void*)
{
    // m_touching is already false if an ending or a leave cut the burst short, and the sound is
    // then left alone.
    if (std::shared_ptr<CSoundInstance> gun = m_gunSound.lock(); gun && m_touching) {
        gun->SetLooping(false);
        gun->FadeOut(4.0f);
    }
    m_touching = false;
    if (m_crosshair)
        m_crosshair->m_hidden = true;
}

void CPlayingState::UpdateGun(float dt)
{
    if (m_touching) {
        if (m_crosshair)
            m_crosshair->MoveTo(m_touchPos.m_x - 32, m_touchPos.m_y - 32);
        if (m_fireCooldown <= 0)
            m_fireCooldown = kShotInterval;
    }
    if (m_fireCooldown > 0) {
        m_fireCooldown -= dt;
        // At or below zero: a steady 0.1 s or 0.2 s step lands exactly on 0.
        if (m_fireCooldown <= 0) {
            m_fireCooldown = 0;
            Fire();
        }
    }
}

void CPlayingState::Fire()
{
    CSkyfendGameEngine& game = RunningEngine();
    // Turns the touch's downward y into the upward one used for projection: 100 becomes 380.
    const float windowY = kScreenHeight - m_touchPos.m_y;
    CVector nearPoint;
    CVector farPoint;
    // Depths 0 and 1 give the two ends of the line under the finger. If either fails, there is no
    // tracer and the shot counts as a miss.
    const bool projected = game.m_viewport &&
                           game.m_viewport->ScreenToWorld(CVector(m_touchPos.m_x, windowY, 0), nearPoint) &&
                           game.m_viewport->ScreenToWorld(CVector(m_touchPos.m_x, windowY, 1), farPoint);
    int reported = 0;
    if (projected) {
        CVector dir = farPoint - nearPoint;
        dir.Normalize();

        const CVector barrel = kBarrels[g_tracerPos];
        g_tracerPos = (g_tracerPos + 1) % 4;
        // The tracer starts at a barrel and the hit ray at the near point; both head for the same
        // far point.
        CVector tracerDir = farPoint - barrel;
        tracerDir.Normalize();
        auto tracer = std::make_shared<CTracerEntity>();
        tracer->Init(barrel, tracerDir);
        game.m_world->AddEntity(tracer);

        CollisionInfoList hits;
        if (game.m_collisionWorld && game.m_collisionWorld->RayCollides(nearPoint, dir, kRayLength, hits))
            reported = game.m_collisionWorld->DispatchHits(hits);
    }
    // The handlers above scored with the streak from before this shot.
    if (reported > 0) {
        ++game.m_hits;
        ++game.m_streak;
        if (game.m_streak > game.m_longestStreak)
            game.m_longestStreak = game.m_streak;
    } else {
        ++game.m_misses;
        game.m_streak = 0;
    }
}
