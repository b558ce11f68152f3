/*
 * Drives one real GL view through whole frames and checks the pixels, the GL state and the engine
 * steps that come out. An environment makes the window and context once and lends them out through
 * g_mainView; a fixture attaches a recording engine, and the tests add a viewport, window or
 * scene, advance the clock, draw and read back. Because view, context and clock are shared, the
 * fixture resets matrix, arrays and attachments before each of its tests and detaches everything
 * afterwards. A new test that changes further GL state should restore it itself.
 */
#include <gtest/gtest.h>

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <SDL.h>

#include <array>
#include <memory>
#include <vector>

#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/Window.h"
#include "IPhoneGraphicsEngine/GLStateTracker.h"
#include "IPhoneGraphicsEngine/IPhoneBoxNode.h"
#include "IPhoneGraphicsEngine/IPhoneCamera.h"
#include "IPhoneGraphicsEngine/IPhoneQuadNode.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "IPhoneGraphicsEngine/MainView.h"
#include "Platform/Clock.h"
#include "support/GLCallCounter.h"
#include "support/TestSupport.h"

namespace {

// Shared by all tests and never set back, so tests reckon with differences or with Now(), not with
// absolute times.
Platform::ManualClock g_clock;
// Borrowed from the environment: null until its SetUp succeeds and again after TearDown.
MainView* g_mainView = nullptr;

// One window, context and GL view for the whole binary, made as the game makes them.
class ViewEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // Video comes first, then the GL library, then the window that needs both. A failed assert
        // leaves g_mainView null, which the fixture checks.
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
        m_view = MainView::initWithNibName(g_clock, 1);
        ASSERT_TRUE(m_view);
        g_mainView = m_view.get();
    }
    void TearDown() override
    {
        // The reverse of SetUp: first the borrowed pointer, then the view with its window and
        // context, and SDL last, since they depend on it.
        g_mainView = nullptr;
        m_view.reset();
        SDL_Quit();
    }

private:
    std::unique_ptr<MainView> m_view;
};

// Registered during static initialisation, so it is known before the tests run. GoogleTest takes
// ownership and deletes it; the variable exists just to make the call happen.
[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new ViewEnvironment);

// Keeps every step it is given, so a test can check both how many frames ran and how long each one
// was.
class RecordingEngine : public CGameEngine
{
public:
    bool Update(float dt) override
    {
        steps.push_back(dt);
        return false;
    }
    std::vector<float> steps;
};

// Paints a red band over the top rows of the screen.
class BandWindow : public CWindow
{
public:
    bool Update(float dt) override
    {
        updates.push_back(dt);
        return true;
    }
    bool Draw(CViewport* vp) override
    {
        vp->DrawRectangle(CRectangle(0, 0, 320, 10), 0xFFFF0000, 0.0f);
        return true;
    }
    std::vector<float> updates;
};

struct Pixel
{
    int r, g, b, a;
};

Pixel At(const std::vector<uint8_t>& rgba, int x, int yFromTop)
{
    // Four bytes a pixel, 320 pixels a row: (5, 479) starts at byte 613140. The coordinates are
    // not checked against the buffer.
    const size_t i = (static_cast<size_t>(yFromTop) * 320 + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

class GLViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(g_mainView, nullptr);
        view = g_mainView->glView();
        // A clean model-view and no leftovers from the previous test.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY})
            glDisableClientState(array);
        // Attaches the engine alone; tests that need a viewport, window or scene call this again
        // with their own.
        view->initWithViewport(nullptr, nullptr, &engine, nullptr);
        // Sets the moment from which the first frame's step is counted, so time advanced by
        // earlier tests stays out of it.
        view->startAnimation();
    }
    // The view outlives each test, so it must not keep a pointer to the fixture's engine or to a
    // test's locals.
    void TearDown() override { view->initWithViewport(nullptr, nullptr, nullptr, nullptr); }

    std::vector<uint8_t> Frame()
    {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(view->readFrame(rgba));
        EXPECT_EQ(rgba.size(), 320u * 480u * 4u);
        return rgba;
    }

    GLView* view = nullptr;
    RecordingEngine engine;
    // Declared after engine so that it is destroyed first, while the engine it refers to still
    // exists.
    test::ScopedGlobal<CGameEngine*> running{g_pGameEngine, &engine};
};

}  // namespace

TEST_F(GLViewTest, NullSceneAndWindowClearToOpaqueGreen)
{
    view->drawView();
    // The frame's own alpha, not the forced one of the read-back.
    std::vector<uint8_t> raw(320 * 480 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads from whatever framebuffer drawView left bound, so nothing may rebind between the two.
    glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // Counts bad pixels so that a wrong clear gives one failure instead of 153600.
    size_t wrong = 0;
    for (size_t i = 0; i < raw.size(); i += 4)
        wrong += !(raw[i] == 0 && raw[i + 1] == 255 && raw[i + 2] == 0 && raw[i + 3] == 255);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(view->width, 320);
    EXPECT_EQ(view->height, 480);
}

TEST_F(GLViewTest, FadeDrawsBlackWithTheLevelAsAlpha)
{
    IPhoneViewport viewport;
    view->initWithViewport(&viewport, nullptr, &engine, nullptr);
    EXPECT_EQ(viewport.m_glView, view);
    struct Row
    {
        float level;
        int green;
    } rows[] = {{0.5f, 128}, {0.0f, 255}, {1.0f, 0}};
    // Black at the level's alpha leaves 255 * (1 - level) of the green: 127.5 at 0.5, hence the
    // tolerance of one. Level 0 comes after 0.5, so a fade that lingered from the frame before
    // would show.
    for (const Row& row : rows) {
        viewport.m_fadeLevel = row.level;
        view->drawView();
        const std::vector<uint8_t> rgba = Frame();
        for (auto [x, y] : {std::pair{0, 0}, {319, 479}, {160, 240}}) {
            const Pixel p = At(rgba, x, y);
            EXPECT_EQ(p.r, 0) << row.level;
            EXPECT_NEAR(p.g, row.green, 1) << row.level;
            EXPECT_EQ(p.b, 0) << row.level;
        }
    }
}

TEST_F(GLViewTest, NestedNodesLeaveBothStacksAtOneAndTheIdentity)
{
    IPhoneViewport viewport;
    auto scene = std::make_shared<CSceneNode>();
    scene->Init(CVector(0, 0, 0), CVector(10000, 10000, 10000));
    auto outer = std::make_shared<IPhoneBoxNode>();
    // Lies on the line from the origin through the camera's target, which puts it over the middle
    // of the screen.
    outer->Init(CVector(0, -100, 0), CVector(20, 20, 20));
    outer->SetColor(0xFFFF0000);
    auto inner = std::make_shared<IPhoneBoxNode>();
    inner->Init(CVector(30, 0, 0), CVector(5, 5, 5));
    scene->AddNode(outer);
    // A child inside a child of the scene, so that the matrix pushes really nest.
    outer->AddNode(inner);
    engine.m_camera = std::make_shared<IPhoneCamera>();
    engine.m_camera->m_target = CVector(0, -1, 0);

    view->initWithViewport(&viewport, nullptr, &engine, scene.get());
    view->drawView();
    // The second frame would add to any push the first one left unmatched.
    view->drawView();

    GLint modelDepth = 0;
    GLint projectionDepth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelDepth);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
    // One is the depth of an untouched stack, since GL counts the current matrix.
    EXPECT_EQ(modelDepth, 1);
    EXPECT_EQ(projectionDepth, 1);
    std::array<GLfloat, 16> modelView{};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.data());
    // Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix, so this is an exact identity.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(modelView[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    EXPECT_EQ(viewport.m_camera, engine.m_camera) << "the view hands the engine's camera over";

    const std::vector<uint8_t> rgba = Frame();
    // The exact colour depends on lighting, so the test asks just that the green is mostly gone
    // here and untouched in the corner.
    EXPECT_LT(At(rgba, 160, 240).g, 100) << "the box covers the middle";
    EXPECT_EQ(At(rgba, 0, 0).g, 255);
}

TEST_F(GLViewTest, WindowPassDrawsInScreenPointsAndReadBackRunsTopDown)
{
    IPhoneViewport viewport;
    auto window = std::make_shared<BandWindow>();
    view->initWithViewport(&viewport, window.get(), &engine, nullptr);
    // A quarter is exact in binary, so the step can be compared with == below.
    g_clock.Advance(0.25);
    view->drawView();
    EXPECT_EQ(window->updates, std::vector<float>{0.25f});
    const std::vector<uint8_t> rgba = Frame();
    const Pixel top = At(rgba, 5, 0);
    const Pixel bottom = At(rgba, 5, 479);
    EXPECT_EQ(top.r, 255);
    EXPECT_EQ(top.g, 0);
    EXPECT_EQ(top.a, 255);
    EXPECT_EQ(bottom.r, 0);
    EXPECT_EQ(bottom.g, 255);
    EXPECT_EQ(At(rgba, 5, 10).g, 255) << "the band is ten rows high";
}

TEST_F(GLViewTest, StepIsTheTimeSinceTheLastFrameTimesTheScale)
{
    g_clock.Advance(0.5);
    view->drawView();
    // Set between the frames, so it affects the second alone: 0.1 * 0.5 = 0.05.
    engine.m_timeScale = 0.5f;
    g_clock.Advance(0.1);
    view->drawView();
    ASSERT_EQ(engine.steps.size(), 2u);
    EXPECT_FLOAT_EQ(engine.steps[0], 0.5f) << "counted from startAnimation";
    EXPECT_FLOAT_EQ(engine.steps[1], 0.05f);
}

TEST_F(GLViewTest, LayoutRebuildsTheFramebufferAndDraws)
{
    view->layoutSubviews();
    // layoutSubviews draws by itself: the test has not called drawView, yet the engine was stepped
    // once.
    EXPECT_EQ(engine.steps.size(), 1u);
    const Pixel p = At(Frame(), 100, 100);
    EXPECT_EQ(p.g, 255);
    EXPECT_EQ(view->width, 320);
}

namespace {
// What the next frame, touches and uploads rely on between frames.
struct Snapshot
{
    // Values are stored in a fixed order of queries, so two snapshots compare place by place, and
    // a failure's index tells which state moved.
    std::vector<GLint> ints;
    std::vector<GLfloat> floats;

    static Snapshot Take()
    {
        Snapshot s;
        const GLenum intQueries[] = {GL_MATRIX_MODE,          GL_MODELVIEW_STACK_DEPTH, GL_PROJECTION_STACK_DEPTH,
                                     GL_TEXTURE_STACK_DEPTH,  GL_ACTIVE_TEXTURE,        GL_CLIENT_ACTIVE_TEXTURE,
                                     GL_ARRAY_BUFFER_BINDING, GL_FRAMEBUFFER_BINDING_OES, GL_SHADE_MODEL};
        for (GLenum q : intQueries) {
            // A query GL rejects leaves the variable alone, so -1 is stored rather than an
            // undefined value.
            GLint v = -1;
            glGetIntegerv(q, &v);
            s.ints.push_back(v);
        }
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        s.ints.insert(s.ints.end(), viewport, viewport + 4);
        GLint env = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
        s.ints.push_back(env);

        for (GLenum q : {GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX, GL_TEXTURE_MATRIX}) {
            GLfloat m[16];
            glGetFloatv(q, m);
            // Sixteen values for each of the three matrices, followed by the four of the current
            // colour.
            s.floats.insert(s.floats.end(), m, m + 16);
        }
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        s.floats.insert(s.floats.end(), colour, colour + 4);

        return s;
    }
};
}  // namespace

TEST_F(GLViewTest, PresentPutsBackWhatTheNextFrameReliesOn)
{
    IPhoneViewport viewport;
    view->initWithViewport(&viewport, nullptr, &engine, nullptr);
    view->drawView();

    // Between frames: a matrix mode, matrices and a viewport of someone's.
    glViewport(3, 4, 50, 60);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1, 2, 3);
    glMatrixMode(GL_PROJECTION);
    // Raises the projection stack to depth two, so a present that resets the stack rather than
    // restoring it is noticed. The mode also stays on projection, which has to survive too.
    glPushMatrix();
    glScalef(2, 2, 2);

    const Snapshot before = Snapshot::Take();
    view->present();
    const Snapshot after = Snapshot::Take();
    EXPECT_EQ(before.ints, after.ints);
    EXPECT_EQ(before.floats, after.floats);
    // Catches calls GL refused during present, which need not show in the snapshots.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Works on the projection stack, as the mode is still the one set above. It must come before
    // the switch to model-view, or the push would stay for later tests.
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

TEST_F(GLViewTest, TheTrackerKnowsWhatPresentLeftOn)
{
    IPhoneViewport viewport;
    view->initWithViewport(&viewport, nullptr, &engine, nullptr);
    view->drawView();
    view->present();
    // Each switch through the tracker must reach GL: a tracker that believed
    // a state already set would skip the call.
    GLStateTracker& gl = GLStateTracker::Current();
    for (GLenum cap : {GL_TEXTURE_2D, GL_BLEND, GL_DEPTH_TEST, GL_LIGHTING, GL_CULL_FACE}) {
        // If the tracker wrongly held the state to be on, it would skip the first call and
        // glIsEnabled would still say off. The two further switches show that it keeps following.
        for (bool on : {true, false, true}) {
            gl.Set(cap, on);
            EXPECT_EQ(bool(glIsEnabled(cap)), on) << std::hex << cap;
        }
    }
    for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY}) {
        for (bool on : {true, false}) {
            // Ends on false, so no client array stays enabled.
            gl.SetArray(array, on);
            EXPECT_EQ(bool(glIsEnabled(array)), on) << std::hex << array;
        }
    }
    // Were the tracker to think zero already bound while present left a texture, the query below
    // would return that texture.
    gl.BindTexture(0);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
}

TEST_F(GLViewTest, FramesMakeNoRedundantBindOrSwitchAndAnExposeChangesNoPixel)
{
    IPhoneViewport viewport;
    auto scene = std::make_shared<CSceneNode>();
    scene->Init(CVector(0, 0, 0), CVector(10000, 10000, 10000));
    for (int i = 0; i < 3; ++i) {
        auto box = std::make_shared<IPhoneBoxNode>();
        box->Init(CVector(float(i * 30 - 30), 100, 0), CVector(8, 8, 8));
        // The three boxes differ in their red byte alone: 0x20, 0x50 and 0x80.
        box->SetColor(0xFF2040FFu + unsigned(i) * 0x300000u);
        scene->AddNode(box);
    }
    // A blended quad turns the colour array on and off in every frame.
    auto quad = std::make_shared<IPhoneQuadNode>();
    quad->Init(CVector(0, 100, 10), CVector(1, 1, 1));
    quad->m_size = CVector(1, 12, 12);
    quad->m_billboard = true;
    quad->SetColor(0x80FFFFFFu);
    scene->AddNode(quad);
    auto window = std::make_shared<BandWindow>();
    engine.m_camera = std::make_shared<IPhoneCamera>();
    engine.m_camera->m_target = CVector(0, 100, 0);
    view->initWithViewport(&viewport, window.get(), &engine, scene.get());
    viewport.m_fadeLevel = 0.25f;

    // Drawn before counting starts, so the counted frame begins from the state a frame leaves
    // behind, as it does in a running game.
    view->drawView();
    const std::vector<uint8_t> first = Frame();
    std::vector<uint8_t> second;
    {
        test::GLCallCounter calls;
        view->drawView();
        // Inside the counted block on purpose: the calls the read-back makes are held to the same
        // rule.
        second = Frame();
        // Shows that the counter saw real traffic; without calls, the zeros below would prove
        // nothing.
        EXPECT_GT(calls.made.enables, 5u);
        EXPECT_GT(calls.made.arrays, 0u);
        EXPECT_EQ(calls.redundant.binds, 0u) << "of " << calls.made.binds;
        EXPECT_EQ(calls.redundant.enables, 0u) << "of " << calls.made.enables;
        EXPECT_EQ(calls.redundant.arrays, 0u) << "of " << calls.made.arrays;
        EXPECT_EQ(calls.redundant.blends, 0u) << "of " << calls.made.blends;
    }
    EXPECT_EQ(first, second);
    // Red under a fade of 0.25 is 255 * 0.75, about 191, so the fade lies over the window's
    // drawing too.
    EXPECT_NEAR(At(second, 5, 0).r, 191, 1) << "the band under the fade";

    view->present();  // the window was exposed
    view->drawView();
    EXPECT_EQ(Frame(), first);
}

TEST_F(GLViewTest, IntervalChangesRestartTheRunningTimer)
{
    // The timer already runs from SetUp. The new deadline has to count from now with the new
    // interval, not from the old schedule.
    view->setAnimationInterval(0.2);
    EXPECT_EQ(view->animationInterval(), 0.2);
    EXPECT_DOUBLE_EQ(view->animationTimer().Deadline(), g_clock.Now() + 0.2);
    view->setAnimationInterval(1.0 / 60);
    EXPECT_EQ(view->animationInterval(), 1.0 / 60);
    view->stopAnimation();
    EXPECT_FALSE(view->animationTimer().IsRunning());
}

TEST(GLViewSurface, AWindowWithoutGLGivesAMessageAndNoSurface)
{
    ASSERT_NE(g_mainView, nullptr);
    // Created without SDL's OpenGL flag, so making a context for it has to fail.
    SDL_Window* plain = SDL_CreateWindow("plain", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
    ASSERT_NE(plain, nullptr) << SDL_GetError();
    {
        // The inner block ends the view's life before its window is destroyed.
        GLView view(g_clock);
        // Wraps just the one call, so the captured text is what initWithWindow printed.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(view.initWithWindow(plain));
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find("Could not create the OpenGL ES 1.1 context: "), std::string::npos) << message;
        // The prefix with just a line break would have exactly this size, so anything longer
        // carries a reason.
        EXPECT_GT(message.size(), std::string("Could not create the OpenGL ES 1.1 context: \n").size())
            << "names SDL's error";
        EXPECT_FALSE(view.hasSurface());
        std::vector<uint8_t> rgba;
        EXPECT_FALSE(view.readFrame(rgba));
        RecordingEngine engine;
        test::ScopedGlobal<CGameEngine*> running(g_pGameEngine, &engine);
        view.drawView();
        view.present();
        // One step for two calls: drawView still advances the game, while present does nothing to
        // the engine.
        EXPECT_EQ(engine.steps.size(), 1u) << "without a surface a frame only steps the engine";
    }
    SDL_DestroyWindow(plain);
    // The game's view draws on as before.
    std::vector<uint8_t> rgba;
    // The failed view must not have cost the shared one its context; a frame that still reads back
    // shows that.
    g_mainView->glView()->drawView();
    EXPECT_TRUE(g_mainView->glView()->readFrame(rgba));
}
