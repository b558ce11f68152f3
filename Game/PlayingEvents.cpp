// The playing screen's level events: enemies and announcements.
#include <cmath>

#include "Game/BonusEntity.h"
#include "Game/BossEntity.h"
#include "Game/JetBossEntity.h"
#include "Game/Level.h"
#include "Game/MissileEntity.h"
#include "Game/PlayingState.h"
#include "Game/RunningGame.h"
#include "Game/SkyfendWorld.h"
#include "Game/Tuning.h"
#include "Game/TypedMessage.h"
#include "Utility/Random.h"

namespace {
constexpr float kMissileStartHeight = 500.0f;
constexpr int kMissileStartExtent = 300;
const CRectangle kMessageBounds(30, 320, 260, 120);

// Whole degrees to radians with the game's own constants (not 2 pi and pi).
float SpawnRadians(int degrees) { return static_cast<float>(degrees) / 360.0f * 6.27f - 3.13f; }

// The parameter type selects the double overloads of std::sin and std::cos; the product is
// narrowed to float once, at the end.
float OnCircle(double (*f)(double), float radians, float radius)
{
    return static_cast<float>(f(static_cast<double>(radians)) * static_cast<double>(radius));
}

// There is no null or type check, so handlers that use this may only be subscribed to events whose
// data is a CLevelEvent.
CLevelEvent& Event(void* data) { return *static_cast<CLevelEvent*>(data); }
}  // namespace

void CPlayingState::OnSpawnICBM(const std::string&, int, int, void* data)
{
    // The spawn comes first and the event then goes back to the level through OnProcessedEvent, an
    // order the other spawn handlers share.
    SpawnMissile(false);
    m_level->OnProcessedEvent(Event(data));
}

void CPlayingState::OnSpawnMirv(const std::string&, int, int, void* data)
{
    SpawnMissile(true);
    m_level->OnProcessedEvent(Event(data));
}

void CPlayingState::OnSpawnBomber(const std::string&, int, int, void* data)
{
    SpawnBonus(true, 1);
    m_level->OnProcessedEvent(Event(data));
}

void CPlayingState::OnSpawnFighter(const std::string&, int, int, void* data)
{
    SpawnBonus(false, 1);
    m_level->OnProcessedEvent(Event(data));
}

void CPlayingState::OnSpawnSquadron(const std::string&, int, int, void* data)
{
    SpawnBonus(false, 3);
    m_level->OnProcessedEvent(Event(data));
}

void CPlayingState::OnSpawnBoss(const std::string&, int, int, void* data)
{
    auto boss = std::make_shared<CBossEntity>();
    // Set up before it joins the world, so the world never holds a half-prepared boss.
    boss->SetupBoss(0, 0.1f);
    RunningEngine().m_world->AddEntity(boss);
    m_level->OnProcessedEvent(Event(data));
}

void CPlayingState::OnSpawnJetBoss(const std::string&, int, int, void* data)
{
    auto boss = std::make_shared<CJetBossEntity>();
    boss->SetupBoss(0, 0.1f);
    RunningEngine().m_world->AddEntity(boss);
    m_level->OnProcessedEvent(Event(data));
}

void CPlayingState::OnAnnounceString(const std::string&, int, int, void* data)
{
    CLevelEvent& event = Event(data);
    // The text and delay are read before the event is handed back to the level.
    DisplayMessage(event.m_text, event.m_delay);
    m_level->OnProcessedEvent(event);
}

void CPlayingState::OnHealPlayer(const std::string&, int, int, void* data) { m_level->OnProcessedEvent(Event(data)); }

// Not handed back: a "Win" line fires once.
void CPlayingState::OnWin(const std::string&, int, int, void*) { m_winEvent = true; }

void CPlayingState::SpawnMissile(bool mirv)
{
    CSkyfendGameEngine& game = RunningEngine();
    // Used directly as an index into the speed and score tables, so it has to stay within their
    // length.
    const int difficulty = game.m_difficulty;
    static constexpr int MISSILE_ENDING_EXTENT = 20;

    CVector start(0, kMissileStartHeight, 0);
    const CVector size(1, 1, 1);
    auto missile = std::make_shared<CMissileEntity>(mirv, false, !mirv);
    missile->m_name = "Missile";
    // For a non-negative draw the remainder runs from 0 to 599, which gives a start between -300
    // and 299 on each axis.
    start.m_x = static_cast<float>(Random::Next() % (2 * kMissileStartExtent) - kMissileStartExtent);
    start.m_z = static_cast<float>(Random::Next() % (2 * kMissileStartExtent) - kMissileStartExtent);
    missile->Init(start, size);

    CVector target(0, 0, 0);
    // The same sum with 20 puts the aim between -20 and 19, close to the origin at ground level.
    target.m_x = static_cast<float>(Random::Next() % (2 * MISSILE_ENDING_EXTENT) - MISSILE_ENDING_EXTENT);
    target.m_z = static_cast<float>(Random::Next() % (2 * MISSILE_ENDING_EXTENT) - MISSILE_ENDING_EXTENT);
    // The start is 500 above the target, so the vector cannot have zero length. Normalizing before
    // scaling gives steep and shallow paths the same speed.
    CVector velocity = target - start;
    velocity.Normalize();
    missile->m_vel = velocity * MISSILE_SPEED[difficulty];
    // m_vel is written directly, so the entity has to be told; SpawnBonus does the same.
    missile->OnVelChanged();
    missile->m_target = target;
    missile->m_scoreValue = ICBM_SCORE[difficulty];
    game.m_world->AddEntity(missile);
}

void CPlayingState::SpawnBonus(bool bomber, int count)
{
    CSkyfendGameEngine& game = RunningEngine();
    const int difficulty = game.m_difficulty;
    // The veer and the base angle are drawn once, outside the loop, so a squadron shares them.
    const bool veer = Random::Next() % 2 == 0;
    int angle = Random::Next() % 360;
    CVector velocity(0, 0, 0);

    const float height = bomber ? 450.0f : 500.0f;
    const CVector size = bomber ? CVector(10, 10, 10) : CVector(7, 7, 7);
    const CVector scale = bomber ? CVector(2, 2, 2) : CVector(3, 3, 3);
    const float speed = bomber ? BOMBER_SPEED[difficulty] : JET_SPEED[difficulty];

    // The first aircraft leads at radius 750 and the others follow at 800, 5 degrees to either
    // side. The angle is carried from turn to turn: a leader at 358 puts the second at 363,
    // wrapped to 3, and the third at 3 - 10 = -7, wrapped to 353.
    for (int i = 0; i < count; ++i) {
        auto aircraft = std::make_shared<CBonusEntity>();
        aircraft->m_name = "Bonus";
        float radius = 800.0f;
        if (i == 0) {
            radius = 750.0f;
        } else if (i == 1) {
            angle += 5;
            if (angle > 359)
                angle -= 360;
        } else if (i == 2) {
            angle -= 10;
            if (angle < 0)
                angle += 360;
        }
        // Angle 180 gives 0.5 * 6.27 - 3.13 = 0.005, so a leader there starts near x 4, z 750.
        const float radians = SpawnRadians(angle);
        const CVector position(OnCircle(std::sin, radians, radius), height, OnCircle(std::cos, radians, radius));

        aircraft->SetModel(bomber ? "b-52.dae" : "f-22.dae");
        aircraft->m_scoreValue = bomber ? BOMBER_SCORE[difficulty] : JET_SCORE[difficulty];
        const int hitPoints = bomber ? BOMBER_HITPOINTS[difficulty] : JET_HITPOINTS[difficulty];
        aircraft->m_hitPoints = hitPoints;
        aircraft->m_maxHitPoints = hitPoints;
        aircraft->m_hitPoints2 = bomber ? BOMBER_HITPOINTS2[difficulty] : JET_HITPOINTS2[difficulty];
        if (bomber)
            aircraft->ArmBombs(BOMB_RATE[difficulty]);
        else
            aircraft->ArmMissile(false);
        aircraft->Init(position, size, scale);
        aircraft->m_veerDir = veer;
        aircraft->m_veerTimer = 2.0f;
        // The leader heads for the vertical axis through the origin at its own height, so the
        // flight is level. The others reuse this velocity and fly parallel to it; aiming each at
        // the centre would make them converge.
        if (i == 0) {
            velocity = CVector(0, position.m_y, 0) - position;
            velocity.Normalize();
            velocity = velocity * speed;
        }
        aircraft->m_vel = velocity;
        aircraft->OnVelChanged();
        game.m_world->AddEntity(aircraft);
    }
}

void CPlayingState::DisplayMessage(const std::string& message, float seconds)
{
    auto typed = std::make_shared<CTypedMessage>();
    RunningEngine().m_window->AddWindow(typed);
    typed->Init(message, kMessageBounds, seconds);
    // The list holds weak pointers, so it keeps no finished message alive; expired entries are
    // swept on each addition. Those still live are what TearDownMission takes off the screen when
    // the mission is left.
    std::erase_if(m_messages, [](const std::weak_ptr<CTypedMessage>& m) { return m.expired(); });
    m_messages.push_back(typed);
}
