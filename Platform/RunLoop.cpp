#include "Platform/RunLoop.h"

#include <SDL.h>

#include <cmath>

#include "IPhoneGraphicsEngine/GLView.h"
#include "Platform/Application.h"
#include "Platform/Clock.h"
#include "Platform/HangUp.h"
#include "Platform/Shell.h"

namespace Platform {
namespace {
// A hang-up only sets a flag, so no wait is longer than this.
constexpr int kLongestWait = 100;

// Milliseconds to the deadline, rounded up, at most kLongestWait.
int WaitMilliseconds(const FrameTimer& timer, double now)
{
    if (!timer.IsRunning())
        return kLongestWait;
    const double wait = std::ceil((timer.Deadline() - now) * 1000.0);
    if (!(wait > 0.0))
        return 0;
    return wait > kLongestWait ? kLongestWait : static_cast<int>(wait);
}
}  // namespace

int RunLoop(Shell& shell, Application& app)
{
    for (;;) {
        if (HangUpReceived())
            return app.Terminate();
        GLView* view = app.glView();
        FrameTimer& timer = view->animationTimer();
        if (timer.IsDue()) {
            shell.DeliverReadings();
            timer.Advance();
            view->drawView();
        }
        // Events are pumped after every frame, so slow frames cannot starve them.
        const int wait = timer.IsDue() ? 0 : WaitMilliseconds(timer, shell.GetClock().Now());
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, wait))
            continue;
        do {
            if (event.type == SDL_QUIT)
                return app.Terminate();
            shell.HandleEvent(event, app);
        } while (SDL_PollEvent(&event));
    }
}
}  // namespace Platform
