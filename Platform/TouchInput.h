#pragma once
#include <SDL_events.h>

#include "GraphicsEngine/MathTypes.h"

class GLView;

namespace Platform {
// The one translation from the desktop's pointers to the view's touches,
// shared by the game's loop and the driver. The left mouse button is the
// finger; motion counts only while it is down. Window pixels become view
// points by dividing by the window's scale; fingers map their 0..1
// position onto 320 x 480.
class TouchInput
{
public:
    void SetView(GLView* view, int scale);

    // Mouse and finger events; true when the event was one of them.
    bool HandleEvent(const SDL_Event& event);

    // In view points. A move or end with no touch down is dropped.
    void Begin(const CPoint2D& point, int tapCount);
    void Move(const CPoint2D& point);
    void End(const CPoint2D& point, int tapCount);
    // A touch held when the game loses focus ends at its last point; the
    // release that follows is dropped.
    void Cancel();

    bool IsDown() const { return m_down; }

private:
    CPoint2D FromPixels(int x, int y) const;

    GLView* m_view = nullptr;
    int m_scale = 1;
    bool m_down = false;
    CPoint2D m_last;
    int m_tapCount = 0;
};
}  // namespace Platform
