// Reading BMFont descriptors: both forms, their tokens and records, and
// damaged files of every kind.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "GraphicsEngine/BMFont.h"
#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/TextureManager.h"
#include "GlyphQuads.h"
#include "support/BMFontBuilder.h"
#include "support/FakeTexture.h"
#include "support/RecordingViewport.h"
#include "support/TestSupport.h"

namespace {

using test::BMFontBuilder;

class BMFontTest : public testing::Test
{
protected:
    // Loads from memory under the fixed name "fixture.fnt", the name that the expected log lines
    // quote. The return value is 0 on success and -1 on damage.
    int Load(BMFont& font, const std::string& bytes)
    {
        return font.InitFromMemory(bytes, "fixture.fnt", test::kFixturePage, &m_vp);
    }

    // An empty page entry reads "(none)", which differs from the image names used here. An index
    // past the end makes at() throw, which fails the test instead of reading outside the vector.
    std::string PageName(const BMFont& font, size_t i) const
    {
        return font.m_pages.at(i) ? font.m_pages[i]->GetName() : std::string("(none)");
    }

    test::FactoryGuard m_factory;
    test::FakeTextures m_textures;
    test::RecordingViewport m_vp;
};

// Checks what both forms of the fixture font must contain. A failed ASSERT returns from this
// helper only, so the calling test goes on with its own checks.
void ExpectFixtureContent(const BMFont& font)
{
    EXPECT_EQ(font.m_fontHeight, 32);
    EXPECT_EQ(font.m_base, 26);
    EXPECT_EQ(font.m_scaleW, 256);
    EXPECT_EQ(font.m_scaleH, 256);
    EXPECT_FALSE(font.m_hasOutline);
    ASSERT_EQ(font.m_chars.size(), 1u);
    const SCharDescr& a = *font.m_chars.at(65);
    EXPECT_EQ(a.m_srcX, 10);
    EXPECT_EQ(a.m_srcY, 20);
    EXPECT_EQ(a.m_srcWidth, 12);
    EXPECT_EQ(a.m_srcHeight, 16);
    EXPECT_EQ(a.m_xOffset, 1);
    EXPECT_EQ(a.m_yOffset, 2);
    EXPECT_EQ(a.m_xAdvance, 13);
    EXPECT_EQ(a.m_page, 0);
    EXPECT_EQ(a.m_channel, 0u);  // 15 is not a single channel
    // Pairs lie flat on the first glyph, as the second glyph's id followed by the amount: 86 after
    // 65 shifts by -3, and 65 after 65 shifts by 2.
    EXPECT_EQ(a.m_kerningPairs, (std::vector<int>{86, -3, 65, 2}));
    ASSERT_EQ(font.m_pages.size(), 1u);
    ASSERT_TRUE(font.m_pages[0]);
    EXPECT_EQ(font.m_pages[0]->GetName(), test::kFixturePage);
}

TEST_F(BMFontTest, TextAndBinaryFormsGiveTheSameFont)
{
    const std::string forms[] = {test::FixtureFont().Text(), test::FixtureFont().Binary()};
    for (const std::string& bytes : forms) {
        SCOPED_TRACE(bytes.substr(0, 4));
        // Empties the texture manager, so that the second form has to request the page again
        // instead of finding the texture of the first.
        g_textureManager.Release();
        size_t before = m_textures.Requests().size();
        BMFont font;
        EXPECT_EQ(Load(font, bytes), 0);
        ExpectFixtureContent(font);
        // The request list grows over the whole test, so only the part added since "before"
        // belongs to this load; it must be exactly one request.
        EXPECT_EQ(std::vector<std::string>(m_textures.Requests().begin() + static_cast<long>(before),
                                           m_textures.Requests().end()),
                  std::vector<std::string>{test::kFixturePage});
        EXPECT_EQ(font.m_pageFile, test::kFixturePage);
        EXPECT_EQ(font.m_viewport, &m_vp);
    }
}

TEST_F(BMFontTest, InitReadsBothFormsFromDisk)
{
    test::TempDir dir;
    ASSERT_TRUE(test::WriteFile(dir.File("text.fnt"), test::FixtureFont().Text()));
    ASSERT_TRUE(test::WriteFile(dir.File("binary.fnt"), test::FixtureFont().Binary()));
    for (const char* name : {"text.fnt", "binary.fnt"}) {
        SCOPED_TRACE(name);
        BMFont font;
        // The page file given here is kept in m_pageFile, while the names of the pages come from
        // the page records of the descriptor.
        EXPECT_EQ(font.Init(dir.File(name).c_str(), "page.png", &m_vp), 0);
        ExpectFixtureContent(font);
        EXPECT_EQ(font.m_pageFile, "page.png");
    }
}

// A channel value with one bit set selects one byte of the mask, for example 1 gives 0x00010000
// and 8 gives 0x01000000. Zero and combinations such as 3 or 15 give 0. Both readers must agree on
// this.
TEST_F(BMFontTest, ChannelMasks)
{
    const struct
    {
        int chnl;
        uint32_t mask;
    } rows[] = {{1, 0x00010000}, {2, 0x00000100}, {4, 0x00000001}, {8, 0x01000000}, {15, 0}, {0, 0}, {3, 0}};
    for (const auto& row : rows) {
        BMFont font;
        // A lone char record is a valid text font: neither a common nor a page record is required
        // for the load to succeed.
        EXPECT_EQ(Load(font, "char id=65 chnl=" + std::to_string(row.chnl) + "\n"), 0);
        EXPECT_EQ(font.GetChar(65)->m_channel, row.mask) << row.chnl;
        BMFont binary;
        // The ten numbers are id, x, y, width, height, x offset, y offset, advance, page and
        // channel, in the order of the binary record.
        EXPECT_EQ(Load(binary, BMFontBuilder().Char({65, 0, 0, 0, 0, 0, 0, 0, 0, row.chnl}).Binary()), 0);
        EXPECT_EQ(binary.GetChar(65)->m_channel, row.mask) << row.chnl;
    }
}

TEST_F(BMFontTest, TextTokensAndRecords)
{
    // One text holds many odd inputs at once: spaces around "=", tabs, leading blanks, both line
    // endings, an unknown key, a repeated id, negative ids, a stray word, a wrongly cased tag,
    // oversized numbers, and keys in another order. None of them makes the load fail.
    const std::string text =
        "common lineHeight = 20\tbase=16 scaleW=128 scaleH=64 pages=2 packed=0\r\n"
        "   char id=66 x=1 y=2 width=3 height=4 xoffset=-5 yoffset=6 xadvance=7 page=1 chnl=8 unknown=9\r\n"
        "char id=66 x=99\n"
        "char id=-1 x=5 xadvance=4\n"
        "char id=-2 x=5\n"
        "char id=67 x=1 stray y=2\n"
        "Char id=68\n"
        "char id=69 x=99999999999 y=-99999999999 width=70000\n"
        "chars count=12\n"
        "page id=1 file=\"my page.png\"\n"
        "page id=0 file=\"open quote.png\n"
        "kerning first=66 second=67 amount=-1\n"
        "kerning second=66 amount=2 first=66\n";
    BMFont font;
    EXPECT_EQ(Load(font, text), 0);

    EXPECT_EQ(font.m_fontHeight, 20);
    EXPECT_EQ(font.m_base, 16);
    EXPECT_EQ(font.m_scaleW, 128);
    EXPECT_EQ(font.m_scaleH, 64);

    const SCharDescr* b = font.GetChar(66);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->m_srcX, 1);  // the first definition wins
    EXPECT_EQ(b->m_srcY, 2);
    EXPECT_EQ(b->m_srcWidth, 3);
    EXPECT_EQ(b->m_srcHeight, 4);
    EXPECT_EQ(b->m_xOffset, -5);
    EXPECT_EQ(b->m_yOffset, 6);
    EXPECT_EQ(b->m_xAdvance, 7);
    EXPECT_EQ(b->m_page, 1);
    EXPECT_EQ(b->m_channel, 0x01000000u);
    // Both kerning records name 66 as the first glyph and are kept in file order, although the
    // second record lists its keys in a different order.
    EXPECT_EQ(b->m_kerningPairs, (std::vector<int>{67, -1, 66, 2}));

    // Id -1 fills the default glyph and does not enter the glyph map. Other negative ids, such as
    // -2, are dropped.
    EXPECT_EQ(font.m_defChar.m_srcX, 5);
    EXPECT_EQ(font.m_defChar.m_xAdvance, 4);
    EXPECT_FALSE(font.GetChar(-2));
    EXPECT_FALSE(font.GetChar(68));  // tags are case-sensitive

    const SCharDescr* c = font.GetChar(67);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->m_srcX, 1);
    EXPECT_EQ(c->m_srcY, 0);  // reading stopped at "stray"

    // Clamped to int, then cut to 16 bits.
    const SCharDescr* e = font.GetChar(69);
    ASSERT_TRUE(e);
    // 99999999999 becomes INT_MAX, whose low 16 bits are all set, so x ends as -1. INT_MIN has low
    // bits of zero, so y ends as 0. The width 70000 fits an int and loses 65536, which leaves
    // 4464.
    EXPECT_EQ(e->m_srcX, static_cast<int16_t>(INT_MAX));
    EXPECT_EQ(e->m_srcY, static_cast<int16_t>(INT_MIN));
    EXPECT_EQ(e->m_srcWidth, static_cast<int16_t>(70000));

    // The page records came as 1, then 0. Each image lands at its id, not at its place in the
    // file.
    ASSERT_EQ(font.m_pages.size(), 2u);
    EXPECT_EQ(PageName(font, 1), "my page.png");
    // An unclosed quote runs to the end of the line and is kept.
    EXPECT_EQ(PageName(font, 0), "\"open quote.png");
}

TEST_F(BMFontTest, OutlineNeedsPackedAndAThickness)
{
    const struct
    {
        int outline;
        bool packed;
        bool expected;
    } rows[] = {{2, true, true}, {2, false, false}, {0, true, false}};
    for (const auto& row : rows) {
        BMFontBuilder builder;
        // The info record supplies the outline thickness and the common record the packed flag;
        // the font has an outline only when the first is above zero and the second is set.
        builder.Outline(row.outline).Common(10, 8, 64, 64, 0, row.packed);
        BMFont text, binary;
        EXPECT_EQ(Load(text, builder.Text()), 0);
        EXPECT_EQ(Load(binary, builder.Binary()), 0);
        EXPECT_EQ(text.m_hasOutline, row.expected) << row.outline << row.packed;
        EXPECT_EQ(binary.m_hasOutline, row.expected) << row.outline << row.packed;
    }
    // Only bit 0 of the binary bit field means packed.
    std::string data = BMFontBuilder::CommonBlock(10, 8, 64, 64, 0, false);
    // 0xFE sets each bit except bit 0. A reader that tested the whole byte for non-zero would
    // report an outline here, because InfoBlock(2) already provides the thickness.
    data[10] = '\xFE';
    BMFont font;
    EXPECT_EQ(Load(font, BMFontBuilder::Header() + BMFontBuilder::Block(1, BMFontBuilder::InfoBlock(2)) +
                             BMFontBuilder::Block(2, data)),
              0);
    EXPECT_FALSE(font.m_hasOutline);
}

TEST_F(BMFontTest, BinaryDefaultGlyphAndLargeIds)
{
    BMFont font;
    // Three records give one entry in the map: -1 goes to the default glyph, 0x7FFFFFFF is the
    // largest id an int can hold and is kept, and 0x80000000 turns into the most negative int.
    EXPECT_EQ(Load(font, BMFontBuilder()
                             .Char({-1, 7, 0, 0, 0, 0, 0, 9, 0, 0})
                             .Char({0x7FFFFFFF, 1, 0, 0, 0, 0, 0, 0, 0, 0})
                             .Char({static_cast<int>(0x80000000u), 2, 0, 0, 0, 0, 0, 0, 0, 0})
                             .Binary()),
              0);
    EXPECT_EQ(font.m_defChar.m_srcX, 7);
    EXPECT_EQ(font.m_defChar.m_xAdvance, 9);
    EXPECT_TRUE(font.GetChar(0x7FFFFFFF));
    EXPECT_EQ(font.m_chars.size(), 1u);  // the negative id is ignored
}

// One damaged binary file and what must be left after reading it. The bytes are a std::string
// because they contain NULs; "log" is the exact beginning of the expected log, and the counts
// describe what was read before the damage.
struct MalformedCase
{
    const char* name;
    std::string bytes;
    int result;
    std::string log;
    int fontHeight;
    size_t glyphs;
    // Each complete pair adds two ints, so one good kerning record followed by a cut one gives 2.
    size_t kerningPairs;  // ints after glyph 65
    size_t pages;
};

// Combines the font fixture with the parameter interface, so that the parameterised test can use
// Load and the fakes.
class MalformedBinaryTest : public BMFontTest, public testing::WithParamInterface<MalformedCase>
{
};

const std::string kHeader = BMFontBuilder::Header();
const std::string kCommon = BMFontBuilder::Block(2, BMFontBuilder::CommonBlock(32, 26, 256, 256, 1, false));
// The string constants are initialised from top to bottom, so this one must stay above kChars,
// which is built from it.
const std::string kGlyph = BMFontBuilder::CharRecord({65, 10, 20, 12, 16, 1, 2, 13, 0, 15});
const std::string kChars = BMFontBuilder::Block(4, kGlyph);
const std::string kPair = BMFontBuilder::KerningRecord({65, 86, -3});

// Blocks are a type byte, a four-byte size and the data. The type is logged as a signed char, so
// 0x90 appears as 144 - 256 = -112 and 0xFF as -1. A chars block of 21 bytes holds one whole
// 20-byte record, which is kept, and one byte too many. A size that runs beyond the end keeps
// nothing of its block, even when a whole record is there.
std::vector<MalformedCase> MalformedCases()
{
    // Literals with a NUL inside are given an explicit length; without it the string would end at
    // the first NUL and the case would test other bytes.
    return {
        {"WrongVersion", std::string("BMF\x02", 4) + kCommon, -1, "", 0, 0, 0, 0},
        {"SignatureOnly", "BMF", -1, "", 0, 0, 0, 0},
        {"UnknownType6", kHeader + kCommon + BMFontBuilder::Block(6, "xx") + kChars, -1,
         "Unexpected block type (6)", 32, 0, 0, 1},
        {"UnknownType0x90", kHeader + kCommon + BMFontBuilder::Block(0x90, "") + kChars, -1,
         "Unexpected block type (-112)", 32, 0, 0, 1},
        {"SizeBeyondEnd", kHeader + kCommon + "\x04" + BMFontBuilder::U32(100) + kGlyph, -1,
         "Malformed font block type (4)\n", 32, 0, 0, 1},
        {"CharsBlockOf21Bytes", kHeader + kCommon + BMFontBuilder::Block(4, kGlyph + "x"), -1,
         "Malformed font block type (4)\n", 32, 1, 0, 1},
        {"CutAfterTypeByte", kHeader + kCommon + kChars + "\x05", -1, "Malformed font block type (5)\n", 32, 1, 0,
         1},
        {"CutInsideSize", kHeader + kCommon + kChars + std::string("\x05\x0A\x00", 3), -1,
         "Malformed font block type (5)\n", 32, 1, 0, 1},
        {"ShortInfo", kHeader + BMFontBuilder::Block(1, std::string(13, '\0')) + kCommon, -1,
         "Malformed font block type (1)\n", 0, 0, 0, 0},
        {"ShortCommon", kHeader + BMFontBuilder::Block(2, std::string(10, '\x07')) + kChars, -1,
         "Malformed font block type (2)\n", 0, 0, 0, 0},
        {"PageNameWithoutNul",
         kHeader + kCommon + BMFontBuilder::Block(3, std::string("a.png\0b.png", 11)) + kChars, -1,
         "Malformed font block type (3)\n", 32, 0, 0, 1},
        {"PartialKerningRecord", kHeader + kCommon + kChars + BMFontBuilder::Block(5, kPair + kPair.substr(0, 3)),
         -1, "Malformed font block type (5)\n", 32, 1, 2, 1},
        {"HighBitType", kHeader + kCommon + kChars + std::string("\xFF", 1), -1,
         "Malformed font block type (-1)\n", 32, 1, 0, 1},
    };
}

// Damage makes the load return -1, yet everything read before it stays in the font.
TEST_P(MalformedBinaryTest, FailsAndKeepsWhatWasRead)
{
    const MalformedCase& c = GetParam();
    test::LogCapture log;
    BMFont font;
    EXPECT_EQ(Load(font, c.bytes), c.result);
    // The format's line, then one line of ours naming the font and the damage.
    const std::string text = log.Text();
    ASSERT_EQ(text.substr(0, c.log.size()), c.log);
    std::string ours = text.substr(c.log.size());
    // An "Unexpected block type" line has no line break of its own, so the font's line has to
    // begin with one. After a line that is already ended, or with no earlier line, it must not.
    const std::string opener = (!c.log.empty() && c.log.back() != '\n' ? "\n" : std::string()) + "Font fixture.fnt: ";
    EXPECT_EQ(ours.substr(0, opener.size()), opener) << text;
    // The size must exceed the opener by more than one character, since the closing line break
    // alone would account for one.
    EXPECT_GT(ours.size(), opener.size() + 1) << "a reason follows";
    // The search starts behind the opener, so its leading line break does not count. The first
    // break found must be the last character of the log.
    EXPECT_EQ(ours.find('\n', opener.size()), ours.size() - 1) << "one line";
    EXPECT_EQ(font.m_fontHeight, c.fontHeight);
    EXPECT_EQ(font.m_chars.size(), c.glyphs);
    // Some cases leave glyph 65 unread and GetChar returns null; there the kerning count has
    // nothing to be compared with.
    if (const SCharDescr* a = font.GetChar(65)) {
        EXPECT_EQ(a->m_kerningPairs.size(), c.kerningPairs);
    }
    EXPECT_EQ(font.m_pages.size(), c.pages);
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Blocks, MalformedBinaryTest, testing::ValuesIn(MalformedCases()),
                         [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

TEST_F(BMFontTest, PageNamesInTheBinaryBlockCountFromZero)
{
    BMFont font;
    // Two names of seven letters with their NULs make 16 bytes. The length must be passed, or the
    // string would stop after "one.png".
    std::string names("one.png\0two.png\0", 16);
    EXPECT_EQ(Load(font, kHeader + BMFontBuilder::Block(2, BMFontBuilder::CommonBlock(32, 26, 256, 256, 2, false)) +
                             BMFontBuilder::Block(3, names)),
              0);
    ASSERT_EQ(font.m_pages.size(), 2u);
    EXPECT_EQ(PageName(font, 0), "one.png");
    EXPECT_EQ(PageName(font, 1), "two.png");
}

// Id 5 needs six entries although the common record announced one. The five entries in front of it
// stay empty.
TEST_F(BMFontTest, PageIdsOutsideTheCommonCountGrowThePages)
{
    BMFont font;
    EXPECT_EQ(Load(font, "common lineHeight=32 scaleW=256 scaleH=256 pages=1\npage id=5 file=\"five.png\"\n"), 0);
    ASSERT_EQ(font.m_pages.size(), 6u);
    EXPECT_EQ(PageName(font, 5), "five.png");
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FALSE(font.m_pages[i]);
}

TEST_F(BMFontTest, PageIdsBeyondAByteAreIgnored)
{
    // 256 is the first id above a byte, and -1 lies below the range. Such a record is logged and
    // skipped before an image is requested, and the load still succeeds.
    for (int id : {256, -1, 100000}) {
        test::LogCapture log;
        size_t requests = m_textures.Requests().size();
        BMFont font;
        EXPECT_EQ(Load(font, "common pages=1\npage id=" + std::to_string(id) + " file=\"big.png\"\n"), 0);
        EXPECT_EQ(log.Text(), "Font fixture.fnt: page id " + std::to_string(id) + " out of range\n");
        EXPECT_EQ(font.m_pages.size(), 1u);
        EXPECT_EQ(m_textures.Requests().size(), requests);
    }
}

TEST_F(BMFontTest, PageRecordsBeforeTheCommonRecordAreKept)
{
    BMFont font;
    // The common record comes second and asks for three entries. It may extend the list but must
    // keep the page that is already there.
    EXPECT_EQ(Load(font, "page id=0 file=\"early.png\"\ncommon lineHeight=32 pages=3\n"), 0);
    ASSERT_EQ(font.m_pages.size(), 3u);
    EXPECT_EQ(PageName(font, 0), "early.png");

    BMFont fewer;
    EXPECT_EQ(Load(fewer, "page id=1 file=\"p.png\"\ncommon pages=1\n"), 0);
    EXPECT_EQ(fewer.m_pages.size(), 2u);  // never shrinks
    EXPECT_EQ(PageName(fewer, 1), "p.png");
}

TEST_F(BMFontTest, PageCountIsCapped)
{
    BMFont font;
    // 256 entries cover the page ids 0 to 255 that are accepted. Without the cap, a short text
    // line could demand two billion entries.
    EXPECT_EQ(Load(font, "common pages=2000000000\n"), 0);
    EXPECT_EQ(font.m_pages.size(), 256u);
    BMFont negative;
    // A negative count gives no pages at all; converted to size_t without a check it would be
    // huge.
    EXPECT_EQ(Load(negative, "common pages=-4\n"), 0);
    EXPECT_EQ(negative.m_pages.size(), 0u);
}

// Names that are empty, start with a slash or climb with ".." are turned down without a request to
// the texture manager, and the page stays empty. A folder below is accepted. Surrounding quotes
// are removed, but a lone quote is kept as the name.
TEST_F(BMFontTest, PageFileValues)
{
    const struct
    {
        const char* value;
        bool requested;
        std::string name;
    } rows[] = {
        {"\"\"", false, ""},
        {"x", true, "x"},
        {"\"", true, "\""},
        {"\"../x.png\"", false, "../x.png"},
        {"\"/etc/x.png\"", false, "/etc/x.png"},
        {"\"a/../../x.png\"", false, "a/../../x.png"},
        {"\"sub/ok.png\"", true, "sub/ok.png"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        g_textureManager.Release();
        test::LogCapture log;
        size_t requests = m_textures.Requests().size();
        BMFont font;
        EXPECT_EQ(Load(font, std::string("common pages=1\npage id=0 file=") + row.value + "\n"), 0);
        ASSERT_EQ(font.m_pages.size(), 1u);
        if (row.requested) {
            ASSERT_EQ(m_textures.Requests().size(), requests + 1);
            EXPECT_EQ(m_textures.Requests().back(), row.name);
            EXPECT_EQ(PageName(font, 0), row.name);
            EXPECT_EQ(log.Text(), "");
        } else {
            EXPECT_EQ(m_textures.Requests().size(), requests);
            EXPECT_FALSE(font.m_pages[0]);
            // Two lines are expected for a refused name: one from the loading step, and one that
            // tells which font and page it belonged to.
            EXPECT_EQ(log.Text(), "Failed to load font page '" + row.name + "'\nFont fixture.fnt: page 0 image '" +
                                      row.name + "' could not be loaded\n");
        }
    }
}

TEST_F(BMFontTest, MissingPageImageLeavesAnEmptyEntry)
{
    m_textures.MarkMissing("gone.png");
    test::LogCapture log;
    BMFont font;
    // An image that cannot be loaded does not fail the font: the result is 0 and the entry stays
    // null, which code using m_pages must allow for.
    EXPECT_EQ(Load(font, "common pages=1\npage id=0 file=\"gone.png\"\n"), 0);
    EXPECT_EQ(log.Text(), "Failed to load font page 'gone.png'\nFont fixture.fnt: page 0 image 'gone.png' could not be loaded\n");
    ASSERT_EQ(font.m_pages.size(), 1u);
    EXPECT_FALSE(font.m_pages[0]);
}

TEST_F(BMFontTest, ShortFilesGoToTheTextReader)
{
    // None of these holds the whole three-letter signature, so they count as text without a known
    // record and give an empty font with result 0. The full "BMF" with nothing behind it is taken
    // for binary and fails instead.
    for (const std::string& bytes : {std::string("ch"), std::string("BM"), std::string(), std::string("\0\0", 2)}) {
        BMFont font;
        EXPECT_EQ(Load(font, bytes), 0);
        EXPECT_TRUE(font.m_chars.empty());
        EXPECT_EQ(font.m_fontHeight, 0);
    }
}

TEST_F(BMFontTest, MissingDescriptor)
{
    test::TempDir dir;
    std::string path = dir.File("absent.fnt");
    test::LogCapture log;
    BMFont font;
    EXPECT_EQ(font.Init(path.c_str(), "absent_00.png", &m_vp), -1);
    EXPECT_EQ(log.Text(), "FontManager could not open " + path + " for reading.\n");
    EXPECT_TRUE(font.m_chars.empty());
    EXPECT_TRUE(font.m_pages.empty());
    // The viewport and the page file are stored even though the descriptor could not be opened.
    EXPECT_EQ(font.m_viewport, &m_vp);
    EXPECT_EQ(font.m_pageFile, "absent_00.png");
}

TEST_F(BMFontTest, DescriptorAboveTheSizeLimitIsRefused)
{
    test::TempDir dir;
    std::string glyph = "char id=65 xadvance=13\n";
    // Fills the file up to exactly kMaxFileSize, which is still accepted; one more space goes over
    // the limit. Blanks have no meaning to the text reader, so only the size differs.
    std::string padding(BMFont::kMaxFileSize - glyph.size(), ' ');
    ASSERT_TRUE(test::WriteFile(dir.File("limit.fnt"), glyph + padding));
    ASSERT_TRUE(test::WriteFile(dir.File("over.fnt"), glyph + padding + " "));

    BMFont atLimit;
    EXPECT_EQ(atLimit.Init(dir.File("limit.fnt").c_str(), "", &m_vp), 0);
    EXPECT_TRUE(atLimit.GetChar(65));

    test::LogCapture log;
    BMFont over;
    EXPECT_EQ(over.Init(dir.File("over.fnt").c_str(), "", &m_vp), -1);
    // The file begins with a valid glyph record, so an empty map shows that nothing was parsed
    // before the refusal.
    EXPECT_TRUE(over.m_chars.empty());
    EXPECT_TRUE(log.Contains(dir.File("over.fnt")));
}

TEST_F(BMFontTest, AFolderIsNotADescriptor)
{
    test::TempDir dir;
    test::LogCapture log;
    BMFont font;
    // On Linux a folder can be opened for reading and fails only at the read itself, so a check of
    // the open alone would not be enough. The message is the same as for an absent file.
    EXPECT_EQ(font.Init(dir.Path().c_str(), "", &m_vp), -1);
    EXPECT_EQ(log.Text(), "FontManager could not open " + dir.Path() + " for reading.\n");
}

TEST_F(BMFontTest, GlyphOnAPageTheFontLacksDrawsWithoutATexture)
{
    BMFont font;
    // Glyph A names page 3 of a font with one page and B names page -1. Both indexes lie outside
    // m_pages and must not be used to read it; C on page 0 is the normal case.
    EXPECT_EQ(Load(font, "common lineHeight=32 scaleW=256 scaleH=256 pages=1\npage id=0 file=\"p.png\"\n"
                         "char id=65 width=4 height=4 xadvance=5 page=3\nchar id=66 width=4 height=4 page=-1\n"
                         "char id=67 width=4 height=4 page=0\n"),
              0);
    font.InternalWrite(0, 0, 0, "ABC", 3);
    std::vector<test::GlyphQuad> quads = test::GlyphQuads(m_vp);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FALSE(quads[0].hasTexture);
    EXPECT_FALSE(quads[1].hasTexture);
    EXPECT_EQ(quads[2].texture, "p.png");
}

TEST_F(BMFontTest, FontWithoutPagesOrCommonRecordDrawsNoQuads)
{
    BMFont font;
    // Without a common record the page size is 0, and texture coordinates cannot be had by
    // dividing by it, so no quads go out. The advance is still known: three glyphs of 5 make a
    // width of 15.
    EXPECT_EQ(Load(font, "char id=65 width=4 height=4 xadvance=5\n"), 0);
    font.InternalWrite(0, 0, 0, "AAA", 3);
    font.WriteBox(0, 0, 0, 100, "AAA AA", 0, 3);
    EXPECT_TRUE(m_vp.m_calls.empty());
    EXPECT_FLOAT_EQ(font.GetTextWidth("AAA", 3), 15.0f);

    // Width known but not the height: still no coordinates.
    BMFont half;
    // Here only the height is 0, so a check of the width alone would let the glyph through.
    EXPECT_EQ(Load(half, "common scaleW=256\nchar id=65 width=4 height=4 xadvance=5\n"), 0);
    half.InternalWrite(0, 0, 0, "A", 1);
    EXPECT_TRUE(m_vp.m_calls.empty());
}

}  // namespace

namespace {

// The fuzz seeds are the fixture font in both forms; they must stay loadable.
TEST_F(BMFontTest, FuzzSeedsAreTheFixtureFont)
{
    const std::string seeds = std::string(FLAK_SOURCE_DIR) + "/tests/fuzz/bmfont/";
    // The seed files must match the builder byte for byte, so a change to FixtureFont means
    // writing both files anew.
    EXPECT_EQ(test::ReadFile(seeds + "fixture.fnt"), test::FixtureFont().Text());
    EXPECT_EQ(test::ReadFile(seeds + "fixture_binary.fnt"), test::FixtureFont().Binary());
    for (const char* name : {"layout.fnt", "layout_binary.fnt"}) {
        BMFont font;
        // The layout seeds are not compared with a builder; their glyph, outline and page counts
        // are checked, and must be the same in both forms.
        EXPECT_EQ(Load(font, test::ReadFile(seeds + name)), 0) << name;
        EXPECT_EQ(font.m_chars.size(), 19u) << name;
        EXPECT_TRUE(font.m_hasOutline) << name;
        EXPECT_EQ(font.m_pages.size(), 2u) << name;
    }
}

}  // namespace
