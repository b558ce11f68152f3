/*
 * Turns mouse and finger events into touches in view points and passes them to the view.
 * HandleEvent converts the position, then Begin, Move and End keep the single touch's state, so
 * direct calls to them follow the same rules. The state is kept even while no view is set.
 */
#include "Platform/TouchInput.h"

#include "IPhoneGraphicsEngine/GLView.h"

namespace Platform {
void TouchInput::SetView(GLView* view, int scale)
{
    m_view = view;
    // FromPixels divides by the scale, so it must not be 0.
    m_scale = scale < 1 ? 1 : scale;
}

CPoint2D TouchInput::FromPixels(int x, int y) const
{
    // At scale 2, pixel (101, 50) becomes point (50.5, 25).
    return CPoint2D(static_cast<float>(x) / static_cast<float>(m_scale),
                    static_cast<float>(y) / static_cast<float>(m_scale));
}

bool TouchInput::HandleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Touches already arrive as fingers; SDL's mouse copies of them are not wanted.
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
            Begin(FromPixels(event.button.x, event.button.y), event.button.clicks);
        // True also for other buttons and touch copies: they are dropped here, not offered to the
        // next handler.
        return true;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID)
            Move(FromPixels(event.motion.x, event.motion.y));
        return true;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
            End(FromPixels(event.button.x, event.button.y), event.button.clicks);
        return true;
    case SDL_FINGERDOWN:
        // Finger positions are fractions of the window, so the scale plays no part: (0.5, 0.5) is
        // (160, 240).
        Begin(CPoint2D(event.tfinger.x * GLView::kBoundsWidth, event.tfinger.y * GLView::kBoundsHeight), 1);
        return true;
    case SDL_FINGERMOTION:
        Move(CPoint2D(event.tfinger.x * GLView::kBoundsWidth, event.tfinger.y * GLView::kBoundsHeight));
        return true;
    case SDL_FINGERUP:
        End(CPoint2D(event.tfinger.x * GLView::kBoundsWidth, event.tfinger.y * GLView::kBoundsHeight), 1);
        return true;
    default: return false;
    }
}

void TouchInput::Begin(const CPoint2D& point, int tapCount)
{
    m_down = true;
    m_last = point;
    m_tapCount = tapCount;
    if (m_view)
        m_view->touchesBegan(point, tapCount);
}

void TouchInput::Move(const CPoint2D& point)
{
    if (!m_down)
        return;
    m_last = point;
    // Motion events carry no click count, so the one from Begin is repeated.
    if (m_view)
        m_view->touchesMoved(point, m_tapCount);
}

void TouchInput::End(const CPoint2D& point, int tapCount)
{
    if (!m_down)
        return;
    // Cleared before the view is told, so a Cancel made from within touchesEnded does not end the
    // touch twice.
    m_down = false;
    m_last = point;
    if (m_view)
        m_view->touchesEnded(point, tapCount);
}

void TouchInput::Cancel()
{
    if (m_down)
        End(m_last, m_tapCount);
}
}  // namespace Platform
