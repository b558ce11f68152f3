#pragma once
#include <memory>
#include <string>

#include "EventSystem/Publisher.h"
#include "GraphicsEngine/Window.h"

class CButton;
class CSprite;
class CTextWindow;

// A yes-or-no question over the current screen. The box is never in the
// window tree itself: Create puts its backdrop, title, message and two
// buttons straight on the engine's root window, full screen whatever the
// box's own bounds, and the answer is posted as "MessageBoxResponse" (1 yes,
// 0 no) before the parts come off the screen again.
class CMessageBox : public CWindow, public CPublisher
{
public:
    // The button labels are always "Yes" and "No"; the last two texts are kept.
    CMessageBox(const std::string& title, const std::string& message, const std::string& yesText,
                const std::string& noText);
    // Takes any part still shown off the screen.
    ~CMessageBox() override;

    bool Init() override;
    // Takes the parts off the screen without de-initialising them; repeatable.
    bool DeInit() override;

    // Builds and shows the parts; a second call first takes the earlier ones down.
    void Create();

    void OnYesPressed(const std::string& text, int a, int b, void* data);
    void OnNoPressed(const std::string& text, int a, int b, void* data);

    std::string m_title;
    std::string m_message;
    std::string m_yesText;
    std::string m_noText;
    std::shared_ptr<CSprite> m_backdrop;
    std::shared_ptr<CTextWindow> m_titleText;
    std::shared_ptr<CTextWindow> m_messageText;
    std::shared_ptr<CButton> m_yesButton;
    std::shared_ptr<CButton> m_noButton;
    // The text-window defaults until the owner sets them.
    unsigned m_textColor = 0xFFFFFFFF;
    unsigned m_textTopLeftColor = 0x00FFFFFF;
    unsigned m_textBottomRightColor = 0xFF000000;
    unsigned m_buttonTextColor = 0xFFFFFFFF;
    unsigned m_buttonTopLeftColor = 0x00FFFFFF;
    unsigned m_buttonBottomRightColor = 0xFF000000;

private:
    void DetachParts();
    // Detaches the parts and stops the buttons from calling this box.
    void TakeDown();
    std::shared_ptr<CTextWindow> MakeText(CWindow& root, const CRectangle& rect, int size, const std::string& text);
    std::shared_ptr<CButton> MakeButton(CWindow& root, float x, float y, const std::string& label,
                                        FastDelegate4 handler);
};
