/*
 * Offers training and two difficulties, locked or open according to the unlock level held by the
 * engine. A press does not change the state itself: it starts the fade-out and leaves the target's
 * name in m_nextState, and OnFadeOutComplete makes the change. The fade handlers are subscribed on
 * entry and removed on leave.
 */
#include "Game/PlayMenuState.h"

#include "Game/MenuWidgets.h"
#include "Game/RunningGame.h"
#include "Game/SkyfendGameEngine.h"
#include "Game/Tuning.h"
#include "GameEngine/StateMachine.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Sprite.h"

namespace {
constexpr int kLabelSize = 28;
constexpr float kLabelTop = 12;

// Disabled plate, faint label, no emboss: touches pass through it.
void Lock(CButton& button)
{
    button.Enable(false);
    button.SetTextColor(0x60FFFFFF);
    button.SetTopLeftTextColor(0x00FFFFFF);
    button.SetBottomRightTextColor(0x00FFFFFF);
}
}  // namespace

CPlayMenuState::CPlayMenuState() : CGameState("PlayMenuState") {}
CPlayMenuState::~CPlayMenuState() = default;

bool CPlayMenuState::OnEnter(bool)
{
    SubscribeMenuFades(MakeDelegate<&CPlayMenuState::OnFadeInComplete>(this),
                       MakeDelegate<&CPlayMenuState::OnFadeOutComplete>(this));
    MenuBackground(m_background, "MenuBackgroundAlt2.png");

    // 0 leaves only Training open, 1 adds Normal and 2 adds Kestrova. It is read once per entry,
    // so a new unlock shows the next time the menu is built.
    const int unlocked = RunningEngine().m_difficultyUnlocked;
    MenuButton(m_trainingButton, 120, "Training", kLabelSize, kLabelTop,
               MakeDelegate<&CPlayMenuState::OnTrainingPressed>(this));
    MenuButton(m_normalButton, 220, "Normal", kLabelSize, kLabelTop,
               MakeDelegate<&CPlayMenuState::OnMissionPressed>(this));
    // Lock dereferences the button and overrides its colours, so it has to follow MenuButton.
    if (unlocked <= 0)
        Lock(*m_normalButton);
    MenuButton(m_kestrovaButton, 320, "Kestrova", kLabelSize, kLabelTop,
               MakeDelegate<&CPlayMenuState::OnKestrovaPressed>(this));
    if (unlocked <= 1)
        Lock(*m_kestrovaButton);
    BackButton(m_backButton, MakeDelegate<&CPlayMenuState::OnBackPressed>(this));
    MenuFadeIn();
    return true;
}

bool CPlayMenuState::OnLeave(bool)
{
    UnsubscribeMenuFades(MakeDelegate<&CPlayMenuState::OnFadeInComplete>(this),
                         MakeDelegate<&CPlayMenuState::OnFadeOutComplete>(this));
    TearDownMenu({m_background, m_trainingButton, m_normalButton, m_kestrovaButton, m_backButton});
    return true;
}

bool CPlayMenuState::OnUpdate(float) { return true; }

void CPlayMenuState::OnFadeInComplete(const std::string&, int, int, void*) {}

void CPlayMenuState::OnFadeOutComplete(const std::string&, int, int, void*)
{
    // An empty name means that no choice is waiting, and the fade then leads nowhere.
    if (m_nextState.length() > 1 && m_owner)
        m_owner->ChangeGameState(m_nextState);
    // Cleared so that a later fade-out cannot repeat this change.
    m_nextState = "";
}

// The values are set at the press, before the fade.
void CPlayMenuState::Start(int difficulty, int mission)
{
    CSkyfendGameEngine& game = RunningEngine();
    game.m_difficulty = difficulty;
    game.m_curMission = mission;
    MenuFadeOut();
    m_nextState = "ReadyToStart";
}

void CPlayMenuState::OnTrainingPressed(const std::string&, int, int, void*) { Start(0, 1); }
void CPlayMenuState::OnMissionPressed(const std::string&, int, int, void*)
{
    // Missions count from 1 with the training levels first; with 3 of those, this would start
    // mission 4. Normal shares difficulty 0 with Training, so only the mission number tells them
    // apart.
    Start(0, NUM_SKYFEND_TRAINING_LEVELS + 1);
}
void CPlayMenuState::OnKestrovaPressed(const std::string&, int, int, void*)
{
    Start(1, NUM_SKYFEND_TRAINING_LEVELS + 1);
}

void CPlayMenuState::OnBackPressed(const std::string&, int, int, void*)
{
    // Unlike Start, this leaves the engine's difficulty and mission as they were.
    MenuFadeOut();
    m_nextState = "TitleScreen";
}
