#pragma once
#include <memory>
#include <string>

#include "EventSystem/Publisher.h"
#include "GraphicsEngine/Window.h"

class CButton;

// A two-way switch: two sticky buttons side by side, the chosen one shown
// pressed. Choosing a side posts "Toggled" with 1 (left) or 0 (right); owners
// may write m_leftOn directly, which posts nothing.
class CToggleButton : public CWindow, public CPublisher
{
public:
    CToggleButton(const std::string& leftLabel, const std::string& rightLabel);
    ~CToggleButton() override;

    // Builds the two halves from the bounds in force.
    bool Init() override;
    bool DeInit() override;
    // The look follows m_leftOn, not the finger.
    bool Draw(CViewport* vp) override;

    void OnLeftPressed(const std::string& text, int a, int b, void* data);
    void OnRightPressed(const std::string& text, int a, int b, void* data);

    std::shared_ptr<CButton> m_leftButton;
    std::shared_ptr<CButton> m_rightButton;
    bool m_leftOn = true;
    std::string m_leftLabel;
    std::string m_rightLabel;

private:
    std::shared_ptr<CButton> MakeHalf(const CRectangle& rect, const std::string& label, FastDelegate4 handler);
};
