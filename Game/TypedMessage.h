#pragma once
#include <memory>
#include <string>

#include "GraphicsEngine/MathTypes.h"
#include "GraphicsEngine/Window.h"

class CTextWindow;
class CSoundInstance;

// A HUD announcement typed out one byte per step at a slightly irregular
// pace with a typewriter sound; it leaves its parent when its time is up.
// Add it to a parent first, then Init it.
class CTypedMessage : public CWindow
{
public:
    CTypedMessage();
    ~CTypedMessage() override;

    using CWindow::Init;
    bool DeInit() override;
    bool Update(float dt) override;
    // The text is typed into bounds (the message's own bounds stay empty)
    // and the message removes itself duration seconds after this call.
    virtual bool Init(const std::string& message, const CRectangle& bounds, float duration);

    std::shared_ptr<CTextWindow> m_textWindow;
    std::weak_ptr<CSoundInstance> m_typeSound;
    std::string m_text;
    int m_charsShown = 0;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    float m_charDelay = 0.0f;
};
