/*
 * Implements a push button with three images, an optional label and two optional sounds. A touch
 * that starts inside sets m_touching and is followed until it ends, while m_pressed tells whether
 * it is over the button at the moment; Draw picks the image from these flags, or from m_stickyDown
 * for a sticky button. Lifting the finger inside posts "Pressed" to the subscribers. SetSprites
 * and SetText place their parts relative to the bounds held at the time of the call, and the
 * label's colours can be set only after SetText.
 */
#include "GraphicsEngine/Button.h"

#include <cstdio>
#include <cstdlib>

#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"
#include "SoundEngine/Sound.h"
#include "SoundEngine/SoundManager.h"
#include "Utility/Factory.h"

namespace {
void PlayOnce(const std::shared_ptr<CSound>& sound)
{
    // The playback handle is not kept: the manager holds the playback.
    if (sound)
        sound->Play();
}

std::shared_ptr<CSprite> MakeImage(const std::string& file, const CRectangle& rect, float alpha)
{
    std::shared_ptr<CSprite> sprite = g_factory.MustCreate<CSprite>("Sprite");
    sprite->Load(file);
    sprite->SetBounds(rect);
    sprite->SetAlpha(alpha);
    sprite->Init();
    return sprite;
}

// A missing manager ends the program; stdout is flushed first so that earlier output comes out
// ahead of the message. A null result from the manager is passed on, and PlayOnce then stays
// silent.
std::shared_ptr<CSound> LoadSound(const std::string& file)
{
    if (!g_soundManager) {
        std::fflush(stdout);
        std::fprintf(stderr, "CButton: no sound manager to load \"%s\"\n", file.c_str());
        std::abort();
    }
    return g_soundManager->Load(file);
}
}  // namespace

CButton::CButton() = default;

// The members then go in reverse order: sounds, label, images; then the
// publisher's lists and the window part.
CButton::~CButton() { CWindow::DeInit(); }

bool CButton::Init()
{
    CWindow::Init();
    return true;
}

bool CButton::DeInit()
{
    CWindow::DeInit();
    return true;
}

bool CButton::Update(float dt)
{
    CWindow::Update(dt);
    return true;
}

bool CButton::Draw(CViewport* viewport)
{
    // Returning before CWindow::Draw skips the window part as well as the image and label.
    if (m_hidden)
        return false;

    bool pressedLook = false;
    CSprite* image = nullptr;
    if (!m_enabled) {
        image = m_disabledSprite.get();
    } else {
        // Both flags are needed, since m_pressed stays true after a touch ends inside.
        pressedLook = m_sticky ? m_stickyDown : (m_touching && m_pressed);
        image = pressedLook ? m_pressedSprite.get() : m_normalSprite.get();
    }
    if (image)
        image->Draw(viewport);

    if (m_textWindow) {
        if (pressedLook) {
            // Restoring the saved bounds cannot drift the way moving back by
            // the negated offset could.
            CRectangle saved = m_textWindow->m_bounds;
            CRectangle shifted = saved;
            shifted.Move(m_textPressedOffset);
            m_textWindow->SetBounds(shifted);
            m_textWindow->Draw(viewport);
            m_textWindow->SetBounds(saved);
        } else {
            m_textWindow->Draw(viewport);
        }
    }
    // The window part is drawn last, over the image and label.
    return CWindow::Draw(viewport);
}

bool CButton::OnTouchStart(const CPoint2D& p)
{
    if (!m_enabled || !PointInBounds(p))
        return false;
    m_touching = true;
    PlayOnce(m_pressedSound);
    m_pressed = true;
    return true;
}

bool CButton::OnTouchMove(const CPoint2D& p)
{
    if (!m_enabled || !m_touching)
        return false;
    if (PointInBounds(p)) {
        // Sounds play on a change only, so moving about inside the bounds does not repeat them.
        if (!m_pressed) {
            m_pressed = true;
            PlayOnce(m_pressedSound);
        }
        return true;
    }
    if (m_pressed) {
        m_pressed = false;
        PlayOnce(m_releasedSound);
    }
    // m_touching stays set outside the bounds, so sliding back in presses the button again.
    return false;
}

bool CButton::OnTouchEnd(const CPoint2D& p)
{
    // A "Pressed" handler may drop the last reference to this button.
    auto keep = weak_from_this().lock();
    if (!m_enabled || !m_touching)
        return false;
    // Cleared before the event goes out, so a handler finds the touch already over.
    m_touching = false;
    // Lifting outside cancels the press: no event, and no sound here because OnTouchMove plays it
    // on leaving.
    if (!PointInBounds(p))
        return false;
    PostEvent("Pressed", m_name, 0, 0, nullptr);
    // This member is read after the handlers have run, which is why the reference in keep must
    // last until the return.
    PlayOnce(m_releasedSound);
    return true;
}

bool CButton::Enable(bool enabled)
{
    m_enabled = enabled;
    // Drops a touch in progress, so enabling the button again before the finger lifts does not
    // lead to "Pressed".
    if (!enabled)
        m_touching = false;
    return true;
}

bool CButton::SetSprites(const std::string& normal, const std::string& pressed, const std::string& disabled,
                         CRectangle rect, float alpha)
{
    // rect is a copy relative to the button: with bounds at (100, 50), a rect at (10, 5) puts the
    // images at (110, 55).
    rect.Move(CPoint2D(m_bounds.m_x, m_bounds.m_y));
    m_normalSprite = MakeImage(normal, rect, alpha);
    m_pressedSprite = MakeImage(pressed, rect, alpha);
    m_disabledSprite = MakeImage(disabled, rect, alpha);
    return true;
}

bool CButton::SetText(const std::string& label, const std::string& font, int size, CRectangle rect)
{
    // The label window is made once and reused, so colours set earlier survive a change of text.
    if (!m_textWindow) {
        m_textWindow = std::make_shared<CTextWindow>();
        m_textWindow->m_alignment = CBitmappedFont::kAlignCenter;
        m_textWindow->Init();
    }
    rect.Move(CPoint2D(m_bounds.m_x, m_bounds.m_y));
    m_textWindow->SetBounds(rect);
    m_textWindow->m_text = label;
    m_textWindow->m_fontName = font;
    // The pointer went with the previous font name, so it is cleared together with the change.
    m_textWindow->m_pBitmappedFont = nullptr;
    m_textWindow->m_fontSize = size;
    return true;
}

// The setter's name is passed in only so that the message can tell which call came too early.
CTextWindow& CButton::Label(const char* setter)
{
    if (!m_textWindow) {
        std::fflush(stdout);
        std::fprintf(stderr, "CButton::%s called before SetText\n", setter);
        std::abort();
    }
    return *m_textWindow;
}

void CButton::SetTextColor(unsigned colour) { Label("SetTextColor").m_textColor = colour; }

void CButton::SetTopLeftTextColor(unsigned colour) { Label("SetTopLeftTextColor").m_topLeftColor = colour; }

void CButton::SetBottomRightTextColor(unsigned colour)
{
    Label("SetBottomRightTextColor").m_bottomRightColor = colour;
}

// Kept in the button rather than the label, so this may be called before SetText.
void CButton::SetTextPressedOffset(CPoint2D offset) { m_textPressedOffset = offset; }

bool CButton::SetPressedSound(const std::string& file)
{
    // The old sound is replaced even when loading gives null, leaving the press silent and
    // returning false.
    m_pressedSound = LoadSound(file);
    return m_pressedSound != nullptr;
}

bool CButton::SetReleasedSound(const std::string& file)
{
    m_releasedSound = LoadSound(file);
    return m_releasedSound != nullptr;
}
