// Text windows: the font found at the first draw, the emboss copies and
// alpha carried in the colours.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/FontManager.h"
#include "GraphicsEngine/TemporaryWindow.h"
#include "GraphicsEngine/TextWindow.h"
#include "GlyphQuads.h"
#include "support/BMFontBuilder.h"
#include "support/FakeFont.h"
#include "support/FakeTexture.h"
#include "support/RecordingViewport.h"
#include "support/TestSupport.h"

namespace {

class TextWindowTest : public testing::Test
{
protected:
    // The window goes under m_root, so its bounds are relative to the root. Tests that leave the
    // root unplaced expect text at (40, 90) on screen. The returned pointer lets a test change
    // colours, font or alpha before the first draw.
    std::shared_ptr<CTextWindow> MakeText(const std::string& text)
    {
        auto window = std::make_shared<CTextWindow>();
        window->m_text = text;
        window->SetBounds(40, 90, 240, 320);
        m_root->AddWindow(window);
        return window;
    }

    test::FactoryGuard m_factory;
    test::FakeFonts m_fonts;
    test::RecordingViewport m_vp;
    std::shared_ptr<CWindow> m_root = std::make_shared<CWindow>();
};

TEST_F(TextWindowTest, Defaults)
{
    CTextWindow w;
    EXPECT_EQ(w.m_text, "");
    EXPECT_EQ(w.m_fontName, "Military");
    EXPECT_EQ(w.m_fontSize, 14);
    EXPECT_EQ(w.m_alignment, CBitmappedFont::kAlignLeft);
    EXPECT_EQ(w.m_textColor, 0xFFFFFFFFu);
    EXPECT_EQ(w.m_embossOffset, 2);
    EXPECT_EQ(w.m_topLeftColor, 0x00FFFFFFu);
    EXPECT_EQ(w.m_bottomRightColor, 0xFF000000u);
    EXPECT_EQ(w.m_pBitmappedFont, nullptr);
}

TEST_F(TextWindowTest, DefaultDrawsABlackCopyThenTheWhiteText)
{
    // The root's position is added to the text's: 40 + 5 = 45 and 90 + 5 = 95. The black copy is
    // drawn 2 further right and down, at (47, 97), with its size unchanged.
    m_root->SetBounds(5, 5, 320, 480);
    auto text = MakeText("Hello");
    EXPECT_TRUE(text->Draw(&m_vp));
    const auto& draws = m_fonts.Draws();
    // The default top-left colour has alpha 0, so that copy is skipped and two draws remain
    // instead of three.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].colour, 0xFF000000u);
    EXPECT_EQ(draws[0].rect.m_x, 47.0f);
    EXPECT_EQ(draws[0].rect.m_y, 97.0f);
    EXPECT_EQ(draws[0].rect.m_width, 240.0f);
    EXPECT_EQ(draws[0].rect.m_height, 320.0f);
    EXPECT_EQ(draws[1].colour, 0xFFFFFFFFu);
    EXPECT_EQ(draws[1].rect.m_x, 45.0f);
    EXPECT_EQ(draws[1].rect.m_y, 95.0f);
    for (const auto& draw : draws) {
        EXPECT_EQ(draw.text, "Hello");
        EXPECT_EQ(draw.alignment, CBitmappedFont::kAlignLeft);
        EXPECT_EQ(draw.size, 14);
        EXPECT_EQ(draw.font, m_fonts.Row(1));  // Military 32 is nearest to 14
    }
}

TEST_F(TextWindowTest, HalfAlphaShowsAllThreeCopies)
{
    auto text = MakeText("Hi");
    text->m_alignment = CBitmappedFont::kAlignCenter;
    // SetAlpha rewrites the alpha byte of all three colours. 0.5 * 255 = 127.5 is cut to 127, or
    // 0x7F. The top-left copy, invisible by default, now has a visible alpha and is drawn too, at
    // 40 - 2 = 38.
    text->SetAlpha(0.5f);
    EXPECT_EQ(text->m_alpha, 1.0f);  // the window's own alpha is not touched
    text->Draw(&m_vp);
    const auto& draws = m_fonts.Draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].colour, 0x7FFFFFFFu);
    EXPECT_EQ(draws[0].rect.m_x, 38.0f);
    EXPECT_EQ(draws[0].rect.m_y, 88.0f);
    EXPECT_EQ(draws[1].colour, 0x7F000000u);
    EXPECT_EQ(draws[1].rect.m_x, 42.0f);
    EXPECT_EQ(draws[2].colour, 0x7FFFFFFFu);
    EXPECT_EQ(draws[2].rect.m_x, 40.0f);
    for (const auto& draw : draws)
        EXPECT_EQ(draw.alignment, CBitmappedFont::kAlignCenter);
}

TEST_F(TextWindowTest, SetAlphaIsClamped)
{
    const struct
    {
        float alpha;
        unsigned byte;
    } rows[] = {{1.5f, 0xFF}, {1.0f, 0xFF}, {0.0f, 0x00}, {-0.5f, 0x00}, {NAN, 0x00}, {INFINITY, 0xFF}, {0.25f, 0x3F}};
    for (const auto& row : rows) {
        CTextWindow w;
        // The starting alpha byte is 0x12, so a result that kept or multiplied the old alpha would
        // show up. The low 24 bits must come through unchanged.
        w.m_textColor = 0x12345678;
        w.SetAlpha(row.alpha);
        // Values outside 0 to 1 are limited to the ends and NaN counts as 0. Fractions are cut,
        // not rounded: 0.25 * 255 = 63.75 gives 0x3F.
        EXPECT_EQ(w.m_textColor, (row.byte << 24) | 0x345678u) << row.alpha;
        EXPECT_EQ(w.m_topLeftColor, (row.byte << 24) | 0xFFFFFFu) << row.alpha;
        EXPECT_EQ(w.m_bottomRightColor, row.byte << 24) << row.alpha;
    }
}

TEST_F(TextWindowTest, LongTemporaryFadeReachesTheTextAtFullAlpha)
{
    // The parent passes its alpha down by SetAlpha, and that alpha is the fade time left before
    // the current step is taken off: 2.0, then 2.0 - 0.5 = 1.5, then 1.5 - 1.0 = 0.5. Values above
    // 1 must be limited, or they would spill out of the alpha byte.
    auto parent = std::make_shared<CTemporaryWindow>(0.5f, 2.0f);
    m_root->AddWindow(parent);
    auto text = std::make_shared<CTextWindow>();
    parent->AddWindow(text);
    parent->Update(0.5f);  // killed
    parent->Update(0.5f);  // alpha 2.0
    EXPECT_EQ(text->m_textColor, 0xFFFFFFFFu);
    EXPECT_EQ(text->m_bottomRightColor, 0xFF000000u);
    parent->Update(1.0f);  // alpha 1.5
    parent->Update(0.5f);  // alpha 0.5
    EXPECT_EQ(text->m_textColor, 0x7FFFFFFFu);
}

TEST_F(TextWindowTest, TargetAlphaHasNoVisibleEffect)
{
    auto text = MakeText("x");
    // The target alpha moves m_alpha, which the text's drawing does not read; its visibility comes
    // from the colours. The 0.5 step is longer than the 0.25 duration, so m_alpha has already
    // arrived at 0.
    text->SetTargetAlpha(0.0f, 0.25f);
    text->Update(0.5f);
    EXPECT_EQ(text->m_alpha, 0.0f);
    text->Draw(&m_vp);
    ASSERT_EQ(m_fonts.Draws().size(), 2u);
    EXPECT_EQ(m_fonts.Draws()[1].colour, 0xFFFFFFFFu);
}

TEST_F(TextWindowTest, FontIsFoundOnceAndCached)
{
    auto text = MakeText("x");
    EXPECT_EQ(text->m_pBitmappedFont, nullptr);
    text->Draw(&m_vp);
    EXPECT_EQ(text->m_pBitmappedFont, m_fonts.Row(1));

    // A new family without clearing: still the cached font.
    text->m_fontName = "Verdana";
    // Clearing drops the recorded draws but keeps the font rows, so the next check sees just the
    // new draw.
    m_fonts.Clear();
    text->Draw(&m_vp);
    EXPECT_EQ(m_fonts.Draws().back().font, m_fonts.Row(1));

    // Resetting the pointer is what makes a changed family take effect: the next draw finds it
    // null and looks the font up again.
    text->m_pBitmappedFont = nullptr;
    m_fonts.Clear();
    text->Draw(&m_vp);
    EXPECT_EQ(text->m_pBitmappedFont, m_fonts.Row(3));
    EXPECT_EQ(m_fonts.Draws().back().font, m_fonts.Row(3));
}

TEST_F(TextWindowTest, HiddenOrChildrenFirst)
{
    auto text = MakeText("outer");
    auto inner = std::make_shared<CTextWindow>();
    inner->m_text = "inner";
    // With the bottom-right colour at 0 and the top-left one invisible by default, each window
    // gives a single draw, so the two entries show the order of windows directly.
    inner->m_bottomRightColor = 0;
    text->AddWindow(inner);
    text->m_bottomRightColor = 0;
    text->Draw(&m_vp);
    ASSERT_EQ(m_fonts.Draws().size(), 2u);
    EXPECT_EQ(m_fonts.Draws()[0].text, "inner");
    EXPECT_EQ(m_fonts.Draws()[1].text, "outer");
    // Inner bounds follow the outer window's screen position.
    EXPECT_EQ(m_fonts.Draws()[0].rect.m_x, 40.0f);

    m_fonts.Clear();
    text->m_hidden = true;
    // A hidden window reports false and its children are not drawn either.
    EXPECT_FALSE(text->Draw(&m_vp));
    EXPECT_TRUE(m_fonts.Draws().empty());
}

TEST_F(TextWindowTest, EmbossOffsetMovesBothCopies)
{
    auto text = MakeText("x");
    text->m_embossOffset = 5;
    // The alpha of 0x80 brings the top-left copy back, making three draws. The offset is
    // subtracted for it (40 - 5 = 35, 90 - 5 = 85) and added for the other (45, 95).
    text->m_topLeftColor = 0x80102030;
    text->Draw(&m_vp);
    const auto& draws = m_fonts.Draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].colour, 0x80102030u);
    EXPECT_EQ(draws[0].rect.m_x, 35.0f);
    EXPECT_EQ(draws[0].rect.m_y, 85.0f);
    EXPECT_EQ(draws[1].rect.m_x, 45.0f);
    EXPECT_EQ(draws[1].rect.m_y, 95.0f);
}

TEST_F(TextWindowTest, MainTextIsDrawnEvenWhenTransparent)
{
    auto text = MakeText("x");
    text->SetAlpha(0.0f);
    text->Draw(&m_vp);
    // Both emboss copies are dropped at alpha 0, but the main text has no such test and is still
    // sent to the font.
    ASSERT_EQ(m_fonts.Draws().size(), 1u);
    EXPECT_EQ(m_fonts.Draws()[0].colour, 0x00FFFFFFu);
}

TEST_F(TextWindowTest, UnknownFamilyStopsAtTheFirstDraw)
{
    // The threadsafe style runs the test program anew for the dying statement instead of
    // continuing from a bare fork, which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto text = MakeText("x");
    text->m_fontName = "Arial";
    text->m_fontSize = 12;
    EXPECT_DEATH(text->Draw(&m_vp), "m_pBitmappedFont != NULL.*Arial.*12");
}

// A real font under the text window: the size it draws at scales the glyphs.
TEST(TextWindowScaleTest, LargerSizeWithoutClearingKeepsTheFontAndScales)
{
    test::FactoryGuard factory;
    test::FakeTextures textures;
    // The global font list is swapped for an empty one, so the font added below is the sole
    // candidate for the lookup.
    test::ScopedGlobal<std::vector<std::shared_ptr<CBitmappedFont>>> saved(g_fontManager.m_fonts, {});
    test::RecordingViewport vp;
    auto military = std::make_shared<CBitmappedFont>();
    ASSERT_EQ(military->m_pFont->InitFromMemory(test::FixtureFont().Text(), "fixture.fnt", test::kFixturePage, &vp),
              0);
    military->m_name = "Military";
    military->m_size = 32;
    g_fontManager.m_fonts.push_back(military);

    auto text = std::make_shared<CTextWindow>();
    text->m_text = "A";
    // Without emboss copies, the one letter gives exactly one quad to measure.
    text->m_bottomRightColor = 0;
    text->Draw(&vp);
    std::vector<test::GlyphQuad> quads = test::GlyphQuads(vp);
    ASSERT_EQ(quads.size(), 1u);
    // The font was made at 32 and the window asks for its default 14, so the 12 wide glyph shrinks
    // to 12 * 14 / 32 = 5.25.
    EXPECT_FLOAT_EQ(quads[0].dst.m_width, 12 * 14.0f / 32);

    text->m_fontSize = 28;
    vp.ClearLog();
    text->Draw(&vp);
    EXPECT_EQ(text->m_pBitmappedFont, military.get());
    quads = test::GlyphQuads(vp);
    ASSERT_EQ(quads.size(), 1u);
    // The cached font stays, but the size is read at each draw: 12 * 28 / 32 = 10.5. The glyph's
    // offset of 1 scales as well, to 0.875.
    EXPECT_FLOAT_EQ(quads[0].dst.m_width, 12 * 28.0f / 32);
    EXPECT_FLOAT_EQ(quads[0].dst.m_x, 28.0f / 32);
    // The scale used for a draw must not stay behind in the font, since other windows may share
    // it.
    EXPECT_FLOAT_EQ(military->m_pFont->m_scale, 1.0f);

    // A fresh lookup at 28 gives the same font again, as it is the one Military entry in the list.
    text->m_pBitmappedFont = nullptr;
    text->Draw(&vp);
    EXPECT_EQ(text->m_pBitmappedFont, military.get());
}

}  // namespace
