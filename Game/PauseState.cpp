/*
 * Puts up a three-button menu on entry and takes the same widgets and handlers down on leave. Each
 * press handler asks the owning state machine for one move and keeps the answer in m_leaving, so a
 * request that returns false leaves the buttons live, while an accepted one blocks later presses
 * until OnEnter clears the flag.
 */
#include "Game/PauseState.h"

#include "Game/MenuWidgets.h"
#include "Game/RunningGame.h"
#include "Game/SkyfendGameEngine.h"
#include "GameEngine/StateMachine.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Sprite.h"

namespace {
constexpr int kLabelSize = 28;
constexpr float kLabelTop = 12;
}  // namespace

CPauseState::CPauseState() : CGameState("Pause") {}
CPauseState::~CPauseState() = default;

bool CPauseState::OnEnter(bool)
{
    // A flag left true by an earlier visit would leave all three buttons dead.
    m_leaving = false;
    MenuBackground(m_background, "MenuBackground.png");
    MenuButton(m_resumeButton, 120, "Resume", kLabelSize, kLabelTop, MakeDelegate<&CPauseState::OnResumePressed>(this));
    MenuButton(m_optionsButton, 220, "Options", kLabelSize, kLabelTop,
               MakeDelegate<&CPauseState::OnOptionsPressed>(this));
    MenuButton(m_quitButton, 320, "Quit", kLabelSize, kLabelTop, MakeDelegate<&CPauseState::OnQuitPressed>(this));
    MenuFadeIn();
    return true;
}

bool CPauseState::OnLeave(bool)
{
    TearDownMenu({m_background});
    // Each button gets the same method and object as in OnEnter; a handler changed there has to
    // change here too.
    TearDownButton(m_resumeButton, MakeDelegate<&CPauseState::OnResumePressed>(this));
    TearDownButton(m_optionsButton, MakeDelegate<&CPauseState::OnOptionsPressed>(this));
    TearDownButton(m_quitButton, MakeDelegate<&CPauseState::OnQuitPressed>(this));
    return true;
}

bool CPauseState::OnUpdate(float) { return true; }

void CPauseState::OnResumePressed(const std::string&, int, int, void*)
{
    if (!m_leaving && m_owner)
        m_leaving = m_owner->PopGameState();
}

void CPauseState::OnOptionsPressed(const std::string&, int, int, void*)
{
    if (!m_leaving && m_owner)
        m_leaving = m_owner->PushGameState("OptionsState");
}

void CPauseState::OnQuitPressed(const std::string&, int, int, void*)
{
    if (m_leaving || !m_owner)
        return;
    // Set before the change is requested, so the next state already finds mission 1 when it is
    // entered.
    RunningEngine().m_curMission = 1;
    m_leaving = m_owner->ChangeGameState("TitleScreen");
}
