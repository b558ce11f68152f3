// Glyph quads, word wrap, alignment, justification and kerning of BMFont.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "GraphicsEngine/BMFont.h"
#include "GlyphQuads.h"
#include "support/BMFontBuilder.h"
#include "support/FakeTexture.h"
#include "support/RecordingViewport.h"
#include "support/TestSupport.h"

namespace {

// These tests load small bitmap fonts from memory, draw text through a recording viewport and
// check the quads that come out. Glyph tests read the quads directly, while the box tests turn
// them into character and pen position with Placement and compare that with lists built by Line
// and Join. FixedFont gives round numbers for layout, and KerningFont puts awkward kerning rows
// into the font data. Quads pile up in the fixture's viewport, so a test that draws again clears
// the log first or indexes past the earlier quads.
class FontLayoutTest : public testing::Test
{
protected:
    // Takes the text or the binary form of a font, and a result of 0 means success. ASSERT_EQ
    // needs a void function and leaves just this helper when it fails, so the calling test carries
    // on.
    void Load(BMFont& font, const std::string& bytes)
    {
        ASSERT_EQ(font.InitFromMemory(bytes, "layout.fnt", "layout_00.png", &m_vp), 0);
    }

    // Declared first, so it is destroyed after the textures and the viewport.
    test::FactoryGuard m_factory;
    test::FakeTextures m_textures;
    test::RecordingViewport m_vp;
};

TEST_F(FontLayoutTest, GlyphQuad)
{
    BMFont font;
    Load(font, test::FixtureFont().Text());
    font.m_color = 0x80FF4020;
    font.InternalWrite(100, 50, 7, "A", 1);

    std::vector<test::GlyphQuad> quads = test::GlyphQuads(m_vp);
    ASSERT_EQ(quads.size(), 1u);
    const test::GlyphQuad& q = quads[0];
    // The source rectangle starts half a texel inside the glyph's cell at (10, 20), but keeps its
    // full 12 x 16 size. Both are divided by the 256-texel page.
    EXPECT_FLOAT_EQ(q.uv.m_x, 10.5f / 256);
    EXPECT_FLOAT_EQ(q.uv.m_y, 20.5f / 256);
    EXPECT_FLOAT_EQ(q.uv.m_width, 12.0f / 256);
    EXPECT_FLOAT_EQ(q.uv.m_height, 16.0f / 256);
    // The pen is at (100, 50) and the glyph's offset is (1, 2), so the quad lands at (101, 52).
    EXPECT_FLOAT_EQ(q.dst.m_x, 101);
    EXPECT_FLOAT_EQ(q.dst.m_y, 52);
    EXPECT_FLOAT_EQ(q.dst.m_width, 12);
    EXPECT_FLOAT_EQ(q.dst.m_height, 16);
    EXPECT_FLOAT_EQ(q.clip.m_x, q.dst.m_x);
    EXPECT_FLOAT_EQ(q.clip.m_y, q.dst.m_y);
    EXPECT_FLOAT_EQ(q.clip.m_width, q.dst.m_width);
    EXPECT_FLOAT_EQ(q.clip.m_height, q.dst.m_height);
    EXPECT_EQ(q.texture, test::kFixturePage);
    // Alpha comes from the top byte of the colour, 0x80 = 128, while the colour itself is still
    // passed on whole.
    EXPECT_DOUBLE_EQ(q.alpha, 128.0f / 255.0f);
    EXPECT_EQ(q.angle, 0);
    EXPECT_EQ(q.blend, 1);
    EXPECT_EQ(q.colour, 0x80FF4020u);
}

TEST_F(FontLayoutTest, GlyphQuadAtHalfScale)
{
    BMFont font;
    Load(font, test::FixtureFont().Binary());
    // Scale acts on the destination and leaves the source rectangle alone. The offset shrinks too:
    // 100 + 1 * 0.5 = 100.5 and 50 + 2 * 0.5 = 51.
    font.m_scale = 0.5f;
    font.InternalWrite(100, 50, 0, "AA", 2);

    std::vector<test::GlyphQuad> quads = test::GlyphQuads(m_vp);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].uv.m_x, 10.5f / 256);
    EXPECT_FLOAT_EQ(quads[0].uv.m_width, 12.0f / 256);
    EXPECT_FLOAT_EQ(quads[0].dst.m_x, 100.5f);
    EXPECT_FLOAT_EQ(quads[0].dst.m_y, 51);
    EXPECT_FLOAT_EQ(quads[0].dst.m_width, 6);
    EXPECT_FLOAT_EQ(quads[0].dst.m_height, 8);
    EXPECT_DOUBLE_EQ(quads[0].alpha, 1.0);
    // Advance 13 and the A->A pair of 2, both halved.
    EXPECT_FLOAT_EQ(quads[1].dst.m_x, 100 + 6.5f + 1 + 0.5f);
}

// Letters a-z advance 10 and draw 10 x 10; the space advances 10 and has no
// size; the line is 20 high. Each glyph's source x is its code, so the
// drawn character can be read back from the quad.
std::string FixedFont(const std::string& extra = "")
{
    // extra comes after the letters, so kerning rows in it can refer to characters that are
    // already defined.
    std::ostringstream out;
    out << "common lineHeight=20 base=16 scaleW=256 scaleH=256 pages=1\n";
    out << "page id=0 file=\"fixed.png\"\n";
    out << "char id=32 x=32 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=10 page=0\n";
    for (int c = 'a'; c <= 'z'; ++c)
        out << "char id=" << c << " x=" << c << " y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10 page=0\n";
    out << extra;
    return out.str();
}

// One drawn character and the top left corner of its quad. Equality is exact, which works because
// the positions used here are whole numbers that a float holds without rounding.
struct Placed
{
    char c;
    float x, y;
    bool operator==(const Placed& o) const { return c == o.c && x == o.x && y == o.y; }
};

// Lets gtest print readable positions when a comparison fails. It has to stay in the namespace of
// Placed to be found.
std::ostream& operator<<(std::ostream& out, const Placed& p) { return out << "'" << p.c << "'@" << p.x << "," << p.y; }

// Undoes the half-texel shift to recover the character: 'a' is 97, its u is 97.5 / 256, and 97.5 -
// 0.5 + 0.01 truncates to 97. The 0.01 keeps a rounding error from dropping to 96. It relies on a
// 256-wide page and on x equal to the code, so it suits FixedFont alone.
std::vector<Placed> Placement(const test::RecordingViewport& vp)
{
    std::vector<Placed> placed;
    for (const test::GlyphQuad& q : test::GlyphQuads(vp))
        placed.push_back({static_cast<char>(q.uv.m_x * 256 - 0.5f + 0.01f), q.dst.m_x, q.dst.m_y});
    return placed;
}

// The characters of text from pen (x, y), stepping 10 per character.
std::vector<Placed> Line(const std::string& text, float x, float y)
{
    // Spaces get an entry as well, because a space inside a line draws a quad of no size. A space
    // at which a line wraps draws none and must be left out of the expected text.
    std::vector<Placed> placed;
    for (char c : text) {
        placed.push_back({c, x, y});
        x += 10;
    }
    return placed;
}

std::vector<Placed> Join(std::initializer_list<std::vector<Placed>> parts)
{
    std::vector<Placed> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct BoxCase
{
    const char* name;
    std::string text;
    float width;
    // As the cases show, 0 is left, 1 centred, 2 right and 3 justified; 9 falls back to left.
    unsigned mode;
    float scale;
    std::vector<Placed> expected;
};

// FontLayoutTest already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second testing::Test base.
class WriteBoxTest : public FontLayoutTest, public testing::WithParamInterface<BoxCase>
{
};

// Boxes start at (5, 7).
std::vector<BoxCase> BoxCases()
{
    // "bb cc" is 50 wide, and adding " ddddd" makes 110, so the line breaks there with 50 left
    // over. Its single space takes all of it: the space sits at 25, the pen moves to 35, and 35 +
    // 50 = 85.
    std::vector<Placed> justified = Line("bb ", 5, 7);
    justified.push_back({'c', 85, 7});
    justified.push_back({'c', 95, 7});  // ends at x + 100
    // A line may fill the box exactly: 40 + 10 + 50 = 100 stays whole, while 60 + 10 + 50 = 120
    // wraps. Right alignment starts at 5 + 100 - width, so a 120-wide word begins at -15 and
    // sticks out on the left. In the 60-wide case both spaces count, 20 + 10 + 10 + 20 = 60, which
    // leaves no slack and starts at 5. An empty line still moves down 20, so "bb" lands at 7 + 40
    // = 47.
    return {
        {"TwoLines", "aaaaaa bbbbb", 100, 0, 1, Join({Line("aaaaaa", 5, 7), Line("bbbbb", 5, 27)})},
        {"FitsExactly", "aaaa bbbbb", 100, 0, 1, Line("aaaa bbbbb", 5, 7)},
        {"JustifyStretchesAllButTheLastLine", "bb cc ddddd", 100, 3, 1, Join({justified, Line("ddddd", 5, 27)})},
        {"JustifyKeepsAHardBreakUnstretched", "bb cc\nddddd", 100, 3, 1, Join({Line("bb cc", 5, 7), Line("ddddd", 5, 27)})},
        {"JustifyOneWordLine", "aaaaaaa bbbbbbb", 100, 3, 1, Join({Line("aaaaaaa", 5, 7), Line("bbbbbbb", 5, 27)})},
        {"CentredLines", "aa\nbbbb", 100, 1, 1, Join({Line("aa", 45, 7), Line("bbbb", 35, 27)})},
        {"RightAligned", "aaaaaa bbbbb", 100, 2, 1, Join({Line("aaaaaa", 45, 7), Line("bbbbb", 55, 27)})},
        {"DoubleSpaceKeepsItsPlace", "aa  bb", 100, 0, 1, Line("aa  bb", 5, 7)},
        {"DoubleSpaceTakesNoWidthOfItsOwn", "aa  bb", 60, 2, 1, Line("aa  bb", 5, 7)},
        {"EmptyLineKeepsItsPlace", "aa\n\nbb", 100, 0, 1, Join({Line("aa", 5, 7), Line("bb", 5, 47)})},
        {"OverlongWordStandsAlone", "aa bbbbbbbbbbbb cc", 100, 0, 1,
         Join({Line("aa", 5, 7), Line("bbbbbbbbbbbb", 5, 27), Line("cc", 5, 47)})},
        {"OverlongFirstWord", "bbbbbbbbbbbb", 100, 2, 1, Line("bbbbbbbbbbbb", -15, 7)},
        {"EmptyText", "", 100, 0, 1, {}},
        {"OnlyALineFeed", "\n", 100, 1, 1, {}},
        {"UnknownModeIsLeft", "aa", 100, 9, 1, Line("aa", 5, 7)},
        {"HalfScaleHalvesTheLineStep", "aa\nbb", 100, 0, 0.5f,
         {{'a', 5, 7}, {'a', 10, 7}, {'b', 5, 17}, {'b', 10, 17}}},
    };
}

TEST_P(WriteBoxTest, Layout)
{
    const BoxCase& c = GetParam();
    BMFont font;
    Load(font, FixedFont());
    font.m_scale = c.scale;
    font.WriteBox(5, 7, 0, c.width, c.text.c_str(), static_cast<int>(c.text.size()), c.mode);
    std::vector<Placed> placed = Placement(m_vp);
    EXPECT_EQ(placed, c.expected);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Boxes, WriteBoxTest, testing::ValuesIn(BoxCases()),
                         [](const testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

TEST_F(FontLayoutTest, CountLimitsAndClamps)
{
    BMFont font;
    Load(font, FixedFont());
    // A count of 0 or less means the whole string, and one beyond the end is cut to the length.
    EXPECT_FLOAT_EQ(font.GetTextWidth("abc", 0), 30);
    EXPECT_FLOAT_EQ(font.GetTextWidth("abc", -1), 30);
    EXPECT_FLOAT_EQ(font.GetTextWidth("abc", 2), 20);
    EXPECT_FLOAT_EQ(font.GetTextWidth("abc", 50), 30);
    EXPECT_FLOAT_EQ(font.GetTextWidth("", 0), 0);

    font.InternalWrite(0, 0, 0, "ab", 10);
    EXPECT_EQ(test::GlyphQuads(m_vp).size(), 2u);
    m_vp.ClearLog();
    // The count of 3 ends the text before the space, so "def" plays no part in the layout.
    font.WriteBox(0, 0, 0, 100, "abc def", 3, 0);
    EXPECT_EQ(Placement(m_vp), Line("abc", 0, 0));
    m_vp.ClearLog();
    font.WriteBox(0, 0, 0, 100, "ab", 99, 0);
    EXPECT_EQ(Placement(m_vp), Line("ab", 0, 0));
}

// A zero-size quad for the space keeps quad indices in step with character indices, which the
// tests below depend on.
TEST_F(FontLayoutTest, SpaceGlyphStillDraws)
{
    BMFont font;
    Load(font, FixedFont());
    font.InternalWrite(0, 0, 0, " ", 1);
    std::vector<test::GlyphQuad> quads = test::GlyphQuads(m_vp);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].dst.m_width, 0);
    EXPECT_EQ(quads[0].texture, "fixed.png");
}

TEST_F(FontLayoutTest, SpacingFollowsEverySpace)
{
    BMFont font;
    Load(font, FixedFont());
    font.InternalWrite(0, 0, 0, "a b  c", 6, 4.0f);
    std::vector<Placed> placed = Placement(m_vp);
    ASSERT_EQ(placed.size(), 6u);
    // The 4 extra is added after a space: 'b' is at 10 + 10 + 4 = 24. The two spaces that follow
    // are at 34 and 48, which puts 'c' at 48 + 10 + 4 = 62.
    EXPECT_FLOAT_EQ(placed[2].x, 24);
    EXPECT_FLOAT_EQ(placed[5].x, 62);
}

TEST_F(FontLayoutTest, MissingCharactersUseTheDefaultGlyph)
{
    BMFont font;
    // The row with id -1 stands in for characters the font lacks. FixedFont has no capitals or
    // '!', so both use this glyph and its advance of 7, in drawing and in measuring.
    Load(font, FixedFont("char id=-1 x=3 y=0 width=5 height=5 xadvance=7 page=0\n"));
    font.InternalWrite(0, 0, 0, "A!a", 3);
    std::vector<test::GlyphQuad> quads = test::GlyphQuads(m_vp);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[0].uv.m_x, 3.5f / 256);
    EXPECT_FLOAT_EQ(quads[1].dst.m_x, 7);
    EXPECT_FLOAT_EQ(quads[2].dst.m_x, 14);
    EXPECT_FLOAT_EQ(font.GetTextWidth("A!", 2), 14);
}

TEST_F(FontLayoutTest, HighCharactersAreLookedUpUnsigned)
{
    BMFont font;
    Load(font, FixedFont("char id=200 x=200 y=0 width=4 height=4 xadvance=6 page=0\n"
                         "kerning first=200 second=97 amount=-2\n"));
    // The literal is split because 'a' is a hex digit and would be read as part of the escape.
    // Where char is signed, 0xC8 is -56 and must become 200 before the lookup. The pair then gives
    // 6 - 2 = 4.
    font.InternalWrite(0, 0, 0, "\xC8" "a", 2);
    std::vector<test::GlyphQuad> quads = test::GlyphQuads(m_vp);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].uv.m_x, 200.5f / 256);
    EXPECT_FLOAT_EQ(quads[1].dst.m_x, 4);
    EXPECT_FLOAT_EQ(font.GetTextWidth("\xC8" "a", 2), 14);
}

// A and V advance 10; A->V kerns by -3.
std::string KerningFont(const std::string& extra)
{
    // extra goes before the characters, so a kerning row in it comes too early to find its first
    // character. The A->V pair appears twice on purpose, and character 300 tests a first code
    // above 255.
    return "common lineHeight=20 scaleW=256 scaleH=256 pages=1\npage id=0 file=\"k.png\"\n" + extra +
           "char id=32 x=32 xadvance=10\n"
           "char id=65 x=65 width=10 height=10 xadvance=10\n"
           "char id=86 x=86 width=10 height=10 xadvance=10\n"
           "char id=300 x=1 width=10 height=10 xadvance=10\n"
           "kerning first=65 second=86 amount=-3\n"
           "kerning first=65 second=86 amount=-9\n"
           "kerning first=300 second=65 amount=-4\n"
           "kerning first=65 second=32 amount=-5\n";
}

TEST_F(FontLayoutTest, KerningIsDirectionalAndTheFirstPairWins)
{
    BMFont font;
    Load(font, KerningFont("kerning first=86 second=65 amount=-4\n"));
    EXPECT_FLOAT_EQ(font.AdjustForKerningPairs('A', 'V'), -3);
    EXPECT_FLOAT_EQ(font.AdjustForKerningPairs('V', 'A'), 0);  // placed before V was defined
    EXPECT_FLOAT_EQ(font.AdjustForKerningPairs('A', 'A'), 0);
    EXPECT_FLOAT_EQ(font.AdjustForKerningPairs('Q', 'A'), 0);
    EXPECT_TRUE(font.GetChar('V')->m_kerningPairs.empty());
    EXPECT_TRUE(font.GetChar(300)->m_kerningPairs.empty());  // first beyond 255
    // Pairs are kept flat as second character, amount. The duplicate -9 is stored too, but the
    // lookup stops at the first match.
    EXPECT_EQ(font.GetChar('A')->m_kerningPairs, (std::vector<int>{86, -3, 86, -9, 32, -5}));

    font.InternalWrite(0, 0, 0, "AV", 2);
    font.InternalWrite(0, 20, 0, "VA", 2);
    std::vector<test::GlyphQuad> quads = test::GlyphQuads(m_vp);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_FLOAT_EQ(quads[1].dst.m_x, 7);
    EXPECT_FLOAT_EQ(quads[3].dst.m_x, 10);
    EXPECT_FLOAT_EQ(font.GetTextWidth("AV", 2), 17);

    // Scale is applied at lookup, so the stored amounts stay unscaled.
    font.m_scale = 0.5f;
    EXPECT_FLOAT_EQ(font.AdjustForKerningPairs('A', 'V'), -1.5f);
}

TEST_F(FontLayoutTest, DrawingKernsAcrossSpacesButMeasuringDoesNot)
{
    BMFont font;
    Load(font, KerningFont(""));
    font.InternalWrite(0, 0, 0, "A A", 3);
    std::vector<test::GlyphQuad> quads = test::GlyphQuads(m_vp);
    ASSERT_EQ(quads.size(), 3u);
    // The A->space pair of -5 pulls the space from 10 to 5, and the second A follows at 15.
    EXPECT_FLOAT_EQ(quads[1].dst.m_x, 5);
    EXPECT_FLOAT_EQ(quads[2].dst.m_x, 15);

    // The line measures 10 + 10 + 10 = 30 and is placed by that.
    m_vp.ClearLog();
    font.WriteBox(0, 0, 0, 100, "A A", 0, 2);
    quads = test::GlyphQuads(m_vp);
    ASSERT_EQ(quads.size(), 3u);
    // Right alignment starts at 100 - 30 = 70. Drawing then kerns by -5, so the last A is at 85
    // and the text ends at 95.
    EXPECT_FLOAT_EQ(quads[0].dst.m_x, 70);
    EXPECT_FLOAT_EQ(quads[2].dst.m_x, 85);
}

}  // namespace
