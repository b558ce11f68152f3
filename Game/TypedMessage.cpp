/*
 * Init builds a child text window for the typed text, and Update then drives everything from the
 * frame time. Each call adds to the elapsed time, waits out the delay after the last byte, reveals
 * one more and keeps the sound going until the text is complete. Once the duration is reached, the
 * message shuts itself down and leaves its parent.
 */
#include "Game/TypedMessage.h"

#include "GraphicsEngine/TextWindow.h"
#include "SoundEngine/SoundInstance.h"
#include "SoundEngine/SoundManager.h"
#include "Utility/Random.h"

CTypedMessage::CTypedMessage() = default;
CTypedMessage::~CTypedMessage() = default;

bool CTypedMessage::Init(const std::string& message, const CRectangle& bounds, float duration)
{
    CWindow::Init();
    m_text = message;
    m_duration = duration;
    m_textWindow = std::make_shared<CTextWindow>();
    AddWindow(m_textWindow);
    m_textWindow->SetBounds(bounds);
    m_textWindow->m_textColor = 0xC400C420;
    m_textWindow->m_bottomRightColor = 0x60000000;
    m_textWindow->m_alignment = CBitmappedFont::kAlignLeft;
    m_textWindow->m_text = "";
    m_textWindow->m_fontName = "HUD";
    m_textWindow->m_fontSize = 36;
    m_textWindow->m_pBitmappedFont = nullptr;
    m_textWindow->Init();
    return true;
}

bool CTypedMessage::DeInit()
{
    CWindow::DeInit();
    if (m_textWindow) {
        m_textWindow->DeInit();
        RemoveWindow(m_textWindow);
    }
    if (auto sound = m_typeSound.lock())
        sound->Stop(false);
    return true;
}

bool CTypedMessage::Update(float dt)
{
    CWindow::Update(dt);
    m_elapsed += dt;
    // Tested before any typing, so the message ends on time even when its text is not yet fully
    // shown.
    if (m_elapsed >= m_duration) {
        // Keeps this window alive until the removal below has run.
        std::shared_ptr<CWindow> self = shared_from_this();
        DeInit();
        if (std::shared_ptr<CWindow> parent = GetParent())
            parent->RemoveWindow(self);
        return true;
    }
    if (m_charsShown >= static_cast<int>(m_text.size()))
        return true;
    // The frame that uses up the delay still types nothing; the next one does. A long frame
    // therefore never reveals several bytes at once.
    if (m_charDelay > 0.0f) {
        m_charDelay -= dt;
        return true;
    }
    ++m_charsShown;
    if (m_textWindow)
        m_textWindow->m_text = m_text.substr(0, static_cast<size_t>(m_charsShown));
    // A remainder of 0 gives a delay of 0.05 s, a remainder of 4 gives 4 / 148 + 0.05, about 0.077
    // s.
    const int pause = Random::Next() % 5;
    m_charDelay = static_cast<float>(pause) / 148.0f + 0.05f;
    if (m_typeSound.expired() && g_soundManager)
        m_typeSound = g_soundManager->Play("TypewriterLong.wav", false);
    return true;
}
