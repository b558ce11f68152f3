/*
 * Collects the values of one font description and writes them as a text or a binary BMFont
 * descriptor. The chained setters only store what they get, with no checks, and Text() and
 * Binary() are const, so one builder can yield both forms. Binary() is put together from the
 * bottom up: U16 and U32 make the numbers, the record functions join them, and Block puts a type
 * and a size in front. The text form writes its chars and kernings count lines even at zero, while
 * the binary form leaves empty blocks out.
 */
#include "support/BMFontBuilder.h"

#include <sstream>

namespace test {

BMFontBuilder& BMFontBuilder::Outline(int thickness)
{
    m_outline = thickness;
    return *this;
}

// Without this call neither form gets a common part. The page count is stored as given and is
// independent of the Page() calls, so a descriptor can state a count that its page list does not
// match.
BMFontBuilder& BMFontBuilder::Common(int lineHeight, int base, int scaleW, int scaleH, int pages, bool packed)
{
    m_hasCommon = true;
    m_lineHeight = lineHeight;
    m_base = base;
    m_scaleW = scaleW;
    m_scaleH = scaleH;
    m_pages = pages;
    m_packed = packed;
    return *this;
}

// The page id is the position in the order of calls, counted from 0; the binary form stores no id
// and relies on that order alone.
BMFontBuilder& BMFontBuilder::Page(const std::string& file)
{
    m_pageFiles.push_back(file);
    return *this;
}

BMFontBuilder& BMFontBuilder::Char(const FontGlyph& glyph)
{
    m_glyphs.push_back(glyph);
    return *this;
}

BMFontBuilder& BMFontBuilder::Kerning(int first, int second, int amount)
{
    m_kernings.push_back({first, second, amount});
    return *this;
}

std::string BMFontBuilder::Text() const
{
    std::ostringstream out;
    out << "info face=\"Fixture Sans\" size=32 bold=0 italic=0 charset=\"\" unicode=0 stretchH=100 smooth=1 aa=1 "
           "padding=0,0,0,0 spacing=1,1 outline="
        << m_outline << "\n";
    if (m_hasCommon)
        out << "common lineHeight=" << m_lineHeight << " base=" << m_base << " scaleW=" << m_scaleW
            << " scaleH=" << m_scaleH << " pages=" << m_pages << " packed=" << (m_packed ? 1 : 0) << "\n";
    for (size_t i = 0; i < m_pageFiles.size(); ++i)
        out << "page id=" << i << " file=\"" << m_pageFiles[i] << "\"\n";
    out << "chars count=" << m_glyphs.size() << "\n";
    for (const FontGlyph& g : m_glyphs)
        out << "char id=" << g.id << "   x=" << g.x << "   y=" << g.y << "   width=" << g.width
            << "   height=" << g.height << "   xoffset=" << g.xoffset << "   yoffset=" << g.yoffset
            << "   xadvance=" << g.xadvance << "   page=" << g.page << "  chnl=" << g.channel << "\n";
    out << "kernings count=" << m_kernings.size() << "\n";
    for (const FontKerning& k : m_kernings)
        out << "kerning first=" << k.first << "  second=" << k.second << "  amount=" << k.amount << "\n";
    return out.str();
}

// Low byte first, with bits above the sixteenth dropped. A negative int cast to unsigned keeps its
// two's complement form: -3 ends as 0xFFFD, written FD FF.
std::string BMFontBuilder::U16(unsigned value)
{
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// Low half first, so the four bytes are little-endian too: 70000 is 0x00011170 and becomes 70 11
// 01 00.
std::string BMFontBuilder::U32(uint32_t value) { return U16(value & 0xFFFF) + U16(value >> 16); }

// The size covers the data only, not the five bytes of type and size before it. A block of type 5
// with one 10-byte kerning record starts 05 0A 00 00 00 and is 15 bytes long.
std::string BMFontBuilder::Block(uint8_t type, const std::string& data)
{
    return std::string(1, static_cast<char>(type)) + U32(static_cast<uint32_t>(data.size())) + data;
}

std::string BMFontBuilder::InfoBlock(int outline)
{
    std::string data;
    data += U16(32);                        // font size
    // The explicit length is needed: built from the bare literal, the string would end at the
    // first zero byte and add nothing.
    data += std::string("\x00\x00", 2);     // bit field, character set
    data += U16(100);                       // stretch
    data += std::string(1, '\x01');         // anti-aliasing
    data += std::string(4, '\x00');         // padding
    data += std::string("\x01\x01", 2);     // spacing
    data += std::string(1, static_cast<char>(outline));
    // Length 13 takes the twelve characters of the name and its closing zero, which makes the
    // block 14 + 13 = 27 bytes.
    data += std::string("Fixture Sans\0", 13);
    return data;
}

std::string BMFontBuilder::CommonBlock(int lineHeight, int base, int scaleW, int scaleH, int pages, bool packed)
{
    std::string data = U16(static_cast<unsigned>(lineHeight)) + U16(static_cast<unsigned>(base)) +
                       U16(static_cast<unsigned>(scaleW)) + U16(static_cast<unsigned>(scaleH)) +
                       U16(static_cast<unsigned>(pages));
    data += std::string(1, packed ? '\x01' : '\x00');
    data += std::string(4, '\x00');  // channel contents
    return data;
}

// A fixed 20 bytes: the id in four, seven 16-bit values, then page and channel in one byte each.
// Negative offsets keep their two's complement form.
std::string BMFontBuilder::CharRecord(const FontGlyph& g)
{
    return U32(static_cast<uint32_t>(g.id)) + U16(static_cast<unsigned>(g.x)) + U16(static_cast<unsigned>(g.y)) +
           U16(static_cast<unsigned>(g.width)) + U16(static_cast<unsigned>(g.height)) +
           U16(static_cast<unsigned>(g.xoffset)) + U16(static_cast<unsigned>(g.yoffset)) +
           U16(static_cast<unsigned>(g.xadvance)) + std::string(1, static_cast<char>(g.page)) +
           std::string(1, static_cast<char>(g.channel));
}

std::string BMFontBuilder::KerningRecord(const FontKerning& k)
{
    return U32(static_cast<uint32_t>(k.first)) + U32(static_cast<uint32_t>(k.second)) +
           U16(static_cast<unsigned>(k.amount));
}

std::string BMFontBuilder::Binary() const
{
    std::string out = Header() + Block(1, InfoBlock(m_outline));
    if (m_hasCommon)
        out += Block(2, CommonBlock(m_lineHeight, m_base, m_scaleW, m_scaleH, m_pages, m_packed));
    if (!m_pageFiles.empty()) {
        // Each name is closed by a zero byte, which is all that separates them; "fixture_00.png"
        // takes 15 bytes.
        std::string names;
        for (const std::string& file : m_pageFiles)
            names += file + std::string(1, '\0');
        out += Block(3, names);
    }
    if (!m_glyphs.empty()) {
        std::string records;
        for (const FontGlyph& g : m_glyphs)
            records += CharRecord(g);
        // No count is stored. A reader gets it from the block size, so two glyphs give 40 bytes,
        // and every record must keep its 20-byte length.
        out += Block(4, records);
    }
    if (!m_kernings.empty()) {
        std::string records;
        for (const FontKerning& k : m_kernings)
            records += KerningRecord(k);
        out += Block(5, records);
    }
    return out;
}

// Returned by value, so a test can add to its own copy without touching another's. In binary it is
// 126 bytes: 4 of header, then blocks of 32, 20, 20, 25 and 25. Code 86 occurs in a kerning pair
// but has no glyph.
BMFontBuilder FixtureFont()
{
    BMFontBuilder font;
    font.Common(32, 26, 256, 256, 1, false)
        .Page(kFixturePage)
        .Char({65, 10, 20, 12, 16, 1, 2, 13, 0, 15})
        .Kerning(65, 86, -3)
        .Kerning(65, 65, 2);
    return font;
}

}  // namespace test
