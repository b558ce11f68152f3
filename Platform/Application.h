#pragma once

class GLView;

namespace Platform {
// What the platform's loops need from the application once it has
// launched.
class Application
{
public:
    virtual ~Application() = default;

    virtual void applicationWillResignActive() = 0;
    virtual void applicationDidBecomeActive() = 0;
    // The application is closing: it saves (once), then shuts down in
    // order. Returns the exit status.
    virtual int Terminate() = 0;
    // The orderly shutdown without saving. Returns the exit status.
    virtual int ShutDown() = 0;
    // Null before launch has made the view.
    virtual GLView* glView() const = 0;
};
}  // namespace Platform
