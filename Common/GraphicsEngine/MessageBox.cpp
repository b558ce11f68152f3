/*
 * Shows a yes-or-no question by building separate windows on the engine's root window, and posts
 * the answer as an event. Create takes down earlier parts and then adds the backdrop, the two
 * texts and the two buttons; a press posts 1 or 0 and then detaches them. The box still holds its
 * parts after that, with the buttons subscribed, until the next Create or the destructor
 * unsubscribes them.
 */
#include "GraphicsEngine/MessageBox.h"

#include <cstdio>
#include <cstdlib>

#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"

CMessageBox::CMessageBox(const std::string& title, const std::string& message, const std::string& yesText,
                         const std::string& noText)
    : m_title(title), m_message(message), m_yesText(yesText), m_noText(noText)
{
}

// The buttons' "Pressed" handlers point at this box, so nothing of it may
// stay on the screen.
CMessageBox::~CMessageBox() { TakeDown(); }

bool CMessageBox::Init()
{
    CWindow::Init();
    return true;
}

bool CMessageBox::DeInit()
{
    DetachParts();
    CWindow::DeInit();
    return true;
}

// Skips parts not yet created or already without a parent, so it can run before Create and more
// than once.
void CMessageBox::DetachParts()
{
    const std::shared_ptr<CWindow> parts[] = {m_backdrop, m_titleText, m_messageText, m_yesButton, m_noButton};
    for (const std::shared_ptr<CWindow>& part : parts) {
        if (!part)
            continue;
        if (std::shared_ptr<CWindow> parent = part->GetParent())
            parent->RemoveWindow(part);
    }
}

void CMessageBox::TakeDown()
{
    DetachParts();
    // The delegate is rebuilt from the same method and object that Create subscribed; the two must
    // match for the button to drop it.
    if (m_yesButton)
        m_yesButton->Unsubscribe("Pressed", MakeDelegate<&CMessageBox::OnYesPressed>(this));
    if (m_noButton)
        m_noButton->Unsubscribe("Pressed", MakeDelegate<&CMessageBox::OnNoPressed>(this));
}

std::shared_ptr<CTextWindow> CMessageBox::MakeText(CWindow& root, const CRectangle& rect, int size,
                                                   const std::string& text)
{
    auto window = std::make_shared<CTextWindow>();
    root.AddWindow(window);
    window->SetBounds(rect);
    window->m_alignment = CBitmappedFont::kAlignCenter;
    window->m_fontSize = size;
    window->m_pBitmappedFont = nullptr;
    window->m_text = text;
    window->m_textColor = m_textColor;
    window->m_topLeftColor = m_textTopLeftColor;
    window->m_bottomRightColor = m_textBottomRightColor;
    window->Init();
    return window;
}

std::shared_ptr<CButton> CMessageBox::MakeButton(CWindow& root, float x, float y, const std::string& label,
                                                 FastDelegate4 handler)
{
    auto button = std::make_shared<CButton>();
    root.AddWindow(button);
    button->SetBounds(x, y, 240, 50);
    button->SetSprites("MenuButtonNormal.png", "MenuButtonPressed.png", "MenuButtonDisabled.png",
                       CRectangle(0, 0, 240, 50), 1.0f);
    button->SetPressedSound("buttonpress.wav");
    button->SetReleasedSound("buttonrelease.wav");
    button->Subscribe("Pressed", handler);
    button->SetText(label, "Military", 28, CRectangle(0, 12, 240, 50));
    button->SetTextColor(m_buttonTextColor);
    button->SetTopLeftTextColor(m_buttonTopLeftColor);
    button->SetBottomRightTextColor(m_buttonBottomRightColor);
    button->Init();
    return button;
}

void CMessageBox::Create()
{
    std::shared_ptr<CWindow> root = g_pGameEngine ? g_pGameEngine->m_window : nullptr;
    if (!root) {
        // Flushes pending normal output first, so that it comes out before the error message that
        // ends the program.
        std::fflush(stdout);
        std::fprintf(stderr, "CMessageBox::Create called without a root window\n");
        std::abort();
    }
    // Must run before the members are overwritten: afterwards the box could no longer reach the
    // old parts to remove them from the root window.
    TakeDown();

    // Always the full screen: the box's own bounds are not used.
    const CRectangle b(0, 0, 320, 480);

    m_backdrop = std::make_shared<CSprite>(CTemporaryWindow::kForever, 1.0f);
    m_backdrop->Load("MenuBackgroundAlt.png");
    m_backdrop->SetBounds(b);
    root->AddWindow(m_backdrop);
    m_backdrop->Init();

    // The title covers y 40 to 160 over the full width; the message covers x 30 to 290 and y 120
    // to 360.
    m_titleText = MakeText(*root, CRectangle(b.m_x, b.m_y + 40, b.m_width, b.m_height * 0.25f), 32, m_title);
    m_messageText = MakeText(*root, CRectangle(b.m_x + 30, b.m_y + b.m_height * 0.25f, b.m_width - 60,
                                               b.m_height * 0.5f),
                             28, m_message);
    // A button 240 wide at x 40 leaves 40 free on the right of the 320 screen; the first ends at y
    // 350, 30 above the second.
    m_yesButton = MakeButton(*root, b.m_x + 40, 300, "Yes", MakeDelegate<&CMessageBox::OnYesPressed>(this));
    m_noButton = MakeButton(*root, b.m_x + 40, 380, "No", MakeDelegate<&CMessageBox::OnNoPressed>(this));
}

void CMessageBox::OnYesPressed(const std::string&, int, int, void*)
{
    // A "MessageBoxResponse" handler may drop the last reference to this box.
    auto keep = weak_from_this().lock();
    PostEvent("MessageBoxResponse", "", 1, 0, nullptr);
    DeInit();
}

void CMessageBox::OnNoPressed(const std::string&, int, int, void*)
{
    // If no shared_ptr owns the box, keep is empty and the box must be kept alive through the
    // handlers by other means.
    auto keep = weak_from_this().lock();
    PostEvent("MessageBoxResponse", "", 0, 0, nullptr);
    DeInit();
}
