// A window whose pbuffer is the frame's size takes the frame straight; a
// larger one gets it drawn offscreen and shown over it. Both give the same
// frame, read back and shown again alike.
#include <gtest/gtest.h>

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/TextureManager.h"
#include "GraphicsEngine/Window.h"
#include "IPhoneGraphicsEngine/GLExtensions.h"
#include "IPhoneGraphicsEngine/IPhoneBoxNode.h"
#include "IPhoneGraphicsEngine/IPhoneCamera.h"
#include "IPhoneGraphicsEngine/IPhoneQuadNode.h"
#include "IPhoneGraphicsEngine/IPhoneTexture.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "IPhoneGraphicsEngine/MainView.h"
#include "Platform/Clock.h"
#include "support/PngWriter.h"
#include "support/TestSupport.h"

namespace {

// Ignores the step and moves nothing, so that frames drawn one after another can be compared byte
// for byte.
class StillEngine : public CGameEngine
{
public:
    bool Update(float) override { return false; }
};

// A soft round puff: alpha falls from the middle to the rim.
test::Image Puff(int side, uint32_t rgb)
{
    test::Image image(side, side, 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Measures from the pixel's centre, scaled so that the image spans -0.5 to 0.5 on both
            // axes.
            const float dx = (float(x) + 0.5f) / float(side) - 0.5f, dy = (float(y) + 0.5f) / float(side) - 0.5f;
            // One in the middle, zero at half a side away; the corners lie further out and would
            // go negative without the clamp. With a side of 32, pixel (16, 16) is 0.022 off the
            // middle and gets alpha 243.
            const float a = std::max(0.0f, 1.0f - 2.0f * std::sqrt(dx * dx + dy * dy));
            // Image pixels keep alpha in the low byte, unlike the draw colours below, which have
            // it on top: 0xC0C0C0 with alpha 243 is stored as 0xC0C0C0F3.
            image.Set(x, y, rgb << 8 | uint32_t(a * 255.0f));
        }
    }
    return image;
}

// A band, turned sprites, a tinted panel and a fade over the scene.
class HudWindow : public CWindow
{
public:
    bool Draw(CViewport* vp) override
    {
        const CRectangle screen(0, 0, 320, 480);
        std::shared_ptr<CTexture> puff = g_textureManager.FindTexture("puffA.png");
        vp->DrawRectangle(CRectangle(0, 0, 320, 10), 0xFFFF0000, 0.0f);
        // Neighbouring sprites switch between the two blend modes, so both are compared on the two
        // paths.
        for (int i = 0; i < 6; ++i)
            vp->DrawSprite(CRectangle(10.0f + 50.0f * float(i), 380, 45, 45), screen, puff, 0.5f + 0.08f * float(i),
                           float(i * 20), i % 2 ? CViewport::kBlendAlpha : CViewport::kBlendOne, 0xFFFFE0C0u);
        vp->DrawRectangle(CRectangle(40, 300, 120, 50), 0x8020A0FF, 12.0f);
        return true;
    }
};

// Lit boxes and overlapping blended quads, some facing the eye.
std::shared_ptr<CSceneNode> BusyScene()
{
    auto root = std::make_shared<CSceneNode>();
    root->Init(CVector(0, 0, 0), CVector(10000, 10000, 10000));
    for (int i = 0; i < 4; ++i) {
        auto box = std::make_shared<IPhoneBoxNode>();
        box->Init(CVector(float(i * 25 - 40), 100.0f + float(i * 7), float(i * 9)), CVector(9, 7, 8));
        // Only the red byte moves, through 0x20, 0x55, 0x8A and 0xBF, without carrying into alpha.
        box->SetColor(0xFF2040FFu + unsigned(i) * 0x350000u);
        root->AddNode(box);
    }
    for (int i = 0; i < 30; ++i) {
        auto quad = std::make_shared<IPhoneQuadNode>();
        // The remainders and the quotient spread the quads over six columns, five heights and five
        // depths, so they overlap at differing distances.
        quad->Init(CVector(float(i % 6) * 13.0f - 35.0f, 90.0f + float(i % 5) * 6.0f, float(i / 6) * 11.0f - 20.0f),
                   CVector(1, 1, 1));
        quad->m_size = CVector(1, 5.0f + float(i % 4) * 3.0f, 5.0f + float(i % 3) * 4.0f);
        // Every fourth quad, starting with the first, keeps its own orientation; the others turn
        // to the eye.
        quad->m_billboard = i % 4 != 0;
        if (i % 5 != 2)
            quad->SetTexture(i % 3 ? "puffA.png" : "puffB.png");
        // Alpha climbs from 60 to 234 and so fits its byte. The amount taken off the colour stays
        // below 0x00FFFFFF, so the subtraction never borrows from alpha.
        quad->SetColor(uint32_t(60 + i * 6) << 24 | (0x00FFFFFFu - unsigned(i) * 0x071307u));
        root->AddNode(quad);
    }
    return root;
}

// What one run of DrawOnWindowAtScale saw. The defaults stand when no view could be made, and the
// size checks in the test then stop it before any pixel is indexed.
struct Drawn
{
    // Zero means the window's own framebuffer; another name means an offscreen one.
    GLint boundAfterFrame = -1;
    std::vector<uint8_t> frame;         // readFrame after the first frame
    std::vector<uint8_t> next;          // after a second frame
    std::vector<uint8_t> afterPresent;  // after present() showed it again
    std::vector<uint8_t> window;        // the window's own pixels then, from the top
    std::vector<uint8_t> redrawn;       // after a frame following the present
    int windowWidth = 0;
    int windowHeight = 0;
};

std::vector<uint8_t> Read(GLView& view)
{
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(view.readFrame(rgba));
    return rgba;
}

// The window's framebuffer, rows from the top, alpha as read.
std::vector<uint8_t> ReadWindow(const GLExtensions& gl, int width, int height)
{
    // Leaves the window's framebuffer bound, so the caller has to put the earlier binding back.
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> rgba(bottomUp.size());
    const size_t row = size_t(width) * 4;
    // GL hands rows over from the bottom: at height 960, row 0 of the result is row 959 of what
    // was read.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + std::ptrdiff_t(size_t(height - 1 - y) * row), row,
                    rgba.begin() + std::ptrdiff_t(size_t(y) * row));
    return rgba;
}

// Runs the same scene through a fresh window of the given scale and records each stage. Everything
// but the scale is equal between two calls, so a difference in the results comes from the path the
// frame took.
Drawn DrawOnWindowAtScale(int scale)
{
    // Not advanced anywhere in this function, so no time passes between the frames.
    Platform::ManualClock clock;
    std::unique_ptr<MainView> mainView = MainView::initWithNibName(clock, scale);
    if (!mainView)
        return {};
    GLView& view = *mainView->glView();
    StillEngine engine;
    test::ScopedGlobal<CGameEngine*> running{g_pGameEngine, &engine};
    engine.m_camera = std::make_shared<IPhoneCamera>();
    engine.m_camera->m_target = CVector(0, 100, 0);
    IPhoneViewport viewport;
    std::shared_ptr<CSceneNode> scene = BusyScene();
    HudWindow hud;
    // The view is given plain pointers to locals that are destroyed before it, which is why they
    // are taken away again at the end.
    view.initWithViewport(&viewport, &hud, &engine, scene.get());
    // A fade of 0.2 over the green clear colour leaves 255 * 0.8 = 204, the value the test expects
    // in the corner.
    viewport.m_fadeLevel = 0.2f;
    view.startAnimation();

    Drawn drawn;
    view.drawView();
    // Asked before anything is read back, so that it shows the binding drawView itself left.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &drawn.boundAfterFrame);
    drawn.frame = Read(view);
    view.drawView();
    drawn.next = Read(view);
    view.present();
    drawn.afterPresent = Read(view);
    SDL_GL_GetDrawableSize(mainView->window(), &drawn.windowWidth, &drawn.windowHeight);
    GLExtensions gl;
    EXPECT_TRUE(gl.Load());
    GLint bound = 0;
    // ReadWindow changes the binding; the view's own is kept here and restored before the next
    // frame.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    drawn.window = ReadWindow(gl, drawn.windowWidth, drawn.windowHeight);
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, GLuint(bound));
    view.drawView();
    drawn.redrawn = Read(view);
    view.initWithViewport(nullptr, nullptr, nullptr, nullptr);
    // The textures belong to this view's context.
    scene.reset();
    // Has to happen while mainView, and with it the context, is still alive; it goes when the
    // function returns.
    g_textureManager.Release();
    return drawn;
}

// Every channel but alpha within one of the other's.
size_t ChannelsApart(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int* largest)
{
    size_t apart = 0;
    *largest = 0;
    // Bytes past the end of the shorter buffer are not compared, so equal sizes are for the caller
    // to check.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (i % 4 == 3)
            continue;
        const int d = std::abs(int(a[i]) - int(b[i]));
        apart += d != 0;
        *largest = std::max(*largest, d);
    }
    return apart;
}

// Pixels other than the bottom right one, which shows the faded clear colour.
size_t Covered(const std::vector<uint8_t>& rgba)
{
    // Takes the last pixel as the background, so the buffer must hold at least one; the test
    // checks the frame sizes before it calls this.
    const size_t clear = rgba.size() - 4;
    size_t covered = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        covered += !std::equal(rgba.begin() + std::ptrdiff_t(i), rgba.begin() + std::ptrdiff_t(i + 3),
                               rgba.begin() + std::ptrdiff_t(clear));
    return covered;
}

}  // namespace

TEST(FrameTarget, StraightAndOffscreenFramesAreTheSameAndShowAgainAlike)
{
    if (std::string(SDL_GetCurrentVideoDriver()) != "offscreen")
        GTEST_SKIP() << "reads the window's buffer after a swap, which only a pbuffer keeps";
    // Each run makes a window and context of its own, so the pair that was current is remembered
    // here and made current again after both runs.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    test::FactoryGuard factory;
    g_factory.RegisterClass<CTexture, IPhoneTexture>("Texture");
    test::TempDataPath data;
    ASSERT_TRUE(data.WritePng("puffA.png", Puff(32, 0xC0C0C0)));
    ASSERT_TRUE(data.WritePng("puffB.png", Puff(16, 0x603010)));
    g_textureManager.Release();

    const Drawn straight = DrawOnWindowAtScale(1);
    const Drawn offscreen = DrawOnWindowAtScale(2);
    SDL_GL_MakeCurrent(window, context);
    // Also catches a run without a view, whose frame is empty, before the checks below index into
    // it.
    ASSERT_EQ(straight.frame.size(), 320u * 480u * 4u);
    ASSERT_EQ(offscreen.frame.size(), straight.frame.size());

    EXPECT_EQ(straight.boundAfterFrame, 0) << "a pbuffer of the frame's size takes it straight";
    EXPECT_NE(offscreen.boundAfterFrame, 0) << "a larger window gets it drawn offscreen";

    for (const Drawn* drawn : {&straight, &offscreen}) {
        EXPECT_EQ(drawn->next, drawn->frame) << "the next frame is the same";
        EXPECT_EQ(drawn->afterPresent, drawn->frame) << "present changes no pixel of the frame";
        EXPECT_EQ(drawn->redrawn, drawn->frame) << "nor the frame after it";
    }
    // The scene covers part of the faded green screen, the same part on both.
    EXPECT_EQ(straight.frame[straight.frame.size() - 3], 204) << "the corner shows the faded clear colour";
    // Out of 153600 pixels. Two frames with nothing drawn in them would agree just as well, so
    // this shows there is something to compare.
    EXPECT_GT(Covered(straight.frame), 20000u);
    EXPECT_EQ(Covered(straight.frame), Covered(offscreen.frame));
    int largest = 0;
    const size_t apart = ChannelsApart(straight.frame, offscreen.frame, &largest);
    // Allows one step of rounding between the two render targets.
    EXPECT_LE(largest, 1) << apart << " channels differ";

    // Each window shows the frame: as it is, or every pixel doubled.
    ASSERT_EQ(straight.windowWidth, 320);
    ASSERT_EQ(offscreen.windowWidth, 640);
    ASSERT_EQ(offscreen.windowHeight, 960);
    int shownApart = 0;
    // No tolerance here: showing a frame at its own size is a plain copy.
    EXPECT_EQ(ChannelsApart(straight.window, straight.frame, &shownApart), 0u);
    // Window pixel (x, y) must equal frame pixel (x / 2, y / 2), so (639, 959) shows (319, 479).
    // Exact equality rules out smoothing between neighbours; alpha is left out.
    size_t wrong = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 640; ++x)
            for (int c = 0; c < 3; ++c)
                wrong += offscreen.window[(size_t(y) * 640 + size_t(x)) * 4 + size_t(c)] !=
                         offscreen.frame[(size_t(y / 2) * 320 + size_t(x / 2)) * 4 + size_t(c)];
    EXPECT_EQ(wrong, 0u);
}
