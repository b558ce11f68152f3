#pragma once
#include <SDL.h>

#include <memory>

#include "IPhoneGraphicsEngine/GLView.h"

namespace Platform {
class Clock;
}

// The view controller holding the GL view, with the window "Flakwatch!" the
// view is shown in: 320 x 480 points at scale x scale pixels each.
class MainView
{
public:
    // The window, its OpenGL ES 1.1 context and the GL view with its
    // framebuffer; null, with a message naming SDL's error, when any of
    // them cannot be made.
    static std::unique_ptr<MainView> initWithNibName(const Platform::Clock& clock, int scale);
    ~MainView();
    MainView(const MainView&) = delete;
    MainView& operator=(const MainView&) = delete;

    // Frames every 1/60 s from now on.
    void viewDidLoad();

    GLView* glView() const { return m_glView.get(); }
    SDL_Window* window() const { return m_window.get(); }
    int scale() const { return m_scale; }

private:
    struct WindowDeleter
    {
        void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    };

    explicit MainView(int scale) : m_scale(scale) {}

    int m_scale;
    // The view (and its context) goes before its window.
    std::unique_ptr<SDL_Window, WindowDeleter> m_window;
    std::unique_ptr<GLView> m_glView;
};
