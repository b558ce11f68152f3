#pragma once
#include <memory>
#include <string>

#include "EventSystem/Publisher.h"
#include "GraphicsEngine/Window.h"

class CSprite;

// A horizontal slider whose thumb follows a touch that began on it and
// reports its place as a whole percentage with "SliderMoved". The position
// is not stored: it is read back from where the thumb is. The track and the
// thumb are drawn by the slider itself, not as child windows.
class CSlider : public CWindow, public CPublisher
{
public:
    CSlider();
    ~CSlider() override;

    // Builds the track and the thumb from the bounds in force.
    bool Init() override;
    bool DeInit() override;
    bool Draw(CViewport* vp) override;
    // Starts a drag when p lies on the slider.
    bool OnTouchStart(const CPoint2D& p) override;
    // Drags from anywhere on the screen; never consumes the move.
    bool OnTouchMove(const CPoint2D& p) override;
    bool OnTouchEnd(const CPoint2D& p) override;

    // Puts the thumb's centre under p.x, kept m_margin inside either end, and
    // posts the new position.
    void MoveThumb(const CPoint2D& p);
    // Position 0..1; posts "SliderMoved" like a drag. Needs Init first.
    void SetSliderPos(float position);

    std::shared_ptr<CSprite> m_trackSprite;
    std::shared_ptr<CSprite> m_thumbSprite;
    float m_margin = 0.0f;
    std::string m_trackImage = "MenuButtonPressed.png";
    std::string m_thumbImage = "MenuButtonNormal.png";
    bool m_dragging = false;
};
