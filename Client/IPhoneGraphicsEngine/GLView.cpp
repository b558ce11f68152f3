/*
 * Owns the GL context and the frame's target, draws the frames and passes touches to the engine.
 * initWithWindow has to succeed before a frame can be drawn, and initWithViewport supplies the
 * viewport, window, engine and scene. drawView takes the engine step, draws the 3D scene, lays the
 * 2D window and the fade over it, and ends in PresentFrame. The frame goes into the window's own
 * framebuffer where that can hold it, else into an OffscreenTarget.
 */
#include "IPhoneGraphicsEngine/GLView.h"

#include <climits>
#include <cstdio>
#include <optional>

#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/Window.h"
#include "IPhoneGraphicsEngine/GLStateTracker.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "IPhoneGraphicsEngine/OffscreenTarget.h"
#include "IPhoneGraphicsEngine/SceneState.h"
#include "IPhoneGraphicsEngine/WindowFramebuffer.h"
#include "Platform/EngineStep.h"

namespace {
constexpr int kPhaseBegan = 0;
constexpr int kPhaseMoved = 1;
constexpr int kPhaseEnded = 3;

// Whole seconds of the clock, held inside int so a long run cannot overflow.
int TimestampOf(double seconds)
{
    // Written as a negation so that NaN lands here too; converting NaN or an out-of-range double
    // to int is undefined.
    if (!(seconds > double(INT_MIN)))
        return INT_MIN;
    if (seconds >= double(INT_MAX))
        return INT_MAX;
    return static_cast<int>(seconds);
}

// The fade overlay: black with alpha 255 x level, truncated.
unsigned FadeColour(float level)
{
    // Level 0.5 gives 127.5, cut to 127, so the colour is 0x7F000000; levels above 1 stay at 255,
    // which keeps the shift within the alpha byte.
    const float alpha = std::fmin(255.0f * level, 255.0f);
    return static_cast<unsigned>(static_cast<int>(alpha)) << 24;
}
}  // namespace

void GLView::ContextDeleter::operator()(void* context) const { SDL_GL_DeleteContext(context); }

GLView::GLView() : m_clock(m_systemClock), m_timer(m_clock) {}

GLView::GLView(const Platform::Clock& clock) : m_clock(clock), m_timer(m_clock) {}

GLView::~GLView()
{
    stopAnimation();
    if (!m_context)
        return;
    // The framebuffer's names belong to this context.
    MakeCurrent();
    m_framebuffer.reset();
    // Detached from the window before deletion, so the context is no longer current when it is
    // destroyed.
    SDL_GL_MakeCurrent(m_window, nullptr);
    m_context.reset();
}

// The steps depend on each other: the entry points load only with the context current, and
// createFramebuffer needs them. A failure takes back what was made and leaves m_context empty,
// which the drawing methods treat as nothing to draw to.
bool GLView::initWithWindow(SDL_Window* sdlWindow)
{
    m_window = sdlWindow;
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
        std::fprintf(stderr, "Could not create the OpenGL ES 1.1 context: %s\n", SDL_GetError());
        return false;
    }
    m_context.reset(context);
    if (SDL_GL_MakeCurrent(sdlWindow, context) != 0) {
        std::fprintf(stderr, "Could not make the OpenGL ES 1.1 context current: %s\n", SDL_GetError());
        m_context.reset();
        return false;
    }
    // The frame timer paces the frames, not the display.
    SDL_GL_SetSwapInterval(0);
    if (!m_gl.Load()) {
        std::fprintf(stderr, "The OpenGL ES context has no framebuffer objects: %s\n", SDL_GetError());
        SDL_GL_MakeCurrent(sdlWindow, nullptr);
        m_context.reset();
        return false;
    }
    if (!createFramebuffer()) {
        std::fprintf(stderr, "Could not make the frame's framebuffer: %s\n", SDL_GetError());
        m_framebuffer.reset();
        SDL_GL_MakeCurrent(sdlWindow, nullptr);
        m_context.reset();
        return false;
    }
    setAnimationInterval(1.0 / 60);
    return true;
}

GLView& GLView::initWithViewport(IPhoneViewport* newViewport, CWindow* newWindow, CGameEngine* newEngine,
                                 CSceneNode* newScene)
{
    viewport = newViewport;
    window = newWindow;
    engine = newEngine;
    scene = newScene;
    // Gives the viewport its way back to this view.
    if (viewport)
        viewport->m_glView = this;
    return *this;
}

void GLView::MakeCurrent() const
{
    if (m_context)
        SDL_GL_MakeCurrent(m_window, m_context.get());
}

// The result of createFramebuffer is not needed here: if it fails, HasFrameTarget makes drawView
// return before any drawing.
void GLView::layoutSubviews()
{
    if (!m_context)
        return;
    MakeCurrent();
    destroyFramebuffer();
    createFramebuffer();
    drawView();
}

bool GLView::createFramebuffer()
{
    m_framebuffer.reset();
    // Checked anew at each rebuild, since a changed window may gain or lose the ability to hold
    // the frame.
    m_drawsIntoWindow = WindowFramebufferHoldsFrame(m_gl, kBoundsWidth, kBoundsHeight);
    if (m_drawsIntoWindow) {
        width = kBoundsWidth;
        height = kBoundsHeight;
        return true;
    }
    m_framebuffer = std::make_unique<OffscreenTarget>(m_gl, kBoundsWidth, kBoundsHeight);
    width = m_framebuffer->Width();
    height = m_framebuffer->Height();
    // An incomplete target stays in m_framebuffer, but HasFrameTarget does not accept it.
    if (!m_framebuffer->IsComplete()) {
        std::fprintf(stderr, "failed to make complete framebuffer object %x\n", m_framebuffer->Status());
        return false;
    }
    return true;
}

void GLView::destroyFramebuffer()
{
    m_framebuffer.reset();
    m_drawsIntoWindow = false;
}

bool GLView::HasFrameTarget() const
{
    return m_context && (m_drawsIntoWindow || (m_framebuffer && m_framebuffer->IsComplete()));
}

// Call it only when HasFrameTarget holds, as the offscreen branch uses m_framebuffer without a
// check. Framebuffer 0 is the window's own.
void GLView::BindFrameTarget() const
{
    if (m_drawsIntoWindow)
        m_gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    else
        m_framebuffer->Bind();
}

void GLView::startAnimation() { m_timer.Start(); }

void GLView::stopAnimation() { m_timer.Stop(); }

void GLView::setAnimationInterval(double seconds) { m_timer.SetInterval(seconds); }

void GLView::drawView()
{
    // Taken before the target check, so the engine is stepped even when there is nothing to draw
    // into.
    const float step = Platform::StepEngine(m_timer, g_pGameEngine);
    if (!HasFrameTarget())
        return;

    MakeCurrent();
    // Whatever ran since the last frame may have changed GL behind the
    // renderer's back.
    GLStateTracker::Current().Sync();
    BindFrameTarget();
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Saves whatever the model-view holds; it is not reset here.
    glPushMatrix();

    setupView3D();
    if (viewport && engine)
        viewport->m_camera = engine->m_camera;
    // Comes after setupView3D has put the projection and the camera into GL, and after the
    // viewport has received the engine's camera.
    if (viewport)
        viewport->UpdateMatrices();
    if (scene) {
        scene->Update(step);
        if (viewport) {
            // Drawn at once, ahead of the nodes queued below.
            if (viewport->m_skyNode)
                viewport->m_skyNode->Draw(viewport, true);
            viewport->ClearDrawList();
            {
                // The inner scope ends the depth pass once the nodes are queued, before the list
                // is drawn.
                IPhoneViewport::DepthPass depths(*viewport);
                scene->QueueNodes(viewport);
            }
            viewport->DrawDrawList();
        }
    }

    // The pop removes the camera and brings back the model-view saved at the start of the frame;
    // the push saves it again, so that 2D drawing cannot change it for the next frame.
    glPopMatrix();
    glPushMatrix();
    setupView2D();
    if (window)
        window->Update(step);
    {
        // Optional because the pass needs a viewport. It lasts until the end of this scope, so it
        // covers both the window and the fade and is over before the matrix is popped.
        std::optional<IPhoneViewport::SpritePass> sprites;
        if (viewport)
            sprites.emplace(*viewport);
        if (window)
            window->Draw(viewport);
        // Comes last, so the fade darkens the 2D window as well as the scene.
        if (viewport && viewport->m_fadeLevel > 0.0f)
            viewport->DrawRectangle(CRectangle(0, 0, kBoundsWidth, kBoundsHeight), FadeColour(viewport->m_fadeLevel),
                                    0.0f);
    }
    glPopMatrix();

    PresentFrame();
}

void GLView::setupView3D()
{
    glViewport(0, 0, width, height);
    LoadSceneProjection(float(kBoundsWidth) / float(kBoundsHeight));
    glViewport(0, 0, kBoundsWidth, kBoundsHeight);

    glMatrixMode(GL_MODELVIEW);
    // Given before the camera, so the light stays fixed relative to the eye.
    EnableSceneState();

    if (engine && engine->m_camera)
        engine->m_camera->Apply();
}

void GLView::setupView2D()
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is the height and top is 0, so one unit is one point of the bounds, with the origin
    // at the top left and y growing downward.
    glOrthof(0.0f, float(kBoundsWidth), float(kBoundsHeight), 0.0f, 0.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    GLStateTracker& gl = GLStateTracker::Current();
    // Switched through the tracker rather than by glDisable, so its copy stays true for the
    // drawing that follows.
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_LIGHTING);
    gl.Disable(GL_CULL_FACE);
}

void GLView::touchesBegan(const CPoint2D& location, int tapCount)
{
    const int timestamp = TimestampOf(m_clock.Now());
    std::printf("Touch: (%.2f,%.2f) %d %d %d\n", location.m_x, location.m_y, tapCount, timestamp, kPhaseBegan);
    PostTouch("TouchStart", location, tapCount, kPhaseBegan);
}

void GLView::touchesMoved(const CPoint2D& location, int tapCount)
{
    PostTouch("TouchMove", location, tapCount, kPhaseMoved);
}

void GLView::touchesEnded(const CPoint2D& location, int tapCount)
{
    PostTouch("TouchEnd", location, tapCount, kPhaseEnded);
}

// Shared end of the three touch handlers; without an engine the touch is dropped.
void GLView::PostTouch(const char* event, const CPoint2D& location, int tapCount, int phase)
{
    if (!engine)
        return;
    TouchInfo info;
    info.m_point = location;
    info.m_tapCount = tapCount;
    info.m_timestamp = TimestampOf(m_clock.Now());
    info.m_phase = phase;
    // info lives on this call's stack, so the pointer is valid only until PostTouch returns.
    engine->PostEvent(event, "", 0, 0, &info);
}
