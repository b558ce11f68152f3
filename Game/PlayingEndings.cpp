// The playing screen's mission endings: the win once the sky is clear, the
// loss when the lives run out, a boss's death dive as a win, and the slowed
// closing countdown that leads to the next screen.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "Game/BossEntity.h"
#include "Game/GunnerEntity.h"
#include "Game/Level.h"
#include "Game/PlayingState.h"
#include "Game/RunningGame.h"
#include "Game/SkyfendWorld.h"
#include "Game/Tuning.h"
#include "GameEngine/StateMachine.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TemporaryWindow.h"
#include "GraphicsEngine/TextWindow.h"
#include "SoundEngine/SoundInstance.h"

namespace {
constexpr unsigned kHudGreen = 0xC400C420;
constexpr unsigned kHudShadow = 0x60000000;
constexpr float kCountdown = 5.0f;
constexpr float kUnlockCountdown = 10.0f;
constexpr float kSlowestTimeScale = 0.7f;
constexpr float kTimeScaleFall = 0.25f;
constexpr float kPanelLife = 5.0f;
constexpr float kPanelFade = 1.0f;
// Limits only the figure on screen; the engine's own count is not changed.
constexpr int kLongestStreakShown = 9999;

void StopIfLive(const std::weak_ptr<CSoundInstance>& sound)
{
    // The weak pointer does not keep a sound alive, so one that has already gone is passed over.
    if (std::shared_ptr<CSoundInstance> live = sound.lock())
        live->Stop(false);
}

void Detach(const std::shared_ptr<CWindow>& window)
{
    // A window never made, or already off the tree, is left alone, so callers can detach before
    // each rebuild without checking first.
    if (!window)
        return;
    if (std::shared_ptr<CWindow> parent = window->GetParent())
        parent->RemoveWindow(window);
}

// A centred green line with a shadow, on the root window.
std::shared_ptr<CTextWindow> HudLine(const CRectangle& bounds, int size, const std::string& text)
{
    auto line = std::make_shared<CTextWindow>();
    RunningEngine().m_window->AddWindow(line);
    line->SetBounds(bounds);
    line->m_alignment = CBitmappedFont::kAlignCenter;
    line->m_textColor = kHudGreen;
    line->m_topLeftColor = 0;
    line->m_bottomRightColor = kHudShadow;
    line->m_fontName = "HUD";
    line->m_fontSize = size;
    line->m_pBitmappedFont = nullptr;
    line->m_text = text;
    // Init comes last so that it finds the text, font and colours already set.
    line->Init();
    return line;
}

template <typename... Args>
std::string Format(const char* format, Args... args)
{
    // snprintf cuts text longer than 63 characters instead of writing past the buffer.
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}
}  // namespace

int CPlayingState::AccuracyPercent(int hits, int misses)
{
    // A mission without a shot shows 0 instead of dividing by zero. Otherwise the fraction is cut
    // off, not rounded: 2 hits and 1 miss show 66.
    if (hits + misses == 0)
        return 0;
    // Single precision throughout: 7 of 10 shows 70, where double gives 69.
    const float accuracy = static_cast<float>(hits) / static_cast<float>(hits + misses);
    const float percent = accuracy * 100.0f;
    return static_cast<int>(percent);
}

void CPlayingState::CheckWin()
{
    CSkyfendGameEngine& game = RunningEngine();
    // After a boss finale the enemies still flying do not hold up the win. The timer test keeps a
    // win from starting over a loss countdown, which uses the same m_endTimer.
    const bool enemies = !m_bossFinale && game.m_world && game.m_world->AnyEnemiesLeft();
    if (m_endTimer != 0.0f || enemies)
        return;

    // Stops OnUpdate from coming back here and from running the level, and later tells
    // RunClosingCountdown to move on a mission.
    m_missionComplete = true;
    m_endTimer = kCountdown;
    m_level->DeInit();
    StopIfLive(m_gunSound);

    Detach(m_messageText);
    m_messageText = HudLine(CRectangle(0, 120, 320, 60), 36, "ALL CLEAR!");
    Detach(m_accuracyText);
    m_accuracyText =
        HudLine(CRectangle(0, 260, 320, 60), 36, Format("Accuracy: %d pct", AccuracyPercent(game.m_hits, game.m_misses)));
    Detach(m_streakText);
    m_streakText = HudLine(CRectangle(0, 330, 320, 60), 30,
                           Format("Longest Streak: %d", std::clamp(game.m_longestStreak, 0, kLongestStreakShown)));

    // Training points do not carry over. The displayed score is set to 1 so that it differs from
    // 0, which gets UpdateScoreLine past its early return to redraw the line.
    if (game.m_curMission <= NUM_SKYFEND_TRAINING_LEVELS) {
        game.m_score = 0;
        m_displayedScore = 1;
        // The level is raised and saved once; later wins find it high enough and keep the 5 second
        // countdown. The 10 seconds leave time for the panel.
        if (game.m_difficultyUnlocked < 1) {
            game.m_difficultyUnlocked = 1;
            game.SaveOptions();
            AnnounceUnlock(1);
            m_endTimer = kUnlockCountdown;
        }
    }
    if (game.m_curMission + 1 >= game.GetNumLevels() && game.m_difficultyUnlocked <= 1) {
        game.m_difficultyUnlocked = 2;
        game.SaveOptions();
        AnnounceUnlock(2);
        m_endTimer = kUnlockCountdown;
    }
}

void CPlayingState::AnnounceUnlock(int level)
{
    const std::string text =
        level == 1 ? "Normal\nDifficulty:\n\nUnlocked!" : "Kestrova\nDifficulty:\n\nUnlocked!";
    auto panel = std::make_shared<CTemporaryWindow>(kPanelLife, kPanelFade);
    panel->Init();

    // The sprite has no time limit of its own; the panel's 5 second life is what ends the notice.
    auto background = std::make_shared<CSprite>(CTemporaryWindow::kForever, 1.0f);
    background->Load("MenuBackgroundAlt2.png");
    background->SetBounds(30, 40, 260, 220);
    background->Init();

    auto label = std::make_shared<CTextWindow>();
    label->SetBounds(40, 60, 240, 190);
    label->m_alignment = CBitmappedFont::kAlignCenter;
    label->m_textColor = 0xC4C4C4C4;
    label->m_topLeftColor = 0xC4000000;
    label->m_bottomRightColor = 0xC4000000;
    label->m_fontSize = 36;
    label->m_text = text;
    label->Init();

    panel->AddWindow(background);
    panel->AddWindow(label);
    RunningEngine().m_window->AddWindow(panel);
    // Taken down with the typed messages when the mission is left early.
    std::erase_if(m_messages, [](const std::weak_ptr<CWindow>& m) { return m.expired(); });
    m_messages.push_back(panel);
}

bool CPlayingState::BossDying() const
{
    const CSkyfendGameEngine& game = RunningEngine();
    if (!game.m_world || game.m_world->m_bosses.empty())
        return false;
    // Only the first boss in the list is looked at. A null entry or one of another type gives null
    // here and counts as not dying.
    const auto* boss = dynamic_cast<const CBossEntity*>(game.m_world->m_bosses.front().get());
    return boss && boss->IsDying();
}

// Returns true on the frame that requests the next state, and OnUpdate then drops the rest of that
// frame.
bool CPlayingState::RunClosingCountdown(float dt)
{
    CSkyfendGameEngine& game = RunningEngine();
    // Put back to 1 on each frame of the countdown, so it stays topped up until the ending is
    // over.
    game.m_damageCooldownLeft = 1.0f;
    // The scale falls by 0.25 per second of dt, so going from 1.0 to 0.7 takes 1.2 seconds; the
    // clamp catches the last step.
    if (game.m_timeScale > kSlowestTimeScale) {
        game.m_timeScale += dt * -kTimeScaleFall;
        if (game.m_timeScale < kSlowestTimeScale)
            game.m_timeScale = kSlowestTimeScale;
    }
    m_endTimer -= dt;
    if (m_endTimer > 0)
        return false;

    // Exactly 0 again, since CheckWin compares the timer with 0.0f.
    m_endTimer = 0;
    // A win goes on to the following mission. A loss in training leaves m_curMission alone, so the
    // briefing leads back to the same mission; a later loss ends the game.
    if (m_missionComplete) {
        game.m_curMission += 1;
        m_owner->ChangeGameState("ReadyToStart");
    } else if (game.m_curMission > NUM_SKYFEND_TRAINING_LEVELS) {
        m_owner->ChangeGameState("GameOverState");
    } else {
        m_owner->ChangeGameState("ReadyToStart");
    }
    return true;
}

void CPlayingState::CheckLoss()
{
    CSkyfendGameEngine& game = RunningEngine();
    // A countdown already running stands: lives lost after a win has begun do not turn it into a
    // loss.
    if (m_endTimer > 0 || game.m_lives >= 1)
        return;
    StopIfLive(m_gunSound);
    m_missionComplete = false;
    m_endTimer = kCountdown;
    Detach(m_messageText);
    m_messageText = HudLine(CRectangle(20, 140, 280, 60), 48,
                            game.m_curMission > NUM_SKYFEND_TRAINING_LEVELS ? "Mission Failed." : "Try Again.");
}

void CPlayingState::CheckBossFinale()
{
    if (m_endTimer > 0 || !BossDying())
        return;
    CSkyfendGameEngine& game = RunningEngine();
    if (game.m_gunner)
        game.m_gunner->m_lookTarget = game.m_world->m_bosses.front();
    // Only flags are set here; the countdown starts when the next OnUpdate calls CheckWin, which
    // then ignores the remaining enemies, the dying boss included.
    m_winEvent = true;
    m_bossFinale = true;
}
