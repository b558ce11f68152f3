#pragma once
#include <GLES/gl.h>
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "IPhoneGraphicsEngine/GLExtensions.h"
#include "Platform/Clock.h"
#include "Platform/FrameTimer.h"

class CGameEngine;
class CPoint2D;
class CSceneNode;
class CWindow;
class IPhoneViewport;
class OffscreenTarget;

// The view that owns the GL surface, runs the frame timer and turns touches
// into engine events. A frame is drawn into a 320 x 480 colour texture with
// a 16-bit depth buffer, then shown over the whole window; where the
// window's own framebuffer is a pbuffer of that size and format, which a
// swap leaves as it is, the frame is drawn straight into it instead and
// needs no copy. Its framebuffer is width x height pixels; the renderer
// clips its whole-view sprites to that.
class GLView
{
public:
    // A view without a surface: touches and the timer work, frames only
    // step the engine. The default one runs on the system clock.
    GLView();
    explicit GLView(const Platform::Clock& clock);
    ~GLView();
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    // The OpenGL ES 1.1 context on the window (its attributes already set)
    // and the framebuffer; interval 1/60. False, with a message naming
    // SDL's error, when the context or the framebuffer cannot be made.
    bool initWithWindow(SDL_Window* sdlWindow);
    // Plain pointers, not owned; the viewport learns its view.
    GLView& initWithViewport(IPhoneViewport* viewport, CWindow* window, CGameEngine* engine, CSceneNode* scene);

    // Rebuilds the framebuffer and draws a frame at once.
    void layoutSubviews();
    bool createFramebuffer();
    void destroyFramebuffer();

    void startAnimation();
    void stopAnimation();
    double animationInterval() const { return m_timer.Interval(); }
    // Takes effect at once: a running timer restarts.
    void setAnimationInterval(double seconds);
    Platform::FrameTimer& animationTimer() { return m_timer; }

    // One frame: the engine's step, the 3D pass, the 2D pass, the fade,
    // the present.
    void drawView();
    void setupView3D();
    void setupView2D();
    // Shows the last frame over the window again and swaps; the frame's
    // framebuffer, viewport, matrices and texture environment are put back.
    void present();
    // The last frame, RGBA rows from the top, alpha forced to 255; false
    // without a surface.
    bool readFrame(std::vector<uint8_t>& rgba);

    // Locations in view points; posted on the engine once it is set.
    void touchesBegan(const CPoint2D& location, int tapCount);
    void touchesMoved(const CPoint2D& location, int tapCount);
    void touchesEnded(const CPoint2D& location, int tapCount);

    bool hasSurface() const { return m_context != nullptr; }

    // The view's bounds in points, at any window scale.
    static constexpr int kBoundsWidth = 320;
    static constexpr int kBoundsHeight = 480;

    GLint width = kBoundsWidth;
    GLint height = kBoundsHeight;
    IPhoneViewport* viewport = nullptr;
    CWindow* window = nullptr;
    CGameEngine* engine = nullptr;
    CSceneNode* scene = nullptr;

private:
    struct ContextDeleter
    {
        void operator()(void* context) const;
    };

    void PresentFrame();
    // The framebuffer the frame is drawn into and read from, if there is one.
    bool HasFrameTarget() const;
    void BindFrameTarget() const;
    void PostTouch(const char* event, const CPoint2D& location, int tapCount, int phase);
    void MakeCurrent() const;

    Platform::SystemClock m_systemClock;
    const Platform::Clock& m_clock;
    Platform::FrameTimer m_timer;
    SDL_Window* m_window = nullptr;
    std::unique_ptr<void, ContextDeleter> m_context;
    GLExtensions m_gl;
    std::unique_ptr<OffscreenTarget> m_framebuffer;
    bool m_drawsIntoWindow = false;
};
