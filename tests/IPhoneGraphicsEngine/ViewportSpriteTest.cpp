/*
 * Draws sprites, text textures and rectangles through the viewport and reads pixels back to check
 * place, clipping, texture part, turning and blending. Each test loads a small image with easily
 * told colours, draws it on the 320 x 480 screen with y running down, and samples points inside
 * the shape and just outside it. Colours come in two orders: images use 0xRRGGBBAA, while tints,
 * rectangles and backgrounds use 0xAARRGGBB. The texture is loaded premultiplied, which is why the
 * blend mode matters to the expected values.
 */
#include <GLES/gl.h>

#include "IPhoneGraphicsEngine/GLView.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "TextureTestHelpers.h"
#include "support/GLFixture.h"

namespace {
// Asks for GL while globals are initialised, ahead of every test in this file.
const bool gl = test::UseGL();

using test::Image;
using test::Near;
using test::PngLayout;
using test::ReadPixel;

class ViewportSpriteTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        test::GLTest::SetUp();
        // The viewport reads the view through this pointer when it draws, so a test may still
        // change the view's size afterwards.
        m_viewport.m_glView = &m_view;
    }

    // The counter gives each texture of a test its own file, t0.png, t1.png and so on, so a later
    // image never replaces an earlier one.
    std::shared_ptr<IPhoneTexture> Texture(const Image& image, PngLayout layout = PngLayout::Rgba)
    {
        return test::LoadTexture(m_data, "t" + std::to_string(m_count++) + ".png", image, layout);
    }

    // Fits only GL values made of a single integer, since there is room for just one.
    static GLint Get(GLenum what)
    {
        GLint value = 0;
        glGetIntegerv(what, &value);
        return value;
    }

    test::TempDataPath m_data;
    GLView m_view;
    IPhoneViewport m_viewport;
    int m_count = 0;
};

// The rectangle covers 10 to 74 on both axes, with the quadrants meeting at 42. The points at 11
// and 72 show that it is filled to its edges, and those at 8 and 76 that nothing spills over. The
// source factor must be GL_ONE, because the texture's colours already contain their alpha.
TEST_F(ViewportSpriteTest, PlainFormFillsTheRectangleUprightWithPremultipliedBlending)
{
    auto texture = Texture(test::Quadrants(64, 64));
    m_viewport.DrawSprite(CRectangle(10, 10, 64, 64), texture);
    EXPECT_TRUE(Near(ReadPixel(26, 26), 255, 0, 0)) << ReadPixel(26, 26);
    EXPECT_TRUE(Near(ReadPixel(58, 26), 0, 255, 0)) << ReadPixel(58, 26);
    EXPECT_TRUE(Near(ReadPixel(26, 58), 0, 0, 255)) << ReadPixel(26, 58);
    EXPECT_TRUE(Near(ReadPixel(58, 58), 255, 255, 255)) << ReadPixel(58, 58);
    EXPECT_TRUE(Near(ReadPixel(11, 11), 255, 0, 0));
    EXPECT_TRUE(Near(ReadPixel(72, 72), 255, 255, 255));
    for (auto [x, y] : {std::pair{8, 40}, {76, 40}, {40, 8}, {40, 76}})
        EXPECT_TRUE(Near(ReadPixel(x, y), 0, 0, 0)) << x << "," << y;
    EXPECT_EQ(Get(GL_BLEND_SRC), GL_ONE);
    EXPECT_EQ(Get(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
}

// Half the sprite lies left of the screen, so x 0 to 32 must show the image's right half at its
// own size, not the whole image squeezed in: green above and white below.
TEST_F(ViewportSpriteTest, ClippedOnTheLeftShowsTheRightHalf)
{
    auto texture = Texture(test::Quadrants(64, 64));
    m_viewport.DrawSprite(CRectangle(-32, 0, 64, 64), texture);
    EXPECT_TRUE(Near(ReadPixel(2, 16), 0, 255, 0)) << ReadPixel(2, 16);
    EXPECT_TRUE(Near(ReadPixel(29, 16), 0, 255, 0)) << ReadPixel(29, 16);
    EXPECT_TRUE(Near(ReadPixel(16, 48), 255, 255, 255)) << ReadPixel(16, 48);
    EXPECT_TRUE(Near(ReadPixel(34, 16), 0, 0, 0)) << ReadPixel(34, 16);
}

// The tint is red with an alpha byte of 0. If that byte counted, the blue background would show
// through; the opacity must come from the 1.0 argument alone.
TEST_F(ViewportSpriteTest, TintTakesTheColourNotItsAlphaByte)
{
    test::Setup2D(0xFF0000FF);
    auto texture = Texture(Image(8, 8, 0xFFFFFFFF));
    m_viewport.DrawSprite(CRectangle(0, 0, 64, 64), CRectangle(0, 0, 320, 480), texture, 1.0f, 0.0f,
                          CViewport::kBlendOne, 0x00FF0000);
    EXPECT_TRUE(Near(ReadPixel(32, 32), 255, 0, 0)) << ReadPixel(32, 32);
}

// The black texture has no alpha of its own, so the argument does all the blending: 255 * (1 -
// 0.5) is about 127.
TEST_F(ViewportSpriteTest, AlphaArgumentGivesTheOpacity)
{
    test::Setup2D(0xFFFFFFFF);
    auto texture = Texture(Image(8, 8, 0x000000FF), PngLayout::Rgb);
    m_viewport.DrawSprite(CRectangle(0, 0, 64, 64), texture, 0.5f);
    EXPECT_TRUE(Near(ReadPixel(32, 32), 127, 127, 127)) << ReadPixel(32, 32);
}

TEST_F(ViewportSpriteTest, RotationTurnsAboutTheClipCentre)
{
    auto texture = Texture(test::LeftRedRightBlue(64, 16));
    const CRectangle box(100, 100, 64, 16);
    m_viewport.DrawSprite(box, box, texture, 1.0f, 90.0f, CViewport::kBlendOne, 0xFFFFFFFF);
    // Now 16 wide and 64 high about (132, 108), the texture's left end on top.
    EXPECT_TRUE(Near(ReadPixel(132, 80), 255, 0, 0)) << ReadPixel(132, 80);
    EXPECT_TRUE(Near(ReadPixel(125, 100), 255, 0, 0)) << ReadPixel(125, 100);
    EXPECT_TRUE(Near(ReadPixel(132, 136), 0, 0, 255)) << ReadPixel(132, 136);
    EXPECT_TRUE(Near(ReadPixel(138, 116), 0, 0, 255)) << ReadPixel(138, 116);
    // The first two points lie beside the turned shape, which spans x 124 to 140, and the next two
    // beyond its ends at y 76 and 140. The last two lie inside the box as it was before turning,
    // so they catch a sprite drawn unturned.
    for (auto [x, y] : {std::pair{122, 108}, {142, 108}, {132, 74}, {132, 142}, {104, 108}, {160, 108}})
        EXPECT_TRUE(Near(ReadPixel(x, y), 0, 0, 0)) << x << "," << y << ": " << ReadPixel(x, y);
}

struct BlendCase
{
    CViewport::kBlendMode blend;
    int r, g, b;
};

TEST_F(ViewportSpriteTest, BlendModesOverOpaqueGreen)
{
    // Both modes leave 255 * (1 - 128 / 255) = 127 of the green. kBlendOne adds the stored red of
    // 128 as it is; kBlendAlpha multiplies it by alpha once more, 128 * 128 / 255, or about 64.
    const BlendCase cases[] = {{CViewport::kBlendOne, 128, 127, 0}, {CViewport::kBlendAlpha, 64, 127, 0}};
    auto texture = Texture(Image(8, 8, 0xFF000080));  // stored (128, 0, 0, 128)
    for (const BlendCase& c : cases) {
        // Cleared for each case, since the result depends on what lies underneath.
        test::Setup2D(0xFF00FF00);
        m_viewport.DrawSprite(CRectangle(0, 0, 32, 32), CRectangle(0, 0, 320, 480), texture, 1.0f, 0.0f, c.blend,
                              0xFFFFFFFF);
        EXPECT_TRUE(Near(ReadPixel(16, 16), c.r, c.g, c.b)) << c.blend << ": " << ReadPixel(16, 16);
    }
}

// An alpha-only texture supplies coverage and the tint supplies the colour, which is not
// premultiplied. The source factor must therefore be GL_SRC_ALPHA: at opacity 0.5 the blue and the
// green background each come to about half.
TEST_F(ViewportSpriteTest, AlphaOnlyTextureTintedUnderAlphaBlending)
{
    test::Setup2D(0xFF00FF00);
    auto texture = std::make_shared<IPhoneTexture>();
    texture->SetTexture(Texture2D::InitWithData(std::vector<uint8_t>(16, 255), kTexture2DPixelFormat_A8, 4, 4, {4, 4}));
    m_viewport.DrawTextTexture(CRectangle(0, 0, 32, 32), CRectangle(0, 0, 320, 480), texture, 0.5f, 0.0f,
                               0xFF0000FF);
    EXPECT_TRUE(Near(ReadPixel(16, 16), 0, 127, 128)) << ReadPixel(16, 16);
    EXPECT_EQ(Get(GL_BLEND_SRC), GL_SRC_ALPHA);
}

// Alpha 0x80 over white leaves 255 * (1 - 128 / 255) = 127. The samples near two corners show that
// the whole screen is covered.
TEST_F(ViewportSpriteTest, HalfBlackRectangleDarkensByHalf)
{
    test::Setup2D(0xFFFFFFFF);
    m_viewport.DrawRectangle(CRectangle(0, 0, 320, 480), 0x80000000, 0.0f);
    for (auto [x, y] : {std::pair{1, 1}, {160, 240}, {318, 478}})
        EXPECT_TRUE(Near(ReadPixel(x, y), 127, 127, 127)) << ReadPixel(x, y);
}

// The centre is (132, 108), so the turned bar reaches up to y 76 and covers (132, 80), while (104,
// 108), covered before turning, stays black.
TEST_F(ViewportSpriteTest, RectangleTurnsAboutItsCentre)
{
    m_viewport.DrawRectangle(CRectangle(100, 100, 64, 16), 0xFFFFFFFF, 90.0f);
    EXPECT_TRUE(Near(ReadPixel(132, 80), 255, 255, 255));
    EXPECT_TRUE(Near(ReadPixel(104, 108), 0, 0, 0));
}

TEST_F(ViewportSpriteTest, CentredFormScalesTheImageSize)
{
    auto texture = Texture(test::LeftRedRightBlue(32, 16));
    // The first point is the centre and the second scales the image's own size: 32 x 16 becomes 64
    // x 16, which starts at 160 - 32 and 240 - 8.
    m_viewport.DrawSprite(CPoint2D(160, 240), CPoint2D(2, 1), CRectangle(0, 0, 320, 480), texture, 1.0f, 0.0f,
                          CViewport::kBlendOne, 0xFFFFFFFF);
    // dst (128, 232, 64, 16)
    EXPECT_TRUE(Near(ReadPixel(130, 240), 255, 0, 0)) << ReadPixel(130, 240);
    EXPECT_TRUE(Near(ReadPixel(157, 240), 255, 0, 0)) << ReadPixel(157, 240);
    EXPECT_TRUE(Near(ReadPixel(163, 240), 0, 0, 255)) << ReadPixel(163, 240);
    EXPECT_TRUE(Near(ReadPixel(190, 246), 0, 0, 255)) << ReadPixel(190, 246);
    for (auto [x, y] : {std::pair{125, 240}, {194, 240}, {160, 229}, {160, 250}})
        EXPECT_TRUE(Near(ReadPixel(x, y), 0, 0, 0)) << x << "," << y;
}

TEST_F(ViewportSpriteTest, TextureRectangleFormUsesTheGivenCoordinates)
{
    auto texture = Texture(test::Quadrants(64, 64));
    const CRectangle dst(0, 0, 40, 40);
    // The third rectangle is in texture coordinates, as position and size, and picks the bottom
    // right quarter. White near both ends of the target shows that only that quarter is stretched
    // over it.
    m_viewport.DrawSprite(dst, dst, CRectangle(0.5f, 0.5f, 0.5f, 0.5f), texture, 1.0f, 0.0f, CViewport::kBlendOne,
                          0xFFFFFFFF);
    EXPECT_TRUE(Near(ReadPixel(5, 5), 255, 255, 255)) << ReadPixel(5, 5);
    EXPECT_TRUE(Near(ReadPixel(35, 35), 255, 255, 255)) << ReadPixel(35, 35);
}

// Each drawing form must report a null texture itself. The whole output is compared, so the
// message has to come exactly once per draw and without a line break.
TEST_F(ViewportSpriteTest, EmptyTextureLogsAndDrawsNothing)
{
    const CRectangle screen(0, 0, 320, 480);
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"plain", [&] { m_viewport.DrawSprite(CRectangle(0, 0, 64, 64), nullptr); }},
        {"clipped", [&] { m_viewport.DrawSprite(CRectangle(0, 0, 64, 64), screen, nullptr, 1, 0, CViewport::kBlendOne, ~0u); }},
        {"uv", [&] { m_viewport.DrawSprite(CRectangle(0, 0, 64, 64), screen, CRectangle(0, 0, 1, 1), nullptr, 1, 0, CViewport::kBlendOne, ~0u); }},
        {"centred", [&] { m_viewport.DrawSprite(CPoint2D(32, 32), CPoint2D(1, 1), screen, nullptr, 1, 0, CViewport::kBlendOne, ~0u); }},
        {"text", [&] { m_viewport.DrawTextTexture(CRectangle(0, 0, 64, 64), screen, nullptr, 1, 0, ~0u); }},
    };
    for (const auto& [what, draw] : cases) {
        testing::internal::CaptureStdout();
        draw();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Attempting to draw a NULL texture.") << what;
        EXPECT_TRUE(Near(ReadPixel(32, 32), 0, 0, 0)) << what;
    }
}

TEST_F(ViewportSpriteTest, NothingVisibleDrawsNothingSilently)
{
    auto texture = Texture(Image(8, 8, 0xFFFFFFFF));
    const CRectangle screen(0, 0, 320, 480);
    testing::internal::CaptureStdout();
    m_viewport.DrawSprite(CRectangle(400, 0, 64, 64), screen, texture, 1, 0, CViewport::kBlendOne, ~0u);
    // Even a null texture gives no message here, so the check for something visible has to come
    // before the check of the texture.
    m_viewport.DrawSprite(CRectangle(400, 0, 64, 64), screen, nullptr, 1, 0, CViewport::kBlendOne, ~0u);
    m_viewport.DrawSprite(CRectangle(10, 10, 0, 64), screen, texture, 1, 0, CViewport::kBlendOne, ~0u);
    // The sprite ends at x = 10 + 64 = 74, just where the clip starts. Rectangles that only touch
    // have nothing in common to draw.
    m_viewport.DrawSprite(CRectangle(10, 10, 64, 64), CRectangle(74, 10, 10, 10), texture, 1, 0,
                          CViewport::kBlendOne, ~0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (auto [x, y] : {std::pair{12, 40}, {40, 12}, {70, 70}})
        EXPECT_TRUE(Near(ReadPixel(x, y), 0, 0, 0)) << x << "," << y;
}

// A clipped sprite from a padded texture shows the clipped part of the image,
// never the padding.
TEST_F(ViewportSpriteTest, ClippedPaddedTextureShowsTheRightPart)
{
    auto texture = Texture(test::LeftRedRightBlue(100, 60), PngLayout::Rgb);
    ASSERT_FLOAT_EQ(texture->GetMaxS(), 0.78125f);
    // Screen x 0 to 50 shows image columns 50 to 99, so the coordinates run from 50 / 128 to 100 /
    // 128. Running on to 1 would bring in the padding, which is black here.
    m_viewport.DrawSprite(CRectangle(-50, 0, 100, 60), texture);
    for (int x : {1, 10, 25, 40, 48})
        for (int y : {2, 30, 57})
            EXPECT_TRUE(Near(ReadPixel(x, y), 0, 0, 255)) << x << "," << y << ": " << ReadPixel(x, y);
    EXPECT_TRUE(Near(ReadPixel(52, 30), 0, 0, 0)) << ReadPixel(52, 30);
    EXPECT_TRUE(Near(ReadPixel(25, 62), 0, 0, 0)) << ReadPixel(25, 62);
}

// Stripes of 25 columns (red, green, blue, white) in a 100 x 60 image on a
// 128 x 64 texture: a clip on either side keeps the image's scale.
TEST_F(ViewportSpriteTest, ClippedPaddedTextureKeepsTheImageScale)
{
    Image stripes(100, 60, 0xFF0000FF);
    stripes.Fill(25, 0, 25, 60, 0x00FF00FF);
    stripes.Fill(50, 0, 25, 60, 0x0000FFFF);
    stripes.Fill(75, 0, 25, 60, 0xFFFFFFFF);
    auto texture = Texture(stripes, PngLayout::Rgb);
    m_viewport.DrawSprite(CRectangle(-50, 0, 100, 60), texture);
    m_viewport.DrawSprite(CRectangle(270, 100, 100, 60), texture);
    // On the left, columns 50 to 99 are visible and blue meets white at x = 25; on the right,
    // columns 0 to 49 are visible and red meets green at x = 295. The samples lie about 4 pixels
    // either side of those borders, so a stretched or squeezed image fails.
    const std::tuple<int, int, int, int, int> samples[] = {
        {3, 30, 0, 0, 255},     {21, 30, 0, 0, 255},       {29, 30, 255, 255, 255}, {47, 30, 255, 255, 255},
        {273, 130, 255, 0, 0},  {291, 130, 255, 0, 0},     {299, 130, 0, 255, 0},   {317, 130, 0, 255, 0},
    };
    for (auto [x, y, r, g, b] : samples)
        EXPECT_TRUE(Near(ReadPixel(x, y), r, g, b)) << x << "," << y << ": " << ReadPixel(x, y);
}

// The samples reach to within 3 pixels of the screen's edges, where a stretched image would
// already show the other quadrants.
TEST_F(ViewportSpriteTest, ClippedBelowAndRightKeepsTheTopLeft)
{
    auto texture = Texture(test::Quadrants(100, 60), PngLayout::Rgb);
    m_viewport.DrawSprite(CRectangle(270, 450, 100, 60), texture);
    // Visible 50 x 30: the red top-left quadrant only.
    for (auto [x, y] : {std::pair{272, 452}, {317, 452}, {272, 477}, {317, 477}})
        EXPECT_TRUE(Near(ReadPixel(x, y), 255, 0, 0)) << x << "," << y << ": " << ReadPixel(x, y);
}

// The plain form takes no clip rectangle, so the view's size must set the limit. With the width
// cut to 100, x = 150 stays black although it is on the screen and inside the sprite.
TEST_F(ViewportSpriteTest, PlainFormClipsToTheGLView)
{
    auto texture = Texture(Image(8, 8, 0xFFFFFFFF));
    m_view.width = 100;
    m_viewport.DrawSprite(CRectangle(0, 0, 200, 20), texture);
    EXPECT_TRUE(Near(ReadPixel(50, 10), 255, 255, 255));
    EXPECT_TRUE(Near(ReadPixel(150, 10), 0, 0, 0));
}

}  // namespace
