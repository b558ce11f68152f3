/*
 * Shows the options screen and writes each change straight into the running engine, so there is no
 * separate copy to apply or cancel. OnEnter builds the widgets from the engine's current values,
 * the handlers write new values back, and OnLeave saves them and takes the widgets down. Leaving
 * runs through the fade: the back button only starts the fade-out, and its completion event pops
 * the state.
 */
#include "Game/OptionsState.h"

#include "Game/MenuWidgets.h"
#include "Game/RunningGame.h"
#include "Game/SettingWidgets.h"
#include "Game/SkyfendGameEngine.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/MessageBox.h"
#include "GraphicsEngine/Slider.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"
#include "GraphicsEngine/ToggleButton.h"

namespace {
// The left half is "On", so leftOn is simply the option's value. It is set before Init, which then
// starts from the right side.
void OnOffToggle(std::shared_ptr<CToggleButton>& member, float y, bool leftOn, FastDelegate4 onToggled)
{
    CToggleButton& toggle = NewMenuWidget(member, "On", "Off");
    toggle.SetBounds(40, y, 240, 32);
    toggle.m_leftOn = leftOn;
    toggle.Subscribe("Toggled", onToggled);
    toggle.Init();
}
}  // namespace

COptionsState::COptionsState() : CGameState("OptionsState") {}
COptionsState::~COptionsState() = default;

// The flag is ignored: the screen is built anew on each entry, whether pushed or uncovered. The
// fade handlers are subscribed before MenuFadeIn so that they are in place when the fade starts.
bool COptionsState::OnEnter(bool)
{
    CSkyfendGameEngine& game = RunningEngine();
    SubscribeMenuFades(MakeDelegate<&COptionsState::OnFadeInComplete>(this),
                       MakeDelegate<&COptionsState::OnFadeOutComplete>(this));

    MenuBackground(m_background, "MenuBackgroundAlt2.png");

    CSlider& slider = NewMenuWidget(m_sensitivitySlider);
    slider.SetBounds(40, 110, 240, 32);
    slider.m_margin = 14.0f;
    slider.Subscribe("SliderMoved", MakeDelegate<&COptionsState::OnSensitivityMoved>(this));
    slider.Init();
    // Its echo writes the shown value back: whole hundredths only.
    slider.SetSliderPos(game.m_tiltSensitivity);
    SettingLabel(m_sensitivityText, CRectangle(40, 78, 256, 32), "Tilt Sensitivity");

    OnOffToggle(m_soundToggle, 184, game.m_soundEnabled, MakeDelegate<&COptionsState::OnSoundToggled>(this));
    // OnOffToggle has to run first, since it fills m_soundToggle, which is dereferenced here.
    StyleToggleHalf(*m_soundToggle->m_leftButton, true);
    StyleToggleHalf(*m_soundToggle->m_rightButton, true);
    SettingLabel(m_soundText, CRectangle(40, 152, 256, 32), "Sound");

    OnOffToggle(m_vibrationToggle, 262, game.m_vibrationEnabled,
                MakeDelegate<&COptionsState::OnVibrationToggled>(this));
    StyleToggleHalf(*m_vibrationToggle->m_leftButton, true);
    StyleToggleHalf(*m_vibrationToggle->m_rightButton, false);  // "Off" stays put when pressed
    SettingLabel(m_vibrationText, CRectangle(40, 230, 256, 32), "Vibration");

    MenuButton(m_defaultsButton, 316, "Defaults", 28, 12, MakeDelegate<&COptionsState::OnDefaultsPressed>(this));
    MenuButton(m_clearScoresButton, 386, "Clear Scores", 28, 12,
               MakeDelegate<&COptionsState::OnClearScoresPressed>(this));
    BackButton(m_backButton, MakeDelegate<&COptionsState::OnBackPressed>(this));

    MenuFadeIn();
    return true;
}

bool COptionsState::OnLeave(bool)
{
    RunningEngine().SaveOptions();
    // Both delegates must match those of OnEnter. The engine goes on publishing after this screen
    // has left, and a handler still subscribed would pop a state at the end of another screen's
    // fade-out.
    UnsubscribeMenuFades(MakeDelegate<&COptionsState::OnFadeInComplete>(this),
                         MakeDelegate<&COptionsState::OnFadeOutComplete>(this));

    TearDownMenu({m_background, m_clearScoresButton});
    // The box exists only once "Clear Scores" was pressed. It is not made by NewMenuWidget, so it
    // gets its own teardown, and the reset lets the next visit start without one.
    if (m_pMessageBox) {
        m_pMessageBox->Unsubscribe("MessageBoxResponse", MakeDelegate<&COptionsState::OnMessageBoxResponse>(this));
        m_pMessageBox->DeInit();
        m_pMessageBox.reset();
    }
    TearDownMenu({m_defaultsButton, m_backButton, m_sensitivitySlider, m_sensitivityText, m_soundToggle, m_soundText,
                  m_vibrationToggle, m_vibrationText});
    return true;
}

bool COptionsState::OnUpdate(float) { return true; }

void COptionsState::OnFadeInComplete(const std::string&, int, int, void*) {}

// Popping waits for this event so that the screen stays up until it has faded out.
void COptionsState::OnFadeOutComplete(const std::string&, int, int, void*)
{
    if (m_owner)
        m_owner->PopGameState();
}

void COptionsState::OnSensitivityMoved(const std::string&, int percent, int, void*)
{
    // Dividing by a float keeps the fraction: 37 becomes 0.37, where an integer division would
    // give 0.
    RunningEngine().m_tiltSensitivity = percent / 100.0f;
}

// left is 1 when the "On" half was chosen. Sound goes through a setter, while vibration below is a
// plain field.
void COptionsState::OnSoundToggled(const std::string&, int left, int, void*) { RunningEngine().SetSoundEnabled(left == 1); }

void COptionsState::OnVibrationToggled(const std::string&, int left, int, void*)
{
    RunningEngine().m_vibrationEnabled = left == 1;
}

// ResetOptions changes the engine's values only; without Refresh the widgets would go on showing
// the old ones.
void COptionsState::OnDefaultsPressed(const std::string&, int, int, void*)
{
    RunningEngine().ResetOptions();
    Refresh();
}

void COptionsState::OnClearScoresPressed(const std::string&, int, int, void*)
{
    // A box from an earlier press is still held here, answered or not, and is shut down before its
    // pointer is replaced.
    if (m_pMessageBox)
        m_pMessageBox->DeInit();
    m_pMessageBox = std::make_shared<CMessageBox>("Confirm", "Do you really want to clear the high score list?",
                                                  "Yes", "No");
    // The colours are set before Create, so that the box is built with them.
    m_pMessageBox->m_textColor = 0xC4C4C4C4;
    m_pMessageBox->m_textTopLeftColor = 0xC4000000;
    m_pMessageBox->m_textBottomRightColor = 0xC4000000;
    m_pMessageBox->m_buttonTextColor = 0xC4FFFFFF;
    m_pMessageBox->m_buttonTopLeftColor = 0xC4000000;
    m_pMessageBox->m_buttonBottomRightColor = 0xC4000000;
    m_pMessageBox->Create();
    m_pMessageBox->Subscribe("MessageBoxResponse", MakeDelegate<&COptionsState::OnMessageBoxResponse>(this));
}

// Only the value 1, the "Yes" button, clears the list; any other answer changes nothing. The box
// itself stays in m_pMessageBox until the next press or OnLeave.
void COptionsState::OnMessageBoxResponse(const std::string&, int yes, int, void*)
{
    if (yes == 1)
        RunningEngine().ClearHighScores();
}

void COptionsState::OnBackPressed(const std::string&, int, int, void*) { MenuFadeOut(); }

// The tests cover a call before the first OnEnter, when the members are still empty. Moving the
// slider echoes through OnSensitivityMoved, so the sensitivity is written back in whole
// hundredths.
void COptionsState::Refresh()
{
    CSkyfendGameEngine& game = RunningEngine();
    if (m_sensitivitySlider)
        m_sensitivitySlider->SetSliderPos(game.m_tiltSensitivity);
    if (m_soundToggle)
        m_soundToggle->m_leftOn = game.m_soundEnabled;
    if (m_vibrationToggle)
        m_vibrationToggle->m_leftOn = game.m_vibrationEnabled;
}
