/*
 * Checks text from string to screen: breaking into lines, rasterising to a coverage bitmap,
 * uploading that as an alpha-only texture and drawing it through the viewport. The bitmap tests
 * need no exact glyph shapes; they look at which columns and rows of the box hold coverage. Font
 * metrics are in 64ths of a pixel and are divided by 64 where pixels are expected. The fixture
 * points the global data path at the resource folder, since the font is looked up there, and the
 * tests that build an IPhoneTextTexture must register the texture class with the factory before
 * Init can succeed.
 */
#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

#include "IPhoneGraphicsEngine/FontFace.h"
#include "IPhoneGraphicsEngine/GLView.h"
#include "IPhoneGraphicsEngine/IPhoneTextTexture.h"
#include "IPhoneGraphicsEngine/IPhoneTexture.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "IPhoneGraphicsEngine/TextRasterizer.h"
#include "IPhoneGraphicsEngine/Texture2D.h"
#include "Utility/Paths.h"
#include "support/GLFixture.h"
#include "support/PngWriter.h"

namespace {
const bool gl = test::UseGL();

// The bundled face lives in the build's resource folder.
class TextTest : public test::GLTest
{
protected:
    test::ScopedGlobal<std::string> m_dataPath{g_dataPath, std::string(FLAK_RESOURCE_DIR)};
};

// Columns and rows of a bitmap's box that hold any coverage.
struct Coverage
{
    // Minus one means that no pixel is covered. Callers check for it, because it would also pass a
    // test such as "left is less than 6".
    int left = -1, right = -1;
    std::vector<bool> rows;
};

Coverage CoverageOf(const TextBitmap& bitmap, int boxWidth, int boxHeight)
{
    Coverage c;
    c.rows.assign(boxHeight, false);
    for (int y = 0; y < boxHeight; ++y) {
        for (int x = 0; x < boxWidth; ++x) {
            // Rows are bitmap.width apart, not boxWidth: the bitmap is padded, so for a box 2000
            // wide row 1 starts at 2048. The box must not be larger than the bitmap.
            if (bitmap.alpha[size_t(y) * bitmap.width + x] == 0)
                continue;
            c.rows[y] = true;
            c.left = c.left < 0 ? x : std::min(c.left, x);
            c.right = std::max(c.right, x);
        }
    }
    return c;
}

// Runs of covered rows, top to bottom.
int Bands(const Coverage& c)
{
    int bands = 0;
    // A band starts at a covered row that is first or follows an empty one, so the rows 0 1 1 0 1
    // give 2. A glyph with a gap, such as the dot of an i, would count twice, so the texts counted
    // exactly avoid those.
    for (size_t y = 0; y < c.rows.size(); ++y)
        if (c.rows[y] && (y == 0 || !c.rows[y - 1]))
            ++bands;
    return bands;
}

TEST_F(TextTest, BitmapIsPaddedWithoutTheImageLimit)
{
    std::optional<TextBitmap> bitmap = RenderTextBitmap("Wide", {2000, 20}, TextAlignment::Left, 16, false);
    ASSERT_TRUE(bitmap);
    // Both sides go up to a power of two: 2000 to 2048 and 20 to 32.
    EXPECT_EQ(bitmap->width, 2048u);
    EXPECT_EQ(bitmap->height, 32u);
    EXPECT_EQ(bitmap->alpha.size(), 2048u * 32u);
    // Nothing outside the box.
    for (uint32_t y = 20; y < 32; ++y)
        for (uint32_t x = 0; x < 2048; ++x)
            ASSERT_EQ(bitmap->alpha[y * 2048 + x], 0) << x << "," << y;
}

TEST_F(TextTest, TextureIsAlphaOnlyWithTheBoxAsContent)
{
    std::unique_ptr<Texture2D> texture =
        Texture2D::InitWithString("Wide", {2000, 20}, TextAlignment::Left, "Verdana", 16, false);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pixelFormat(), kTexture2DPixelFormat_A8);
    EXPECT_EQ(texture->pixelsWide(), 2048u);
    EXPECT_EQ(texture->pixelsHigh(), 32u);
    // The coordinates end where the box ends, so that the padding is not drawn: 2000 / 2048 is
    // about 0.977 and 20 / 32 is 0.625.
    EXPECT_FLOAT_EQ(texture->maxS(), 2000.0f / 2048.0f);
    EXPECT_FLOAT_EQ(texture->maxT(), 20.0f / 32.0f);
}

TEST_F(TextTest, AlignmentPlacesTheCoverage)
{
    const int w = 200, h = 40;
    struct Case
    {
        TextAlignment alignment;
        const char* what;
    };
    for (const Case& c : {Case{TextAlignment::Left, "left"}, Case{TextAlignment::Right, "right"},
                          Case{TextAlignment::Center, "centre"}}) {
        std::optional<TextBitmap> bitmap = RenderTextBitmap("HH", {float(w), float(h)}, c.alignment, 24, false);
        ASSERT_TRUE(bitmap) << c.what;
        Coverage cover = CoverageOf(*bitmap, w, h);
        ASSERT_GE(cover.left, 0) << c.what;
        // The midpoint of the ink, not of the box. The left and right cases test both edges, so
        // text stretched across the box would fail as well.
        const int middle = (cover.left + cover.right) / 2;
        switch (c.alignment) {
        case TextAlignment::Left: EXPECT_LT(cover.left, 6); EXPECT_LT(cover.right, 60); break;
        case TextAlignment::Right: EXPECT_GT(cover.right, w - 7); EXPECT_GT(cover.left, 140); break;
        case TextAlignment::Center: EXPECT_NEAR(middle, w / 2, 4); break;
        }
    }
}

TEST_F(TextTest, WordWrapPutsWordsOnTheirOwnLines)
{
    std::unique_ptr<FontFace> font = FontFace::OpenBundled(16);
    ASSERT_TRUE(font);
    // Advance returns 64ths of a pixel, the unit in which BreakTextLines takes its width.
    const long word = 4 * font->Advance('a');
    const long box = word + 2 * font->Advance('a');  // "aaaa" fits, "aaaa b" does not
    EXPECT_EQ(BreakTextLines(*font, "aaaa bbbb", box, true), (std::vector<std::string>{"aaaa", "bbbb"}));
    // Adds 8 * 16 = 128 pixels, written in 64ths, which is room for the space and the second word.
    EXPECT_EQ(BreakTextLines(*font, "aaaa bbbb", box + 8 * 64 * 16, true),
              (std::vector<std::string>{"aaaa bbbb"}));
    // By characters the line is filled up to the width.
    std::vector<std::string> byCharacters = BreakTextLines(*font, "aaaa bbbb", box, false);
    ASSERT_EQ(byCharacters.size(), 2u);
    EXPECT_EQ(byCharacters[0].substr(0, 5), "aaaa ");
    // Breaking by characters keeps the space at the break, so the pieces join to the input.
    // Breaking by words drops it, as the first check shows.
    EXPECT_EQ(byCharacters[0] + byCharacters[1], "aaaa bbbb");
    // Line breaks come first; a word wider than the box breaks by characters.
    EXPECT_EQ(BreakTextLines(*font, "a\nb", box, true), (std::vector<std::string>{"a", "b"}));
    // Empty text is one empty line, not zero lines.
    EXPECT_EQ(BreakTextLines(*font, "", box, true), (std::vector<std::string>{""}));
    // The box is exactly six letters wide, so twelve letters make two lines. A line that just
    // equals the width must count as fitting; otherwise five would go on a line and there would be
    // three.
    EXPECT_EQ(BreakTextLines(*font, "aaaaaaaaaaaa", box, true).size(), 2u);
}

TEST_F(TextTest, WrappedWordsDrawAsTwoBands)
{
    std::unique_ptr<FontFace> font = FontFace::OpenBundled(16);
    ASSERT_TRUE(font);
    // The shift turns 64ths into whole pixels and rounds down. The box can lose part of a pixel,
    // which still leaves room for the four letters of a word.
    const int w = int((6 * font->Advance('a')) >> 6);
    std::optional<TextBitmap> wrapped = RenderTextBitmap("aaaa bbbb", {float(w), 60}, TextAlignment::Left, 16, true);
    ASSERT_TRUE(wrapped);
    Coverage cover = CoverageOf(*wrapped, w, 60);
    EXPECT_EQ(Bands(cover), 2);
    EXPECT_LT(cover.left, 4);
    std::optional<TextBitmap> wide = RenderTextBitmap("aaaa bbbb", {200, 60}, TextAlignment::Left, 16, true);
    ASSERT_TRUE(wide);
    EXPECT_EQ(Bands(CoverageOf(*wide, 200, 60)), 1);
}

TEST_F(TextTest, LinesBelowTheBoxAreClipped)
{
    // Five lines of size 16 need far more than 30 rows. Rows 30 and 31 are padding and must stay
    // empty even though they exist in the bitmap.
    std::optional<TextBitmap> bitmap = RenderTextBitmap("A\nB\nC\nD\nE", {40, 30}, TextAlignment::Left, 16, false);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->height, 32u);
    for (uint32_t y = 30; y < 32; ++y)
        for (uint32_t x = 0; x < bitmap->width; ++x)
            EXPECT_EQ(bitmap->alpha[y * bitmap->width + x], 0);
    EXPECT_GE(Bands(CoverageOf(*bitmap, 40, 30)), 1);
}

TEST_F(TextTest, UnusableInputGivesNoBitmap)
{
    // The cases cover zero, negative, NaN and oversized boxes and font sizes. NaN compares false
    // with everything, so a test for "width <= 0" alone would let it through. The last box would
    // need 8192 * 8192 bytes, 64 MiB.
    const std::pair<TextureSize, float> cases[] = {
        {{0, 20}, 16}, {{20, 0}, 16}, {{-5, 20}, 16}, {{NAN, 20}, 16}, {{20000, 20}, 16},
        {{20, 20}, 0}, {{20, 20}, -3}, {{20, 20}, 5000}, {{8192, 8192}, 16},
    };
    for (const auto& [box, size] : cases)
        EXPECT_FALSE(RenderTextBitmap("x", box, TextAlignment::Left, size, false)) << box.width << "x" << box.height;
}

TEST_F(TextTest, MissingOrDamagedFontGivesNoBitmap)
{
    // Replaces the fixture's data path with an empty folder, so the font file is missing at first.
    test::TempDataPath data;
    EXPECT_FALSE(RenderTextBitmap("x", {20, 20}, TextAlignment::Left, 16, false));
    // Now the file exists and can be read but is not a font, which has to fail in the same way as
    // a missing one.
    ASSERT_TRUE(test::WriteFile(data.File("DejaVuSans.ttf"), std::string(4096, '\x01')));
    EXPECT_FALSE(RenderTextBitmap("x", {20, 20}, TextAlignment::Left, 16, false));
    EXPECT_FALSE(MeasureTextLine("x", 16));
}

TEST_F(TextTest, Latin1BytesDraw)
{
    // 0xC9 is a capital E with acute accent in Latin-1. Alone it is not valid UTF-8, so the byte
    // itself has to be taken as the character.
    std::optional<TextBitmap> bitmap = RenderTextBitmap("\xC9", {40, 40}, TextAlignment::Left, 24, false);
    ASSERT_TRUE(bitmap);
    EXPECT_GE(CoverageOf(*bitmap, 40, 40).left, 0);
}

TEST_F(TextTest, InitMakesThePlatformTexture)
{
    test::FactoryGuard factory;
    g_factory.RegisterClass<CTexture, IPhoneTexture>("Texture");
    IPhoneTextTexture text;
    ASSERT_TRUE(text.Init(CRectangle(0, 0, 2000, 20), "Hello", "Military", 16, CBitmappedFont::kAlignLeft, false));
    ASSERT_TRUE(text.m_texture);
    // The size is that of the box, not the padded 2048 by 32; the padding shows in the maximum
    // coordinates.
    EXPECT_EQ(text.m_texture->GetWidth(), 2000);
    EXPECT_EQ(text.m_texture->GetHeight(), 20);
    EXPECT_FLOAT_EQ(text.m_texture->GetMaxS(), 2000.0f / 2048.0f);
    EXPECT_NE(text.m_texture->GetTextureID(), 0u);
    EXPECT_TRUE(text.Draw(nullptr));
}

TEST_F(TextTest, InitFailsWithoutATexture)
{
    test::FactoryGuard factory;
    IPhoneTextTexture text;
    // Text, box and size are usable here, so the failure comes from the unregistered class. The
    // second call has the class but a box without width.
    EXPECT_FALSE(text.Init(CRectangle(0, 0, 64, 20), "Hi", "HUD", 16, CBitmappedFont::kAlignLeft, false));
    g_factory.RegisterClass<CTexture, IPhoneTexture>("Texture");
    EXPECT_FALSE(text.Init(CRectangle(0, 0, 0, 20), "Hi", "HUD", 16, CBitmappedFont::kAlignLeft, false));
}

TEST_F(TextTest, DrawnTextShowsWhereAligned)
{
    test::FactoryGuard factory;
    g_factory.RegisterClass<CTexture, IPhoneTexture>("Texture");
    IPhoneTextTexture text;
    ASSERT_TRUE(text.Init(CRectangle(0, 0, 100, 40), "I", "Verdana", 32, CBitmappedFont::kAlignCenter, false));
    GLView view;
    IPhoneViewport viewport;
    viewport.m_glView = &view;
    viewport.DrawTextTexture(CRectangle(0, 0, 100, 40), CRectangle(0, 0, 320, 480), text.m_texture, 1.0f, 0.0f,
                             0xFFFFFFFF);
    // One row at half the height of the box is enough, because it crosses the upright stroke of
    // the I.
    std::vector<test::Rgba> row = test::ReadRect(0, 20, 100, 1);
    int lit = 0, litNearCentre = 0;
    for (int x = 0; x < 100; ++x) {
        if (row[x].r > 128) {
            ++lit;
            litNearCentre += std::abs(x - 50) <= 5;
        }
    }
    EXPECT_GT(lit, 0);
    // Equal counts mean that no lit pixel lies more than 5 columns from the middle of the 100-wide
    // box.
    EXPECT_EQ(lit, litNearCentre);
}

TEST_F(TextTest, TextBoundsKeepTheSizeAndGiveOneLineStep)
{
    std::unique_ptr<FontFace> font = FontFace::OpenBundled(16);
    ASSERT_TRUE(font);
    IPhoneTextTexture text;
    int size = 16;
    // size is passed by reference and can be lowered. The text fits this box, so it stays 16 while
    // width and height become those of the text. The metrics match the bundled face although
    // another font name is given.
    CRectangle bounds = text.CalculateTextBounds(CRectangle(5, 6, 100, 20), "Hello", "Military", size,
                                                 CBitmappedFont::kAlignLeft, true);
    EXPECT_EQ(size, 16);
    EXPECT_EQ(bounds.m_x, 5);
    EXPECT_EQ(bounds.m_y, 6);
    EXPECT_FLOAT_EQ(bounds.m_height, float(font->LineStep()) / 64.0f);
    long advance = 0;
    for (char c : std::string("Hello"))
        advance += font->Advance(static_cast<unsigned char>(c));
    EXPECT_FLOAT_EQ(bounds.m_width, float(advance) / 64.0f);
}

TEST_F(TextTest, TextBoundsShrinkNoFurtherThanEight)
{
    IPhoneTextTexture text;
    int size = 20;
    // No size fits an empty box, so the size falls from 20 until it meets the lower limit of 8.
    // The bounds returned are those of size 8.
    CRectangle bounds =
        text.CalculateTextBounds(CRectangle(0, 0, 0, 0), "Hello", "HUD", size, CBitmappedFont::kAlignLeft, false);
    EXPECT_EQ(size, 8);
    std::optional<TextExtent> eight = MeasureTextLine("Hello", 8);
    ASSERT_TRUE(eight);
    EXPECT_FLOAT_EQ(bounds.m_width, eight->width);
    EXPECT_FLOAT_EQ(bounds.m_height, eight->height);
}

// Uses no fixture, as the base class needs neither a GL context nor a font. It returns an empty
// rectangle, not the one passed in, and leaves size alone.
TEST(TextTextureBase, KnowsNoMetricsAndDrawsNothing)
{
    CTextTexture text;
    int size = 16;
    CRectangle bounds = text.CalculateTextBounds(CRectangle(1, 2, 3, 4), "x", "HUD", size,
                                                 CBitmappedFont::kAlignLeft, false);
    EXPECT_EQ(bounds.m_x, 0);
    EXPECT_EQ(bounds.m_width, 0);
    EXPECT_EQ(bounds.m_height, 0);
    EXPECT_EQ(size, 16);
    EXPECT_TRUE(text.Draw(nullptr));
}

}  // namespace
