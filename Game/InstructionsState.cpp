/*
 * Shows one fixed page of instructions with a back button. OnEnter subscribes to the menu fades,
 * builds the widgets and fades in; the back button only starts the fade-out, and the title screen
 * follows when that has ended. OnLeave undoes the subscriptions and the widgets.
 */
#include "Game/InstructionsState.h"

#include "Game/MenuWidgets.h"
#include "GameEngine/StateMachine.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"

// A const at namespace scope would be private to this source; the extern declaration in the
// included header makes it visible elsewhere. A blank line separates the paragraphs, and line
// breaks within one are left to the text window.
const char* const kInstructionsText =
    "Start by holding the iPhone or iPod Touch level with the ground.\n\n"
    "Tilt the device to look around.\n\n"
    "You can re-calibrate the tilt center before each mission.\n\n"
    "Follow the arrow, it points to the nearest threat, and will turn colors to warn you of imminent danger.\n\n"
    "Touch the screen to shoot.\n\n"
    "Accuracy counts!";

CInstructionsState::CInstructionsState() : CGameState("InstructionsState") {}
CInstructionsState::~CInstructionsState() = default;

bool CInstructionsState::OnEnter(bool)
{
    SubscribeMenuFades(MakeDelegate<&CInstructionsState::OnFadeInComplete>(this),
                       MakeDelegate<&CInstructionsState::OnFadeOutComplete>(this));
    MenuBackground(m_background, "MenuBackgroundAlt2.png");
    MenuText(m_instructions, CRectangle(40, 90, 240, 320), [](CTextWindow& page) {
        page.m_alignment = CBitmappedFont::kAlignLeft;
        page.m_fontName = "Verdana";
        page.m_pBitmappedFont = nullptr;
        page.m_fontSize = 13;
        page.m_pBitmappedFont = nullptr;
        page.m_textColor = 0xFFFFFFFF;
        page.m_text = kInstructionsText;
    });
    BackButton(m_backButton, MakeDelegate<&CInstructionsState::OnBackPressed>(this));
    MenuFadeIn();
    return true;
}

bool CInstructionsState::OnLeave(bool)
{
    UnsubscribeMenuFades(MakeDelegate<&CInstructionsState::OnFadeInComplete>(this),
                         MakeDelegate<&CInstructionsState::OnFadeOutComplete>(this));
    TearDownMenu({m_background, m_instructions, m_backButton});
    return true;
}

bool CInstructionsState::OnUpdate(float) { return true; }

void CInstructionsState::OnFadeInComplete(const std::string&, int, int, void*) {}

void CInstructionsState::OnFadeOutComplete(const std::string&, int, int, void*)
{
    // Without an owner there is no state machine to ask, and the page stays current.
    if (m_owner)
        m_owner->ChangeGameState("TitleScreen");
}

void CInstructionsState::OnBackPressed(const std::string&, int, int, void*) { MenuFadeOut(); }
