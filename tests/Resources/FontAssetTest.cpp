// The five bitmap fonts as the game's own reader sees them, and the widths of
// the game's labels at the sizes they are drawn at.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GraphicsEngine/BMFont.h"
#include "GraphicsEngine/BitmappedFont.h"
#include "GraphicsEngine/FontManager.h"
#include "PngImage.h"
#include "Utility/Factory.h"
#include "Utility/Paths.h"
#include "support/FakeTexture.h"
#include "support/TestSupport.h"

namespace {

using resources::IsPowerOfTwo;
using resources::LoadPng;
using resources::PngImage;
using resources::ResourcePath;

// One shipped font: its descriptor, its page image, the family it is looked up by and its line
// height in texels.
struct FontRow
{
    const char* fnt;
    const char* page;
    const char* family;
    int lineHeight;
};

// The order must be the font manager's load order, since Row(i) and the list of page requests are
// matched against it by position.
const FontRow kFonts[] = {
    {"Military54.fnt", "Military54_00.png", "Military", 54}, {"Military32.fnt", "Military32_00.png", "Military", 32},
    {"Verdana32.fnt", "Verdana32_00.png", "Verdana", 32},    {"Verdana16.fnt", "Verdana16_00.png", "Verdana", 16},
    {"OCR.fnt", "OCR_00.png", "HUD", 32},
};

// The real font table loaded from the resource folder, with pages that need no GL.
class GameFonts
{
public:
    // The data path and the font table are put under scoped guards before the body runs, so Init
    // loads from the resource folder.
    GameFonts() : m_dataPath(g_dataPath, FLAK_RESOURCE_DIR), m_fonts(g_fontManager.m_fonts)
    {
        // Registered before Init and after the factory guard, which is a member and so already
        // exists when the body starts.
        g_factory.RegisterClass<CBitmappedFont>("Font");
        // The capture starts just before Init and its text is stored, so Log() returns what
        // loading wrote and nothing from later calls.
        test::LogCapture log;
        g_fontManager.Init();
        m_log = log.Text();
    }

    const std::string& Log() const { return m_log; }
    const std::vector<std::string>& PageRequests() const { return m_textures.Requests(); }
    BMFont& Row(int i) { return *g_fontManager.m_fonts[static_cast<size_t>(i)]->m_pFont; }

    // Measures text at a requested size by scaling the font that FindFont picks, whose own size
    // may differ: a 32 font asked for at 28 gets a scale of 28 / 32 = 0.875. It reads the global
    // font table, so a GameFonts must be alive although the method is static.
    static float Width(const std::string& family, int size, const std::string& text)
    {
        CBitmappedFont* font = g_fontManager.FindFont(family, size);
        if (!font) {
            ADD_FAILURE() << "no font for " << family;
            // Wider than any box in the tests, so the caller's width check fails as well.
            return 1e9f;
        }
        font->m_pFont->m_scale = static_cast<float>(size) / static_cast<float>(font->m_size);
        float w = font->m_pFont->GetTextWidth(text.c_str(), 0);
        // The font object is shared, so the scale is put back for whoever uses it next.
        font->m_pFont->m_scale = 1.0f;
        return w;
    }

private:
    test::FactoryGuard m_factory;
    test::FakeTextures m_textures;
    test::ScopedGlobal<std::string> m_dataPath;
    test::ScopedGlobal<std::vector<std::shared_ptr<CBitmappedFont>>> m_fonts;
    std::string m_log;
};

TEST(ShippedFontTest, AllFiveLoadWithoutAWordOnTheConsole)
{
    GameFonts fonts;
    EXPECT_EQ(fonts.Log(), "");
    std::vector<std::string> pages;
    for (const FontRow& row : kFonts) {
        pages.push_back(row.page);
    }
    // Equal lists mean each page was asked for exactly once, in table order.
    EXPECT_EQ(fonts.PageRequests(), pages);
}

class ShippedFontFileTest : public testing::TestWithParam<int>
{
};

TEST_P(ShippedFontFileTest, GlyphsMetricsAndPageAgree)
{
    const FontRow& row = kFonts[GetParam()];
    GameFonts fonts;
    BMFont& font = fonts.Row(GetParam());
    EXPECT_EQ(font.m_fontHeight, row.lineHeight);

    // The page is decoded separately from the game's reader, so the descriptor's page size is
    // checked against the real image.
    PngImage page = LoadPng(ResourcePath(row.page));
    ASSERT_TRUE(page.ok);
    EXPECT_EQ(font.m_scaleW, page.width);
    EXPECT_EQ(font.m_scaleH, page.height);
    EXPECT_TRUE(IsPowerOfTwo(font.m_scaleW) && IsPowerOfTwo(font.m_scaleH));

    // ASCII 32-126 and the default glyph.
    for (int c = 32; c <= 126; ++c) {
        EXPECT_NE(font.GetChar(c), nullptr) << "character " << c;
    }
    // The default glyph is held outside m_chars, so the loop over characters does not cover it. It
    // needs both ink and an advance to be seen.
    EXPECT_GT(font.m_defChar.m_srcWidth, 0);
    EXPECT_GT(font.m_defChar.m_xAdvance, 0);
    ASSERT_NE(font.GetChar(' '), nullptr);
    EXPECT_GT(font.GetChar(' ')->m_xAdvance, 0);
    // A space moves the pen but has nothing to draw.
    EXPECT_EQ(font.GetChar(' ')->m_srcWidth, 0);

    // 'H' stands on the baseline, which sits midway between the line and the caps.
    const SCharDescr* h = font.GetChar('H');
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->m_yOffset + h->m_srcHeight, font.m_base);
    // Equal room above and below the capitals, with an odd texel rounded into the base. For a line
    // of 54 and capitals of 38, (54 + 38 + 1) / 2 = 46, which leaves 8 texels above and 8 below.
    EXPECT_EQ(font.m_base, (row.lineHeight + h->m_srcHeight + 1) / 2);

    // Glyph rectangles lie inside the page, 2 texels from its edges and from each other.
    std::vector<const SCharDescr*> glyphs = {&font.m_defChar};
    for (const auto& entry : font.m_chars) {
        glyphs.push_back(entry.second.get());
    }
    // One byte per texel of the page, set where some glyph's rectangle lies.
    std::vector<uint8_t> covered(static_cast<size_t>(page.width) * page.height, 0);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const SCharDescr& g = *glyphs[i];
        EXPECT_EQ(g.m_page, 0);
        // Glyphs without area, such as the space, take no room on the page, so their position is
        // not checked.
        if (g.m_srcWidth == 0 || g.m_srcHeight == 0) {
            continue;
        }
        // These four stop the test on failure because the loop below writes to covered at these
        // coordinates, and a rectangle outside the page would write past its end.
        ASSERT_GE(g.m_srcX, 2);
        ASSERT_GE(g.m_srcY, 2);
        ASSERT_LE(g.m_srcX + g.m_srcWidth + 2, page.width);
        ASSERT_LE(g.m_srcY + g.m_srcHeight + 2, page.height);
        // Starting after i visits each pair once and never compares a glyph with itself.
        for (size_t j = i + 1; j < glyphs.size(); ++j) {
            const SCharDescr& o = *glyphs[j];
            if (o.m_srcWidth == 0 || o.m_srcHeight == 0) {
                continue;
            }
            // Two rectangles are apart if a gap of 2 texels separates them in at least one
            // direction. A glyph at x = 10 with width 8 needs its right neighbour to start at 20
            // or later, unless they are clear of each other vertically.
            bool apart = g.m_srcX + g.m_srcWidth + 2 <= o.m_srcX || o.m_srcX + o.m_srcWidth + 2 <= g.m_srcX ||
                         g.m_srcY + g.m_srcHeight + 2 <= o.m_srcY || o.m_srcY + o.m_srcHeight + 2 <= g.m_srcY;
            EXPECT_TRUE(apart) << "glyphs " << i << " and " << j << " are closer than 2 texels";
        }
        for (int y = g.m_srcY; y < g.m_srcY + g.m_srcHeight; ++y) {
            for (int x = g.m_srcX; x < g.m_srcX + g.m_srcWidth; ++x) {
                covered[static_cast<size_t>(y) * page.width + x] = 1;
            }
        }
    }
    // White everywhere ink is, nothing outside the glyphs.
    int tinted = 0;
    int strays = 0;
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            const uint8_t* p = page.Pixel(x, y);
            // Colour is checked only where alpha is above zero; a fully transparent texel may hold
            // any colour.
            if (p[3] > 0 && (p[0] != 255 || p[1] != 255 || p[2] != 255)) {
                ++tinted;
            }
            // Ink outside every rectangle could never be drawn by its own glyph and might bleed
            // into another.
            if (p[3] > 0 && !covered[static_cast<size_t>(y) * page.width + x]) {
                ++strays;
            }
        }
    }
    EXPECT_EQ(tinted, 0);
    EXPECT_EQ(strays, 0);
}

TEST_P(ShippedFontFileTest, DescriptorIsPlainTextInTheReadersOrder)
{
    const FontRow& row = kFonts[GetParam()];
    std::string text = test::ReadFile(ResourcePath(row.fnt));
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // The last line has to be terminated too.
    ASSERT_EQ(text.back(), '\n');
    std::istringstream lines(text);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) {
        all.push_back(line);
    }
    // Four header lines and 96 char lines make 100, and the kernings part adds at least one more.
    ASSERT_GE(all.size(), 101u);
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    EXPECT_EQ(all[0].rfind("info face=\"", 0), 0u);
    EXPECT_NE(all[0].find(" outline=0"), std::string::npos);
    EXPECT_EQ(all[1].rfind("common lineHeight=" + std::to_string(row.lineHeight) + " base=", 0), 0u);
    EXPECT_NE(all[1].find(" pages=1 packed=0"), std::string::npos);
    EXPECT_EQ(all[2], std::string("page id=0 file=\"") + row.page + "\"");
    // The 95 characters from 32 to 126 plus the default glyph, whose id is -1.
    EXPECT_EQ(all[3], "chars count=96");
    EXPECT_EQ(all[4].rfind("char id=-1 ", 0), 0u);
    size_t chars = 0;
    size_t kernings = 0;
    bool afterKernings = false;
    // Starts at the first char line and sorts each line by its prefix. Once the kernings header
    // has been seen, no char line may follow, and a kerning line may not come before it.
    for (size_t i = 4; i < all.size(); ++i) {
        if (all[i].rfind("char ", 0) == 0) {
            EXPECT_FALSE(afterKernings) << "char line after the kernings: " << all[i];
            EXPECT_NE(all[i].find(" page=0 chnl=15"), std::string::npos);
            ++chars;
        } else if (all[i].rfind("kernings count=", 0) == 0) {
            afterKernings = true;
        } else if (all[i].rfind("kerning ", 0) == 0) {
            EXPECT_TRUE(afterKernings);
            ++kernings;
        } else {
            ADD_FAILURE() << "unexpected line: " << all[i];
        }
    }
    EXPECT_EQ(chars, 96u);

    // Every pair reaches the reader: none is dropped for an unknown first glyph.
    GameFonts fonts;
    size_t loaded = 0;
    for (const auto& entry : fonts.Row(GetParam()).m_chars) {
        // Each pair takes up two entries in the list, hence the halving.
        loaded += entry.second->m_kerningPairs.size() / 2;
    }
    EXPECT_EQ(loaded, kernings);
    // The HUD font has no kerning at all, while the other families must have some.
    if (std::string(row.family) == "HUD") {
        EXPECT_EQ(kernings, 0u);
    } else {
        EXPECT_GT(kernings, 0u);
    }
}

// The range excludes its end, so 0 to 5 covers the five rows of kFonts. The test name is the
// descriptor without its four-character extension, such as Military54.
INSTANTIATE_TEST_SUITE_P(Fonts, ShippedFontFileTest, testing::Range(0, 5), [](const auto& info) {
    std::string name = kFonts[info.param].fnt;
    return name.substr(0, name.size() - 4);
});

TEST(ShippedFontTest, StencilFacesBorrowedGlyphsHaveInk)
{
    GameFonts fonts;
    // Rows 0 and 1 are the two Military sizes.
    for (int row : {0, 1}) {
        for (char c : std::string("#^_{}~")) {
            const SCharDescr* g = fonts.Row(row).GetChar(c);
            ASSERT_NE(g, nullptr) << c;
            EXPECT_GT(g->m_srcWidth, 0) << c;
            EXPECT_GT(g->m_xAdvance, 0) << c;
        }
    }
}

// A label, the font and size it is drawn with, and the widest it may come out at that size.
struct Budget
{
    const char* family;
    int size;
    const char* text;
    float width;
};

// Labels as the screens draw them, and the width each has to fit.
const Budget kBudgets[] = {
    {"Military", 48, "Flakwatch!", 320},       {"Military", 48, "Game Over", 240},
    {"Military", 32, "Play", 240},             {"Military", 32, "Instructions", 240},
    {"Military", 32, "Options", 240},          {"Military", 32, "High Scores", 240},
    {"Military", 32, "Confirm", 240},          {"Military", 28, "Training", 240},
    {"Military", 28, "Normal", 240},           {"Military", 28, "Kestrova", 240},
    {"Military", 28, "Resume", 240},           {"Military", 28, "Quit", 240},
    {"Military", 28, "Defaults", 240},         {"Military", 28, "Clear Scores", 240},
    {"Military", 28, "Main Menu", 240},        {"Military", 28, "Yes", 240},
    {"Military", 28, "No", 240},               {"Military", 28, "New High Score!", 240},
    {"Military", 28, "On", 120},               {"Military", 28, "Off", 120},
    {"Military", 26, "Tilt Sensitivity", 250}, {"Military", 26, "Sound", 250},
    {"Military", 26, "Vibration", 250},        {"Military", 26, "God Mode", 250},
    {"Military", 36, "Normal", 240},           {"Military", 36, "Kestrova", 240},
    {"Military", 36, "Difficulty:", 240},      {"Military", 36, "Unlocked!", 240},
    {"Verdana", 14, "Normal", 85},             {"Verdana", 14, "Hard", 85},
    {"Verdana", 16, "0000000 (99x)", 160},     {"HUD", 40, "START", 240},
    {"HUD", 40, "CALIBRATE", 240},             {"HUD", 36, "ALL CLEAR!", 320},
    {"HUD", 36, "Accuracy: 100 pct", 320},     {"HUD", 36, "Mission 100", 240},
    {"HUD", 30, "Longest Streak: 9999", 320},  {"HUD", 48, "Try Again.", 280},
    {"HUD", 48, "Mission", 280},               {"HUD", 48, "Failed.", 280},
};

TEST(ShippedFontTest, LabelsFitTheirBoxes)
{
    GameFonts fonts;
    for (const Budget& b : kBudgets) {
        // A missing font fails here as well, through the huge width that Width returns.
        EXPECT_LE(GameFonts::Width(b.family, b.size, b.text), b.width) << b.family << " " << b.size << " \"" << b.text << "\"";
    }
}

TEST(ShippedFontTest, EveryHighScoreDateFitsItsTag)
{
    GameFonts fonts;
    const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (const char* d : days) {
        for (const char* m : months) {
            // Runs through 7 * 12 = 84 dates. Day number, time and year stay fixed, so the names
            // alone change the width.
            std::string date = std::string(d) + " " + m + " 30 00:00:00 2026";
            EXPECT_LE(GameFonts::Width("Verdana", 16, date), 200.0f) << date;
        }
    }
}

}  // namespace
