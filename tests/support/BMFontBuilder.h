#pragma once
// Writes small BMFont descriptors in the text and the binary form, so font
// tests need no font files of their own.
//   std::string text = test::FixtureFont().Text();
//   std::string binary = test::FixtureFont().Binary();
// Binary() and Block() also make damaged files from their pieces.
#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct FontGlyph
{
    int id, x, y, width, height, xoffset, yoffset, xadvance, page, channel;
};

struct FontKerning
{
    int first, second, amount;
};

class BMFontBuilder
{
public:
    BMFontBuilder& Outline(int thickness);
    BMFontBuilder& Common(int lineHeight, int base, int scaleW, int scaleH, int pages, bool packed);
    BMFontBuilder& Page(const std::string& file);
    BMFontBuilder& Char(const FontGlyph& glyph);
    BMFontBuilder& Kerning(int first, int second, int amount);

    // info, common, pages, chars, kernings, one record per line.
    std::string Text() const;
    // "BMF" 3, then the info, common, pages, chars and kerning blocks that
    // have content.
    std::string Binary() const;

    // One block: type, little-endian size, data.
    static std::string Block(uint8_t type, const std::string& data);
    static std::string U16(unsigned value);
    static std::string U32(uint32_t value);
    static std::string Header() { return std::string("BMF\x03", 4); }
    static std::string InfoBlock(int outline);
    static std::string CommonBlock(int lineHeight, int base, int scaleW, int scaleH, int pages, bool packed);
    static std::string CharRecord(const FontGlyph& glyph);
    static std::string KerningRecord(const FontKerning& pair);

private:
    int m_outline = 0;
    bool m_hasCommon = false;
    int m_lineHeight = 0, m_base = 0, m_scaleW = 0, m_scaleH = 0, m_pages = 0;
    bool m_packed = false;
    std::vector<std::string> m_pageFiles;
    std::vector<FontGlyph> m_glyphs;
    std::vector<FontKerning> m_kernings;
};

// Page image of the fixture font.
inline const char* kFixturePage = "fixture_00.png";

// common 32/26/256/256/1/0, page "fixture_00.png", glyph 65 at (10, 20),
// 12 x 16, offsets 1/2, advance 13, page 0, chnl 15; kerning 65->86 by -3
// and 65->65 by 2.
BMFontBuilder FixtureFont();

}  // namespace test
