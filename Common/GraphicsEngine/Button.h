#pragma once
#include <memory>
#include <string>

#include "EventSystem/Publisher.h"
#include "GraphicsEngine/MathTypes.h"
#include "GraphicsEngine/Window.h"

class CSprite;
class CTextWindow;
class CSound;

// A push button: three images, an optional centred label, a sound on press
// and release, and "Pressed" on its own publisher when a touch that began
// inside ends inside. The images and the label are not child windows: they
// are placed once from the bounds in force when SetSprites / SetText run and
// draw at their own bounds, so later moves and fades leave them alone.
class CButton : public CWindow, public CPublisher
{
public:
    CButton();
    ~CButton() override;

    bool Init() override;
    bool DeInit() override;
    bool Update(float dt) override;
    bool Draw(CViewport* viewport) override;
    bool OnTouchStart(const CPoint2D& p) override;
    bool OnTouchMove(const CPoint2D& p) override;
    bool OnTouchEnd(const CPoint2D& p) override;

    // Disabling also ends a touch in progress without a press.
    virtual bool Enable(bool enabled);
    // rect is relative to the button's top-left corner.
    virtual bool SetSprites(const std::string& normal, const std::string& pressed, const std::string& disabled,
                            CRectangle rect, float alpha);
    // The first call makes the label; later calls keep its colours.
    virtual bool SetText(const std::string& label, const std::string& font, int size, CRectangle rect);
    // The colour setters need the label: they follow SetText.
    virtual void SetTextColor(unsigned colour);
    virtual void SetTopLeftTextColor(unsigned colour);
    virtual void SetBottomRightTextColor(unsigned colour);
    virtual void SetTextPressedOffset(CPoint2D offset);
    // True whenever the manager hands back a sound (a failed load is cached too).
    virtual bool SetPressedSound(const std::string& file);
    virtual bool SetReleasedSound(const std::string& file);

    bool m_enabled = true;
    bool m_touching = false;
    bool m_pressed = false;
    CPoint2D m_textPressedOffset;
    bool m_sticky = false;
    bool m_stickyDown = false;
    std::shared_ptr<CSprite> m_normalSprite;
    std::shared_ptr<CSprite> m_pressedSprite;
    std::shared_ptr<CSprite> m_disabledSprite;
    std::shared_ptr<CTextWindow> m_textWindow;
    std::shared_ptr<CSound> m_pressedSound;
    std::shared_ptr<CSound> m_releasedSound;

private:
    CTextWindow& Label(const char* setter);
};
