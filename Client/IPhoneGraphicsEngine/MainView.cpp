/*
 * Opens the SDL window, builds the GL view on it and starts the view's animation.
 */
#include "IPhoneGraphicsEngine/MainView.h"

#include <cstdio>

MainView::~MainView()
{
    m_glView.reset();
    m_window.reset();
}

std::unique_ptr<MainView> MainView::initWithNibName(const Platform::Clock& clock, int scale)
{
    // The constructor is private, so make_unique could not call it. A scale below 1 counts as 1.
    std::unique_ptr<MainView> view(new MainView(scale < 1 ? 1 : scale));
    // SDL uses these attributes when it creates the window and the context, so they must be set
    // before either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    view->m_window.reset(SDL_CreateWindow("Flakwatch!", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          GLView::kBoundsWidth * view->m_scale,
                                          GLView::kBoundsHeight * view->m_scale, SDL_WINDOW_OPENGL));
    if (!view->m_window) {
        std::fprintf(stderr, "Could not open the window: %s\n", SDL_GetError());
        return nullptr;
    }
    view->m_glView = std::make_unique<GLView>(clock);
    // Returning here destroys the half-built view, which releases the GL view first and then the
    // window.
    if (!view->m_glView->initWithWindow(view->m_window.get()))
        return nullptr;
    return view;
}

void MainView::viewDidLoad()
{
    m_glView->setAnimationInterval(1.0 / 60);
    m_glView->startAnimation();
}
