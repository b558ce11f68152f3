/*
 * Shows a menu with a god mode toggle and one button per level, and lets a press jump straight to
 * that level. OnEnter builds the widgets and starts the fade in, and OnLeave tears them down. Each
 * level button carries its index as its name, from which OnLevelPressed works out the mission.
 * Back only starts a fade out, and the state is popped when that fade completes, while a level
 * press changes state at once.
 */
#include "Game/CheatMenuState.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "Game/MenuWidgets.h"
#include "Game/RunningGame.h"
#include "Game/SettingWidgets.h"
#include "Game/SkyfendGameEngine.h"
#include "Game/Tuning.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"
#include "GraphicsEngine/ToggleButton.h"

namespace {
// The leading decimal integer of text, as "%d" reads it; 0 when there is none.
int LeadingInt(const std::string& text)
{
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would be
    // taken for this call's.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str())
        return 0;
    // Where long is wider than int, 3000000000 parses without ERANGE, and the comparison catches
    // it instead.
    if (errno == ERANGE || value > INT_MAX - 1)
        return INT_MAX - 1;  // mission = value + 1 must not overflow
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::string LevelLabel(int i)
{
    // Training levels come first and each group counts from 1: with 3 of them, index 2 is
    // "Training3" and index 3 is "Level1".
    if (i < NUM_SKYFEND_TRAINING_LEVELS)
        return "Training" + std::to_string(i + 1);
    return "Level" + std::to_string(i - NUM_SKYFEND_TRAINING_LEVELS + 1);
}
}  // namespace

CCheatMenuState::CCheatMenuState() : CGameState("CheatState") {}
CCheatMenuState::~CCheatMenuState() = default;

bool CCheatMenuState::OnEnter(bool)
{
    CSkyfendGameEngine& game = RunningEngine();
    SubscribeMenuFades(MakeDelegate<&CCheatMenuState::OnFadeInComplete>(this),
                       MakeDelegate<&CCheatMenuState::OnFadeOutComplete>(this));

    MenuBackground(m_background, "MenuBackgroundAlt2.png");

    CToggleButton& toggle = NewMenuWidget(m_godModeToggle, "On", "Off");
    toggle.SetBounds(40, 70, 250, 32);
    // Taken from the engine, so the toggle opens on the current setting.
    toggle.m_leftOn = game.m_godMode;
    toggle.Subscribe("Toggled", MakeDelegate<&CCheatMenuState::OnGodModeToggled>(this));
    toggle.Init();
    StyleToggleHalf(*toggle.m_leftButton, true);
    StyleToggleHalf(*toggle.m_rightButton, true);

    SettingLabel(m_godModeText, CRectangle(40, 38, 250, 32), "God Mode");
    MakeLevelButtons();
    BackButton(m_backButton, MakeDelegate<&CCheatMenuState::OnBackPressed>(this));

    MenuFadeIn();
    return true;
}

void CCheatMenuState::MakeLevelButtons()
{
    // OnLeave does not empty the vector, so on a second entry the earlier buttons are dropped here
    // before new ones are made.
    for (const std::shared_ptr<CButton>& old : m_levelButtons)
        DetachMenuWidget(old);
    m_levelButtons.clear();

    const int n = RunningEngine().GetNumLevels();
    // Splits the buttons into two columns, the right one taking the odd button. With n = 7, h is
    // 3: 0 to 2 go left and 3 to 6 right, and button 4 lands at x = 173, y = 130 + 52 = 182.
    const int h = n / 2;
    for (int i = 0; i < n; ++i) {
        const float x = i < h ? 40.0f : 173.0f;
        const float y = 130.0f + 52.0f * static_cast<float>(i < h ? i : i - h);
        auto button = std::make_shared<CButton>();
        MenuRoot().AddWindow(button);
        button->SetBounds(x, y, 128, 50);
        button->SetSprites("MenuButtonNormal.png", "MenuButtonPressed.png", "MenuButtonDisabled.png",
                           CRectangle(0, 0, 128, 50), 1.0f);
        button->SetPressedSound("buttonpress.wav");
        button->SetReleasedSound("buttonrelease.wav");
        button->Subscribe("Pressed", MakeDelegate<&CCheatMenuState::OnLevelPressed>(this));
        button->SetText(LevelLabel(i), "Military", 28, CRectangle(0, 12, 128, 50));
        // Must stay the plain index and not the label, as LeadingInt would read "Training1" as 0.
        button->m_name = std::to_string(i);
        button->SetTextPressedOffset(CPoint2D(0, -2));
        button->SetTextColor(0xC4FFFFFF);
        button->SetTopLeftTextColor(0xC4000000);
        button->SetBottomRightTextColor(0xC4000000);
        button->Init();
        m_levelButtons.push_back(button);
    }
}

bool CCheatMenuState::OnLeave(bool)
{
    RunningEngine().SaveOptions();  // god mode is not among them
    UnsubscribeMenuFades(MakeDelegate<&CCheatMenuState::OnFadeInComplete>(this),
                         MakeDelegate<&CCheatMenuState::OnFadeOutComplete>(this));
    TearDownMenu({m_background, m_backButton, m_godModeToggle, m_godModeText});
    for (const std::shared_ptr<CButton>& button : m_levelButtons)
        TearDownMenu({button});
    return true;
}

bool CCheatMenuState::OnUpdate(float) { return true; }

void CCheatMenuState::OnFadeInComplete(const std::string&, int, int, void*) {}

void CCheatMenuState::OnFadeOutComplete(const std::string&, int, int, void*)
{
    if (m_owner)
        m_owner->PopGameState();
}

// The left half is "On", so left equal to 1 switches god mode on, with effect on the engine at
// once.
void CCheatMenuState::OnGodModeToggled(const std::string&, int left, int, void*) { RunningEngine().m_godMode = left == 1; }

void CCheatMenuState::OnLevelPressed(const std::string& name, int, int, void*)
{
    // Indexes start at 0 and missions at 1, so button "4" selects mission 5. It is set before the
    // state change, so the next state finds it in place.
    RunningEngine().m_curMission = LeadingInt(name) + 1;
    if (m_owner)
        m_owner->ChangeGameState("ReadyToStart");
}

void CCheatMenuState::OnBackPressed(const std::string&, int, int, void*) { MenuFadeOut(); }
