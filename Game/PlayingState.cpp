/*
 * Runs one mission from entry to leave. OnEnter hooks up touches and level events and builds the
 * HUD; OnUpdate then drives the level, the endings, the HUD, the gun and the world in that order.
 * A pause takes a shorter path both ways: leaving stops only input, sound and the pause button,
 * and the resumed entry restores those without restarting the mission. m_winEvent,
 * m_missionComplete and m_endTimer decide whether the level still runs and whether the gun may
 * fire.
 */
#include "Game/PlayingState.h"

#include <cstdio>

#include "Collision/CollisionWorld.h"
#include "Game/GunnerEntity.h"
#include "Game/Level.h"
#include "Game/RunningGame.h"
#include "Game/SkyfendWorld.h"
#include "Game/TypedMessage.h"
#include "GameEngine/StateMachine.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"
#include "GraphicsEngine/TextureManager.h"
#include "GraphicsEngine/Viewport.h"
#include "SoundEngine/SoundInstance.h"
#include "SoundEngine/SoundManager.h"
#include "Utility/Logging.h"

namespace {
constexpr unsigned kHudGreen = 0xC400C420;
constexpr unsigned kHudShadow = 0x60000000;

// Takes a HUD window off the tree it was put on by an earlier entry.
void Detach(const std::shared_ptr<CWindow>& window)
{
    if (!window)
        return;
    if (std::shared_ptr<CWindow> parent = window->GetParent())
        parent->RemoveWindow(window);
}

void StopIfLive(const std::weak_ptr<CSoundInstance>& sound)
{
    if (std::shared_ptr<CSoundInstance> live = sound.lock())
        live->Stop(false);
}
}  // namespace

CPlayingState::CPlayingState() : CGameState("Playing") {}
CPlayingState::~CPlayingState() = default;

bool CPlayingState::OnEnter(bool resumed)
{
    CSkyfendGameEngine& game = RunningEngine();
    // Cleared on a resumed entry too, or the pause button would work only once per mission.
    m_pauseRequested = false;
    BuildPauseButton();
    game.Subscribe("TouchStart", MakeDelegate<&CPlayingState::OnTouchStart>(this));
    game.Subscribe("TouchMove", MakeDelegate<&CPlayingState::OnTouchMove>(this));
    game.Subscribe("TouchEnd", MakeDelegate<&CPlayingState::OnTouchEnd>(this));

    m_level = game.GetCurLevel();
    if (!m_level) {
        // A script with too few missions must not end the program.
        Logging::ConsoleLog(3, "No level for mission %d\n", game.m_curMission);
        // The touch handlers are already subscribed at this point; OnLeave removes them and skips
        // the level's part while m_level is null, and OnUpdate does nothing.
        game.ChangeGameState("TitleScreen");
        return true;
    }
    // Done on a resume as well, since OnLeave drops these handlers even for a pause. It comes
    // before Init, so they are in place when a new level starts.
    SubscribeLevel(true);

    if (!resumed) {
        m_missionComplete = false;
        m_winEvent = false;
        m_bossFinale = false;
        m_level->Init(0);
    }
    // The file name "none" marks a mission without music. A resume plays the track again because
    // OnLeave stopped it.
    if (m_level->m_musicFile != "none" && g_soundManager)
        m_music = g_soundManager->Play(m_level->m_musicFile, true);
    if (resumed)
        return true;

    if (g_soundManager)
        g_soundManager->Play("flakwatch.wav", false);
    m_endTimer = 0;
    game.m_lives = 3;
    // A marker, not a score: UpdateScoreLine answers -1 by jumping straight to the real score
    // instead of counting towards it.
    m_displayedScore = -1;
    // Equal to m_lives, so UpdateLives is not called until the number changes.
    m_livesShown = 3;
    if (game.m_camera)
        game.m_camera->ClearShake();
    BuildHud();
    if (game.m_viewport)
        game.m_viewport->FadeIn(0.25f);
    return true;
}

void CPlayingState::BuildPauseButton()
{
    CSkyfendGameEngine& game = RunningEngine();
    // A button from an earlier entry has to come off the tree before its pointer is replaced, or
    // it could stay there with no member left to remove it by.
    Detach(m_pauseButton);
    m_pauseButton = std::make_shared<CButton>();
    game.m_window->AddWindow(m_pauseButton);
    m_pauseButton->SetBounds(266, 6, 48, 48);
    m_pauseButton->SetSprites("pause-32x32.png", "pause-32x32.png", "pause-32x32.png", CRectangle(0, 0, 48, 48),
                              0.6f);
    m_pauseButton->Subscribe("Pressed", MakeDelegate<&CPlayingState::OnPausePressed>(this));
    m_pauseButton->Init();
}

void CPlayingState::BuildHud()
{
    const std::shared_ptr<CWindow>& root = RunningEngine().m_window;

    Detach(m_crosshair);
    m_crosshair = std::make_shared<CSprite>(0.0f, 0.0f);
    root->AddWindow(m_crosshair);
    m_crosshair->Load("target.png");
    m_crosshair->MoveTo(0, 0);
    m_crosshair->Init();
    // Stays hidden until OnTouchStart shows it.
    m_crosshair->m_hidden = true;

    Detach(m_scoreText);
    m_scoreText = std::make_shared<CTextWindow>();
    root->AddWindow(m_scoreText);
    m_scoreText->SetBounds(2, 0, 160, 20);
    m_scoreText->m_textColor = kHudGreen;
    m_scoreText->m_bottomRightColor = kHudShadow;
    m_scoreText->m_embossOffset = 1;
    m_scoreText->m_text = "0000000";
    m_scoreText->m_fontName = "Verdana";
    m_scoreText->m_fontSize = 16;
    m_scoreText->m_pBitmappedFont = nullptr;
    m_scoreText->Init();

    for (size_t i = 0; i < m_lifeIcons.size(); ++i) {
        std::shared_ptr<CSprite>& icon = m_lifeIcons[i];
        Detach(icon);
        icon = std::make_shared<CSprite>(-999.9f, 1.0f);
        root->AddWindow(icon);
        icon->Load("icon_health.png");
        // The left edges fall at 0, 30 and 60, so the 32 wide icons overlap by 2.
        icon->SetBounds(30.0f * static_cast<float>(i), 24, 32, 32);
        icon->SetAlpha(0.6f);
        icon->Init();
    }
}

void CPlayingState::SubscribeLevel(bool subscribe)
{
    struct Row
    {
        const char* event;
        FastDelegate4 handler;
    };
    // One table serves both directions, so an event added here is also dropped on leave. m_level
    // is dereferenced without a test; both callers make sure of it first.
    const Row rows[] = {
        {"SpawnICBM", MakeDelegate<&CPlayingState::OnSpawnICBM>(this)},
        {"SpawnMirv", MakeDelegate<&CPlayingState::OnSpawnMirv>(this)},
        {"SpawnBomber", MakeDelegate<&CPlayingState::OnSpawnBomber>(this)},
        {"SpawnFighter", MakeDelegate<&CPlayingState::OnSpawnFighter>(this)},
        {"SpawnSquadron", MakeDelegate<&CPlayingState::OnSpawnSquadron>(this)},
        {"SpawnBoss", MakeDelegate<&CPlayingState::OnSpawnBoss>(this)},
        {"SpawnJetBoss", MakeDelegate<&CPlayingState::OnSpawnJetBoss>(this)},
        {"AnnounceString", MakeDelegate<&CPlayingState::OnAnnounceString>(this)},
        {"HealPlayer", MakeDelegate<&CPlayingState::OnHealPlayer>(this)},
        {"Win", MakeDelegate<&CPlayingState::OnWin>(this)},
    };
    for (const Row& row : rows) {
        if (subscribe)
            m_level->Subscribe(row.event, row.handler);
        else
            m_level->Unsubscribe(row.event, row.handler);
    }
}

bool CPlayingState::OnLeave(bool paused)
{
    CSkyfendGameEngine& game = RunningEngine();
    // Once TouchEnd is unsubscribed, the lift of a finger still down goes unseen; left true, the
    // flag would have the gun firing on return.
    m_touching = false;
    StopIfLive(m_gunSound);
    StopIfLive(m_music);
    if (m_pauseButton) {
        m_pauseButton->DeInit();
        m_pauseButton->Unsubscribe("Pressed", MakeDelegate<&CPlayingState::OnPausePressed>(this));
        Detach(m_pauseButton);
    }
    game.Unsubscribe("TouchStart", MakeDelegate<&CPlayingState::OnTouchStart>(this));
    game.Unsubscribe("TouchMove", MakeDelegate<&CPlayingState::OnTouchMove>(this));
    game.Unsubscribe("TouchEnd", MakeDelegate<&CPlayingState::OnTouchEnd>(this));
    if (m_level)
        SubscribeLevel(false);
    // For a pause, the level, HUD, world and scene stay as they are for the resumed entry to pick
    // up.
    if (!paused)
        TearDownMission();
    return true;
}

void CPlayingState::TearDownMission()
{
    CSkyfendGameEngine& game = RunningEngine();
    if (m_level)
        m_level->DeInit();
    const std::shared_ptr<CWindow>& root = game.m_window;
    // Entries may be null: the ending lines, for one, exist only after an ending. The members keep
    // their pointers until the next mission replaces them.
    for (const std::shared_ptr<CWindow>& window : std::initializer_list<std::shared_ptr<CWindow>>{
             m_crosshair, m_scoreText, m_lifeIcons[0], m_lifeIcons[1], m_lifeIcons[2], m_messageText,
             m_accuracyText, m_streakText})
        if (window)
            root->RemoveWindow(window);
    // An announcement still typing would otherwise go on over the next screen.
    for (const std::weak_ptr<CTypedMessage>& tracked : m_messages) {
        std::shared_ptr<CTypedMessage> message = tracked.lock();
        // The message may have left the root already while something else still holds it.
        if (message && message->GetParent() == root) {
            message->DeInit();
            root->RemoveWindow(message);
        }
    }
    m_messages.clear();
    if (game.m_world) {
        game.m_world->DeInit();
        // The typed lists would otherwise hold the mission's enemies on.
        game.m_world->ClearEntities();
    }
    if (game.m_gunner)
        game.m_gunner->DeInit();
    if (game.m_scene)
        game.m_scene->m_children.clear();
    if (game.m_collisionWorld)
        game.m_collisionWorld->RemoveAllNodes();
    // Textures go last, after the windows, entities and scene nodes of the mission have been let
    // go.
    g_textureManager.Release();
}

bool CPlayingState::OnUpdate(float dt)
{
    if (!m_level)
        return true;
    CSkyfendGameEngine& game = RunningEngine();
    // The script stops as soon as a win is called for, so it sends no more enemies while CheckWin
    // waits for a clear sky.
    if (!m_missionComplete && !m_winEvent)
        m_level->Update(dt);
    // Comes before the loss tests, so that a timer set here keeps them from running in the same
    // frame.
    if (m_winEvent && !m_missionComplete)
        CheckWin();
    if (m_endTimer > 0) {
        // True means that the next state has been requested, so the rest of the frame is skipped.
        if (RunClosingCountdown(dt))
            return true;
    } else {
        CheckLoss();
        CheckBossFinale();
    }
    UpdateScoreLine(dt);
    if (game.m_lives != m_livesShown)
        UpdateLives(game.m_lives);
    // Tested again because CheckLoss may just have set the timer. With no touch and no cooldown,
    // UpdateGun does nothing.
    if (m_endTimer > 0) {
        m_touching = false;
        m_fireCooldown = 0;
    }
    // The gun goes before the world, so a shot is tested against the positions left by the
    // previous update.
    UpdateGun(dt);
    if (game.m_world)
        game.m_world->Update(dt);
    return true;
}

void CPlayingState::UpdateScoreLine(float dt)
{
    CSkyfendGameEngine& game = RunningEngine();
    const int score = game.m_score;
    const int streak = game.m_streak;
    // The displayed value can hold a fraction, so it is compared as a whole number; with score and
    // streak both unchanged, the text is not rebuilt.
    if (static_cast<int>(m_displayedScore) == score && streak == m_streakShown)
        return;
    m_streakShown = streak;
    // The line counts at 500 points a second. At 0.016 s a frame that is 8 points, so a gain of
    // 100 takes 13 frames, the last one clamped to the exact score.
    const double step = 500.0 * static_cast<double>(dt);
    if (m_displayedScore == -1.0) {
        m_displayedScore = score;
    } else if (m_displayedScore < score) {
        m_displayedScore += step;
        if (m_displayedScore > score)
            m_displayedScore = score;
    } else {
        m_displayedScore -= step;
        if (m_displayedScore < score)
            m_displayedScore = score;
    }
    // A score of 1500 with a streak of 4 reads "0001500 (4x)"; without a streak the bracket is
    // left out.
    char text[48];
    if (streak > 0)
        std::snprintf(text, sizeof text, "%07d (%dx)", static_cast<int>(m_displayedScore), streak);
    else
        std::snprintf(text, sizeof text, "%07d", static_cast<int>(m_displayedScore));
    if (m_scoreText) {
        m_scoreText->m_text = text;
        m_scoreText->Init();
    }
}

void CPlayingState::UpdateLives(int lives)
{
    for (int i = 0; i < static_cast<int>(m_lifeIcons.size()); ++i) {
        const std::shared_ptr<CSprite>& icon = m_lifeIcons[static_cast<size_t>(i)];
        // Only icons lost since the last call are animated: going from 3 lives to 1 picks indexes
        // 1 and 2.
        if (i >= m_livesShown || i < lives || !icon)
            continue;
        const CRectangle& b = icon->m_bounds;
        icon->SetTargetAlpha(0, 0.5f);
        // Doubles the icon about its centre while it fades. The third one goes from (60, 24, 32,
        // 32) to (44, 8, 64, 64), and both are centred on (76, 40).
        icon->SetTargetBounds(
            CRectangle(b.m_x - b.m_width / 2, b.m_y - b.m_height / 2, b.m_width * 2, b.m_height * 2), 0.5f);
    }
    m_livesShown = lives;
}

void CPlayingState::OnPausePressed(const std::string&, int, int, void*)
{
    if (m_pauseRequested || !m_owner)
        return;
    // Set before the push, so a second press that arrives before the pause menu opens cannot stack
    // another one; OnEnter clears it.
    m_pauseRequested = true;
    m_owner->PushGameState("Pause");
}

// The endings of a mission come with their own rules; until then a mission
// runs until it is left.
void CPlayingState::CheckWin() {}
bool CPlayingState::RunClosingCountdown(float) { return false; }
void CPlayingState::CheckLoss() {}
void CPlayingState::CheckBossFinale() {}
