// The font table, nearest-size lookup and drawing text into a rectangle.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/BitmappedFont.h"
#include "GraphicsEngine/FontManager.h"
#include "GlyphQuads.h"
#include "Utility/Paths.h"
#include "support/BMFontBuilder.h"
#include "support/FakeFont.h"
#include "support/FakeTexture.h"
#include "support/RecordingViewport.h"
#include "support/TestSupport.h"

namespace {

// These tests check the table of fonts, how a name and a wanted size pick a row from it, and how a
// picked font draws text into a rectangle. Lookup tests fill the table with fakes, while the
// loading tests point the global data path at a temporary folder and run the real loading code.
// The drawing tests load one font of nominal size 32 and read the quads from the engine's
// viewport, which has to be set before the font loads. Globals are held in scoped objects, so
// their order of declaration matters.
TEST(FontManagerTest, TableRowsInOrder)
{
    test::FactoryGuard factory;
    test::FakeFonts fonts;
    ASSERT_EQ(g_fontManager.m_fonts.size(), 5u);
    // Order is part of the contract, since it settles ties in FindFont. The last row shows that
    // the lookup name, "HUD", need not match the file name.
    const struct
    {
        const char* file;
        const char* page;
        const char* name;
        int size;
    } rows[] = {{"Military54.fnt", "Military54_00.png", "Military", 54},
                {"Military32.fnt", "Military32_00.png", "Military", 32},
                {"Verdana32.fnt", "Verdana32_00.png", "Verdana", 32},
                {"Verdana16.fnt", "Verdana16_00.png", "Verdana", 16},
                {"OCR.fnt", "OCR_00.png", "HUD", 32}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(g_fontEntries[i].m_fontFile, rows[i].file);
        EXPECT_EQ(g_fontEntries[i].m_pageFile, rows[i].page);
        EXPECT_EQ(g_fontEntries[i].m_name, rows[i].name);
        EXPECT_EQ(g_fontEntries[i].m_size, rows[i].size);
        EXPECT_EQ(fonts.Row(i)->m_name, rows[i].name);
        EXPECT_EQ(fonts.Row(i)->m_size, rows[i].size);
        EXPECT_EQ(fonts.Row(i)->m_pFont->m_pageFile, rows[i].page);
    }
}

TEST(FontManagerTest, FindFontTakesTheNearestSizeAndTheEarlierRowOnATie)
{
    test::FactoryGuard factory;
    test::FakeFonts fonts;
    // Distance is the absolute difference in size. Military at 43 is 11 from both 54 and 32, and
    // Verdana at 24 is 8 from both 32 and 16, so the earlier row wins. Military at 28 is 26 from
    // 54 but 4 from 32, which picks row 1. A name must match exactly, including case, and a font
    // with one size is found even for -50.
    const struct
    {
        const char* name;
        int size;
        int row;  // -1: none
    } cases[] = {
        {"Military", 28, 1}, {"Military", 48, 0}, {"Military", 43, 0}, {"Military", 54, 0}, {"Military", 14, 1},
        {"Verdana", 24, 2},  {"Verdana", 13, 3},  {"Verdana", 20, 3},  {"Verdana", 100, 2}, {"HUD", 1, 4},
        {"HUD", 100, 4},     {"HUD", -50, 4},     {"military", 28, -1}, {"Arial", 16, -1},  {"", 32, -1},
    };
    for (const auto& c : cases) {
        CBitmappedFont* expected = c.row < 0 ? nullptr : fonts.Row(c.row);
        EXPECT_EQ(g_fontManager.FindFont(c.name, c.size), expected) << c.name << " " << c.size;
    }
}

TEST(FontManagerTest, FindFontBeforeInitFindsNothing)
{
    // Swaps in an empty table for this scope, so the result does not depend on which tests ran
    // before.
    test::ScopedGlobal<std::vector<std::shared_ptr<CBitmappedFont>>> saved(g_fontManager.m_fonts, {});
    EXPECT_EQ(g_fontManager.FindFont("Military", 32), nullptr);
}

TEST(FontManagerTest, ExtremeSizesDoNotOverflow)
{
    test::FactoryGuard factory;
    test::FakeFonts fonts;
    // 32 - INT_MIN does not fit in an int, so the distance needs a wider type or a guard. The next
    // size is 99999967 away and still finds the row.
    EXPECT_EQ(g_fontManager.FindFont("HUD", INT_MIN), nullptr);  // farther than any size counts
    EXPECT_EQ(g_fontManager.FindFont("HUD", 99999999), fonts.Row(4));
}

TEST(FontManagerTest, InitLoadsEachRowFromTheResourceFolder)
{
    test::FactoryGuard factory;
    test::FakeTextures textures;
    // Init creates its fonts through the factory under the name "Font", so the class must be
    // registered before the call.
    g_factory.RegisterClass<CBitmappedFont>("Font");
    test::TempDir dir;
    test::ScopedGlobal<std::string> dataPath(g_dataPath, dir.Path());
    // One of the five files exists, so a single run covers both a row that loads and rows that
    // fail.
    ASSERT_TRUE(test::WriteFile(dir.File("Military32.fnt"), test::FixtureFont().Text()));

    CGameEngine engine;
    // The font keeps a plain pointer to the viewport. This is declared before the saved table
    // below, so it outlives that object when the scope ends.
    auto viewport = std::make_shared<test::RecordingViewport>();
    engine.m_viewport = viewport;
    test::ScopedGlobal<CGameEngine*> running(g_pGameEngine, &engine);
    test::ScopedGlobal<std::vector<std::shared_ptr<CBitmappedFont>>> saved(g_fontManager.m_fonts);

    // Must exist before Init runs, or the messages would be missed.
    test::LogCapture log;
    g_fontManager.Init();
    // A row whose file cannot be opened still takes its place, which keeps the indices equal to
    // the table rows.
    ASSERT_EQ(g_fontManager.m_fonts.size(), 5u);
    for (const char* missing : {"Military54.fnt", "Verdana32.fnt", "Verdana16.fnt", "OCR.fnt"})
        EXPECT_TRUE(log.Contains("FontManager could not open " + dir.File(missing) + " for reading.\n")) << missing;
    EXPECT_FALSE(log.Contains("Military32.fnt"));

    // Row 1 is Military32, the one file written above. Its glyph for 65 shows that the data was
    // parsed, and its viewport is the one the engine held during Init.
    CBitmappedFont* loaded = g_fontManager.m_fonts[1].get();
    EXPECT_TRUE(loaded->m_pFont->GetChar(65));
    EXPECT_EQ(loaded->m_pFont->m_viewport, viewport.get());
    // An empty font is still found.
    EXPECT_EQ(g_fontManager.FindFont("HUD", 32), g_fontManager.m_fonts[4].get());
    EXPECT_TRUE(g_fontManager.m_fonts[4]->m_pFont->m_chars.empty());
}

TEST(FontManagerDeathTest, InitWithoutAFontClassNamesIt)
{
    // This style starts the test afresh in a new process instead of continuing from a fork, which
    // suits a program that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::FactoryGuard factory;
    test::ScopedGlobal<std::vector<std::shared_ptr<CBitmappedFont>>> saved(g_fontManager.m_fonts);
    // Nothing here registers "Font", unlike the loading test above, so Init ends the process with
    // a message that holds the quoted name.
    EXPECT_DEATH(g_fontManager.Init(), "\"Font\"");
}

TEST(BitmappedFontTest, DefaultsAndLoadResult)
{
    CBitmappedFont font;
    EXPECT_EQ(font.m_size, 28);
    EXPECT_EQ(font.m_name, "");
    ASSERT_TRUE(font.m_pFont);
    EXPECT_FLOAT_EQ(font.m_pFont->m_scale, 1.0f);

    test::TempDir dir;
    test::ScopedGlobal<std::string> dataPath(g_dataPath, dir.Path());
    // Load has to cope with no running engine, and so with no viewport to take from it.
    test::ScopedGlobal<CGameEngine*> running(g_pGameEngine, nullptr);
    test::LogCapture log;
    // The result is true even though the file is missing. The failure shows up in the log alone,
    // so callers can't use the result to detect it.
    EXPECT_TRUE(font.Load("nothing.fnt", "nothing_00.png"));
    EXPECT_EQ(log.Text(), "FontManager could not open " + dir.File("nothing.fnt") + " for reading.\n");
}

// Members are built in order of declaration, and two of them depend on it: m_dataPath reads the
// path of m_dir, and m_running takes the address of m_engine. Text is drawn with m_otherViewport
// or null as the argument, while the quads are expected in m_fontViewport.
class DrawRectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::WriteFile(m_dir.File("fixture.fnt"), test::FixtureFont().Text()));
        // Must come before Load, which takes the viewport from the running engine.
        m_engine.m_viewport = m_fontViewport;
        ASSERT_TRUE(m_font.Load("fixture.fnt", "fixture_00.png"));
        // Scale is the requested size over this one: 32 draws at 1, and 14 draws at 14 / 32 =
        // 0.4375.
        m_font.m_size = 32;
        m_font.m_name = "Military";
    }

    std::vector<test::GlyphQuad> Quads() const { return test::GlyphQuads(*m_fontViewport); }

    test::FactoryGuard m_factory;
    test::FakeTextures m_textures;
    test::TempDir m_dir;
    test::ScopedGlobal<std::string> m_dataPath{g_dataPath, m_dir.Path()};
    CGameEngine m_engine;
    test::ScopedGlobal<CGameEngine*> m_running{g_pGameEngine, &m_engine};
    std::shared_ptr<test::RecordingViewport> m_fontViewport = std::make_shared<test::RecordingViewport>();
    test::RecordingViewport m_otherViewport;
    CBitmappedFont m_font;
};

TEST_F(DrawRectTest, AlignmentPicksTheLayoutMode)
{
    // "A" measures 13 in a 100-wide box at x 10; the glyph sits 1 right of the pen.
    const struct
    {
        CBitmappedFont::kAlignment alignment;
        // Left is 10 + 1 = 11. Right is 10 + 100 - 13 + 1 = 98. Centred is 10 + 87 / 2 + 1 = 54.5.
        float glyphX;
    } rows[] = {{CBitmappedFont::kAlignLeft, 11}, {CBitmappedFont::kAlignRight, 98}, {CBitmappedFont::kAlignCenter, 54.5f},
                {static_cast<CBitmappedFont::kAlignment>(3), 11}};
    for (const auto& row : rows) {
        m_fontViewport->ClearLog();
        m_font.DrawRect(&m_otherViewport, "A", CRectangle(10, 20, 100, 50), row.alignment, 32, 0xFFFFFFFF);
        std::vector<test::GlyphQuad> quads = Quads();
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_FLOAT_EQ(quads[0].dst.m_x, row.glyphX) << row.alignment;
        EXPECT_FLOAT_EQ(quads[0].dst.m_y, 22);
    }
    EXPECT_TRUE(m_otherViewport.m_calls.empty());  // vp is not used
}

TEST_F(DrawRectTest, SizeScalesGlyphsAndLineStepThenResets)
{
    // The box is 10 high and the second line starts at 100 + 14 = 114, below its bottom edge of
    // 110. Both lines are still drawn, as the height does not limit the text.
    m_font.DrawRect(&m_otherViewport, "A\nA", CRectangle(0, 100, 200, 10), CBitmappedFont::kAlignLeft, 14,
                    0xFFFFFFFF);
    std::vector<test::GlyphQuad> quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    const float s = 0.4375f;
    EXPECT_FLOAT_EQ(quads[0].dst.m_width, 12 * s);
    EXPECT_FLOAT_EQ(quads[0].dst.m_height, 16 * s);
    EXPECT_FLOAT_EQ(quads[0].dst.m_x, 1 * s);
    EXPECT_FLOAT_EQ(quads[0].dst.m_y, 100 + 2 * s);
    EXPECT_FLOAT_EQ(quads[1].dst.m_y, 100 + 32 * s + 2 * s);
    // The scale goes back to 1 after drawing, so later use of the same font is not affected.
    EXPECT_FLOAT_EQ(m_font.m_pFont->m_scale, 1.0f);
}

TEST_F(DrawRectTest, ColourPassesThrough)
{
    m_font.DrawRect(nullptr, "AA", CRectangle(0, 0, 100, 10), CBitmappedFont::kAlignLeft, 32, 0x40102030);
    std::vector<test::GlyphQuad> quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    for (const test::GlyphQuad& q : quads) {
        EXPECT_EQ(q.colour, 0x40102030u);
        EXPECT_DOUBLE_EQ(q.alpha, 0x40 / 255.0f);
        EXPECT_EQ(q.texture, test::kFixturePage);
    }
    // Unlike the scale, the colour stays set on the font after the call.
    EXPECT_EQ(m_font.m_pFont->m_color, 0x40102030u);
}

TEST_F(DrawRectTest, RightAlignedWrappedText)
{
    // Each "A" measures 13 and the font has no space: 13 + 0 + 13 > 20 wraps.
    m_font.DrawRect(nullptr, "A A", CRectangle(0, 0, 20, 10), CBitmappedFont::kAlignRight, 32, 0xFFFFFFFF);
    std::vector<test::GlyphQuad> quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    // Both lines are aligned on their own width, so each starts at 20 - 13 = 7 and its glyph sits
    // at 8.
    EXPECT_FLOAT_EQ(quads[0].dst.m_x, 20 - 13 + 1);
    EXPECT_FLOAT_EQ(quads[1].dst.m_x, 20 - 13 + 1);
    EXPECT_FLOAT_EQ(quads[1].dst.m_y, 32 + 2);
}

TEST_F(DrawRectTest, EmptyTextDrawsNothing)
{
    m_font.DrawRect(nullptr, "", CRectangle(0, 0, 30, 10), CBitmappedFont::kAlignCenter, 32, 0xFFFFFFFF);
    // Checks the whole call log, not just the quads, so no other viewport call may be made either.
    EXPECT_TRUE(m_fontViewport->m_calls.empty());
}

TEST_F(DrawRectTest, ZeroNominalSizeDrawsUnscaled)
{
    // A nominal size of 0 would make the scale 14 / 0. The font is drawn at scale 1 instead, so
    // the glyph keeps its width of 12.
    m_font.m_size = 0;
    m_font.DrawRect(nullptr, "A", CRectangle(0, 0, 100, 10), CBitmappedFont::kAlignLeft, 14, 0xFFFFFFFF);
    std::vector<test::GlyphQuad> quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].dst.m_width, 12);
}

}  // namespace
