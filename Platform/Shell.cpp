/*
 * Passes each SDL event to the touches, then the controllers, and handles window and key events
 * itself if neither takes it. Readings run the other way: the accelerometer asks the tilt source,
 * which samples the controllers, through callbacks that hold this object's address.
 */
#include "Platform/Shell.h"

#include "IPhoneGraphicsEngine/GLView.h"
#include "Platform/Application.h"

namespace Platform {
Shell::Shell(const Clock& clock) : m_clock(clock), m_accelerometer(clock, [this] { return m_tilt.Read(); })
{
    m_tilt.SetControllerRead([this] { return m_controllers.Sample(); });
}

void Shell::Resign(Application& app)
{
    // Ends a held touch while the application is still active, so the view gets its end before the
    // slowdown.
    m_touches.Cancel();
    app.applicationWillResignActive();
}

void Shell::Activate(Application& app) { app.applicationDidBecomeActive(); }

void Shell::HandleEvent(const SDL_Event& event, Application& app)
{
    if (m_touches.HandleEvent(event) || m_controllers.HandleEvent(event))
        return;
    switch (event.type) {
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: Resign(app); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED: Activate(app); break;
        case SDL_WINDOWEVENT_EXPOSED:
            if (GLView* view = app.glView())
                view->present();
            break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat brings no change of key state.
        if (!event.key.repeat)
            m_tilt.SetKey(event.key.keysym.scancode, event.type == SDL_KEYDOWN);
        break;
    default: break;
    }
}
}  // namespace Platform
