/*
 * Runs one hidden GLES context for the whole test process and gives tests known GL state and pixel
 * reads. UseGL() registers the environment, and googletest then calls its SetUp before the first
 * test and its TearDown after the last. Setup2D and Setup3D share one reset, then add their own
 * matrices and states. They change GL directly, so the renderer's state tracker is synced
 * afterwards to keep its picture true.
 */
#include "support/GLFixture.h"

#include <SDL.h>
#include <GLES/gl.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>

#include "GraphicsEngine/Camera.h"
#include "IPhoneGraphicsEngine/GLExtensions.h"
#include "IPhoneGraphicsEngine/GLStateTracker.h"
#include "IPhoneGraphicsEngine/OffscreenTarget.h"
#include "IPhoneGraphicsEngine/SceneState.h"

namespace test {

namespace {
class GLEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Keeps the driver loaded after the last window goes, so its
        // allocations stay reachable for the leak checker.
        ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
        // The attributes apply to windows and contexts created later, so they must be set before
        // both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        m_window = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kScreenWidth,
                                    kScreenHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        m_context = SDL_GL_CreateContext(m_window);
        ASSERT_NE(m_context, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_GL_MakeCurrent(m_window, m_context), 0) << SDL_GetError();
        // Function loading needs the current context from the step above, and the offscreen target
        // needs the loaded functions.
        ASSERT_TRUE(m_extensions.Load()) << "no OES framebuffer functions";
        m_target = std::make_unique<OffscreenTarget>(m_extensions, kScreenWidth, kScreenHeight);
        ASSERT_TRUE(m_target->IsComplete()) << "framebuffer status " << std::hex << m_target->Status();
        m_target->Bind();
    }

    void TearDown() override
    {
        // The target goes first, while its context still exists to free GL objects. The checks
        // below cover a SetUp that stopped at a failed ASSERT before making the context or the
        // window.
        m_target.reset();
        if (m_context)
            SDL_GL_DeleteContext(m_context);
        if (m_window)
            SDL_DestroyWindow(m_window);
        m_context = nullptr;
        m_window = nullptr;
        SDL_Quit();
    }

    GLExtensions m_extensions;
    std::unique_ptr<OffscreenTarget> m_target;

private:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
};

GLEnvironment* g_environment = nullptr;

// Splits 0xAARRGGBB into floats: 0xFF804000 gives red 128/255, green 64/255, blue 0 and alpha 1.
// The extra bits let the 3D set-up clear depth in the same call.
void Clear(uint32_t colour, GLbitfield extra)
{
    glClearColor(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f,
                 (colour >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | extra);
}

void ResetCommonState()
{
    Target().Bind();
    glViewport(0, 0, kScreenWidth, kScreenHeight);
    for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY})
        glDisableClientState(array);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glColor4f(1, 1, 1, 1);
    glBlendFunc(GL_ONE, GL_ZERO);
    // States no set-up names but a test may have left on.
    for (GLenum cap : {GL_COLOR_MATERIAL, GL_ALPHA_TEST, GL_FOG, GL_SCISSOR_TEST})
        glDisable(cap);
    // The renderer's tracker learns what was changed behind it.
    GLStateTracker::Current().Sync();
}
}  // namespace

std::ostream& operator<<(std::ostream& out, const Rgba& p)
{
    return out << "(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}

// Alpha is not compared. The bytes widen to int before the subtraction, so a pixel below the
// wanted value gives a proper negative difference.
bool Near(const Rgba& p, int r, int g, int b, int tolerance)
{
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

// Must run before RUN_ALL_TESTS, which a static initialiser ensures. Several test files may call
// it; the pointer keeps the registration to one. Googletest owns the environment and deletes it.
bool UseGL()
{
    if (!g_environment)
        g_environment = static_cast<GLEnvironment*>(testing::AddGlobalTestEnvironment(new GLEnvironment));
    return true;
}

const GLExtensions& Extensions() { return g_environment->m_extensions; }

// Valid only between the environment's SetUp and TearDown; the pointer is not checked.
OffscreenTarget& Target() { return *g_environment->m_target; }

void Setup2D(uint32_t clearColour)
{
    ResetCommonState();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is 480 and top is 0, which turns GL's y axis over so that y grows downwards as on the
    // screen.
    glOrthof(0, kScreenWidth, kScreenHeight, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (GLenum cap : {GL_DEPTH_TEST, GL_LIGHTING, GL_CULL_FACE, GL_BLEND, GL_TEXTURE_2D, GL_NORMALIZE})
        glDisable(cap);
    // The reset has synced once already, but the glDisable calls above came after that and went
    // past the tracker.
    GLStateTracker::Current().Sync();
    Clear(clearColour, 0);
    DrainGLErrors();
}

void Setup3D(CCamera* camera, uint32_t clearColour)
{
    ResetCommonState();
    glDisable(GL_TEXTURE_2D);
    GLStateTracker::Current().Sync();
    Clear(clearColour, GL_DEPTH_BUFFER_BIT);
    LoadSceneProjection(float(kScreenWidth) / float(kScreenHeight));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    EnableSceneState();
    // Comes after the identity load, which would otherwise wipe out what the camera puts in the
    // model-view matrix.
    if (camera)
        camera->Apply();
    DrainGLErrors();
}

Rgba ReadPixel(int x, int yScreen) { return ReadRect(x, yScreen, 1, 1).front(); }

std::vector<Rgba> ReadRect(int x, int yScreen, int w, int h)
{
    std::vector<Rgba> bottomUp(static_cast<size_t>(w) * h);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom. For yScreen 10 and h 4 the read starts at 480 - 10 - 4 =
    // 466, which is screen row 13, so the rows are turned over below. The rectangle is not clipped
    // and should lie inside the target.
    glReadPixels(x, kScreenHeight - yScreen - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<Rgba> topDown(bottomUp.size());
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            topDown[static_cast<size_t>(row) * w + col] = bottomUp[static_cast<size_t>(h - 1 - row) * w + col];
    return topDown;
}

unsigned DrainGLErrors()
{
    GLenum first = glGetError();
    if (first == GL_NO_ERROR)
        return first;
    // Bounded, so a context that reports an error on every call cannot hang the tests.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    return first;
}

}  // namespace test
