#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Game/SkyfendGameEngine.h"
#include "GameEngine/GameState.h"
#include "GraphicsEngine/MathTypes.h"

class CButton;
class CLevel;
class CSoundInstance;
class CSprite;
class CTextWindow;
class CTypedMessage;

// "Playing": the screen on which a mission is flown. It runs the level
// script, turns its events into enemies and announcements, keeps the HUD
// (score line, life icons, crosshair, pause button) and fires the gun while
// a finger is down: a tracer and a hit-scan ray through the finger every
// 0.2 s, counting hits, misses and the streak.
class CPlayingState : public CGameState, public IBossFinaleState
{
public:
    CPlayingState();
    ~CPlayingState() override;

    bool OnEnter(bool resumed) override;
    bool OnLeave(bool paused) override;
    bool OnUpdate(float dt) override;
    bool IsBossFinale() const override { return m_bossFinale; }

    void OnTouchStart(const std::string& text, int a, int b, void* data);
    void OnTouchMove(const std::string& text, int a, int b, void* data);
    void OnTouchEnd(const std::string& text, int a, int b, void* data);
    void OnPausePressed(const std::string& text, int a, int b, void* data);
    void UpdateLives(int lives);

    // Level events; all but OnWin hand the record back to the level.
    void OnSpawnICBM(const std::string& text, int a, int b, void* data);
    void OnSpawnMirv(const std::string& text, int a, int b, void* data);
    void OnSpawnBomber(const std::string& text, int a, int b, void* data);
    void OnSpawnFighter(const std::string& text, int a, int b, void* data);
    void OnSpawnSquadron(const std::string& text, int a, int b, void* data);
    void OnSpawnBoss(const std::string& text, int a, int b, void* data);
    void OnSpawnJetBoss(const std::string& text, int a, int b, void* data);
    void OnAnnounceString(const std::string& text, int a, int b, void* data);
    void OnHealPlayer(const std::string& text, int a, int b, void* data);
    void OnWin(const std::string& text, int a, int b, void* data);

    void SpawnMissile(bool mirv);
    void SpawnBonus(bool bomber, int count);
    void DisplayMessage(const std::string& message, float seconds);

    bool m_winEvent = false;
    bool m_missionComplete = false;
    float m_endTimer = 0.0f;
    bool m_touching = false;
    float m_fireCooldown = 0.0f;
    CPoint2D m_touchPos;
    // A double, so that every whole score up to the int range shows exactly.
    double m_displayedScore = 0.0;
    int m_livesShown = 9999;
    int m_streakShown = 9999;
    std::shared_ptr<CTextWindow> m_scoreText;
    std::shared_ptr<CTextWindow> m_accuracyText;
    std::shared_ptr<CTextWindow> m_streakText;
    std::shared_ptr<CTextWindow> m_messageText;
    std::weak_ptr<CSoundInstance> m_gunSound;
    std::weak_ptr<CSoundInstance> m_music;
    std::shared_ptr<CSprite> m_crosshair;
    std::array<std::shared_ptr<CSprite>, 3> m_lifeIcons;
    std::shared_ptr<CButton> m_pauseButton;
    CLevel* m_level = nullptr;
    bool m_bossFinale = false;
    // Announcements on the root window, taken down on a real exit.
    std::vector<std::weak_ptr<CTypedMessage>> m_messages;
    // One "Pause" request per covering: further presses in the same gap
    // between frames are ignored until the screen is entered again.
    bool m_pauseRequested = false;

private:
    // Mission endings, filled in with the win and loss rules.
    void CheckWin();
    // True when the countdown ran out and requested the next screen.
    bool RunClosingCountdown(float dt);
    void CheckLoss();
    void CheckBossFinale();

    void BuildPauseButton();
    void BuildHud();
    void SubscribeLevel(bool subscribe);
    void UpdateScoreLine(float dt);
    void UpdateGun(float dt);
    void Fire();
    void TearDownMission();
};
