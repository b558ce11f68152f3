/*
 * Splits the toggle's bounds between two child buttons and routes each one's "Pressed" event to a
 * handler that sets m_leftOn and posts "Toggled". Draw copies that flag onto both buttons, so a
 * press and an owner's direct write show in the same way. The bounds must be set, and the toggle
 * owned by a shared pointer, before Init.
 */
#include "GraphicsEngine/ToggleButton.h"

#include "GraphicsEngine/Button.h"

CToggleButton::CToggleButton(const std::string& leftLabel, const std::string& rightLabel)
    : m_leftLabel(leftLabel), m_rightLabel(rightLabel)
{
}

CToggleButton::~CToggleButton() = default;

std::shared_ptr<CButton> CToggleButton::MakeHalf(const CRectangle& rect, const std::string& label,
                                                 FastDelegate4 handler)
{
    auto button = std::make_shared<CButton>();
    button->m_sticky = true;
    button->SetBounds(rect);
    button->SetSprites("MenuButtonNormal.png", "MenuButtonPressed.png", "MenuButtonDisabled.png",
                       CRectangle(0, 0, rect.m_width, rect.m_height), 1.0f);
    button->SetPressedSound("buttonpress.wav");
    button->SetReleasedSound("buttonrelease.wav");
    button->Subscribe("Pressed", handler);
    button->SetText(label, "Military", 28, CRectangle(0, 3, rect.m_width, rect.m_height));
    button->Init();
    AddWindow(button);
    return button;
}

bool CToggleButton::Init()
{
    // On a repeated Init this reaches the DeInit below through a virtual call, so the old halves
    // leave before new ones are added.
    CWindow::Init();
    const CRectangle& b = m_bounds;
    // With x 100 and width 80, half is 40: the left button starts at 100 and the right one at 140.
    float half = b.m_width / 2.0f;
    m_leftButton = MakeHalf(CRectangle(b.m_x, b.m_y, half, b.m_height), m_leftLabel,
                            MakeDelegate<&CToggleButton::OnLeftPressed>(this));
    m_rightButton = MakeHalf(CRectangle(b.m_x + half, b.m_y, half, b.m_height), m_rightLabel,
                             MakeDelegate<&CToggleButton::OnRightPressed>(this));
    return true;
}

bool CToggleButton::DeInit()
{
    for (const std::shared_ptr<CButton>& button : {m_leftButton, m_rightButton}) {
        if (!button)
            continue;
        button->DeInit();
        // Taken out here so that CWindow::DeInit does not de-initialise the button a second time.
        if (std::shared_ptr<CWindow> parent = button->GetParent())
            parent->RemoveWindow(button);
    }
    return CWindow::DeInit();
}

bool CToggleButton::Draw(CViewport* vp)
{
    if (m_leftButton)
        m_leftButton->m_stickyDown = m_leftOn;
    if (m_rightButton)
        m_rightButton->m_stickyDown = !m_leftOn;
    CWindow::Draw(vp);
    return true;
}

void CToggleButton::OnLeftPressed(const std::string&, int, int, void*)
{
    // A "Toggled" handler may drop the last reference to this toggle.
    auto keep = weak_from_this().lock();
    // Set before posting, so a "Toggled" handler already reads the new side.
    m_leftOn = true;
    PostEvent("Toggled", "", 1, 0, nullptr);
}

void CToggleButton::OnRightPressed(const std::string&, int, int, void*)
{
    auto keep = weak_from_this().lock();
    m_leftOn = false;
    PostEvent("Toggled", "", 0, 0, nullptr);
}
