/*
 * Decodes the binary form of a BMFont descriptor and passes its contents to the font through the
 * base loader. Load checks the four-byte signature, then walks the blocks, handing each reader a
 * view cut to exactly that block's data so a bad record cannot reach into the next one. The byte
 * helpers do no range checks; their callers compare sizes first. Order in the data matters: the
 * outline value is used when the common block arrives, and a kerning pair needs its first glyph to
 * exist already.
 */
#include <cstdint>
#include <string>

#include "GraphicsEngine/BMFontLoader.h"
#include "Utility/Logging.h"

namespace {
constexpr size_t kBlockHeader = 5;  // u8 type, u32 size
// The minimums reach just past the last byte read: outline at offset 13, packed flag at offset 10.
constexpr size_t kInfoMinimum = 14;
constexpr size_t kCommonMinimum = 11;
constexpr size_t kCharRecord = 20;
constexpr size_t kKerningRecord = 10;

uint8_t U8(std::string_view d, size_t at) { return static_cast<uint8_t>(d[at]); }
// Little-endian: bytes 2C 01 give 0x012C, 300. U8 makes each byte unsigned, so 0x80 and above
// cannot smear sign bits over the high half.
uint16_t U16(std::string_view d, size_t at) { return static_cast<uint16_t>(U8(d, at) | (U8(d, at + 1) << 8)); }
int16_t S16(std::string_view d, size_t at) { return static_cast<int16_t>(U16(d, at)); }
uint32_t U32(std::string_view d, size_t at)
{
    // Each byte is widened before shifting, because a top byte of 0x80 or more shifted by 24 as an
    // int would run into the sign bit.
    return static_cast<uint32_t>(U8(d, at)) | static_cast<uint32_t>(U8(d, at + 1)) << 8 |
           static_cast<uint32_t>(U8(d, at + 2)) << 16 | static_cast<uint32_t>(U8(d, at + 3)) << 24;
}
// 0xFFFFFFFF is the default glyph's -1.
int S32(std::string_view d, size_t at) { return static_cast<int32_t>(U32(d, at)); }

}  // namespace

int BMFontLoaderBinaryFormat::Malformed(uint8_t type)
{
    Logging::ConsoleLog(3, "Malformed font block type (%d)\n", static_cast<int>(static_cast<int8_t>(type)));
    NoteProblem("block type " + std::to_string(static_cast<int8_t>(type)) + " is cut short or malformed");
    return -1;
}

int BMFontLoaderBinaryFormat::Load()
{
    if (m_data.size() < 4 || m_data.substr(0, 3) != "BMF" || U8(m_data, 3) != 3) {
        NoteProblem("not a version 3 binary descriptor");
        return -1;
    }

    size_t pos = 4;
    while (pos < m_data.size()) {
        uint8_t type = U8(m_data, pos);
        // pos is below the size here, so the subtraction cannot wrap.
        if (m_data.size() - pos < kBlockHeader)
            return Malformed(type);
        size_t size = U32(m_data, pos + 1);
        pos += kBlockHeader;
        // Comparing with what is left avoids pos + size, which could overflow where size_t has 32
        // bits.
        if (size > m_data.size() - pos)
            return Malformed(type);
        std::string_view block = m_data.substr(pos, size);
        // Moving on before the block is read means that extra bytes a reader ignores do not shift
        // the next block.
        pos += size;

        bool wellFormed = true;
        switch (type) {
        case 1: wellFormed = ReadInfoBlock(block); break;
        case 2: wellFormed = ReadCommonBlock(block); break;
        case 3: wellFormed = ReadPagesBlock(block); break;
        case 4: wellFormed = ReadCharsBlock(block); break;
        case 5: wellFormed = ReadKerningPairsBlock(block); break;
        default:
            Logging::ConsoleLog(3, "Unexpected block type (%d)", static_cast<int>(static_cast<int8_t>(type)));
            // The message above has no line break, so the caller must learn that the console line
            // is still open.
            m_lineOpen = true;
            NoteProblem("unknown block type " + std::to_string(static_cast<int8_t>(type)));
            return -1;
        }
        if (!wellFormed)
            return Malformed(type);
        ++m_records;
    }
    return 0;
}

bool BMFontLoaderBinaryFormat::ReadInfoBlock(std::string_view block)
{
    if (block.size() < kInfoMinimum)
        return false;
    m_outline = U8(block, 13);
    return true;
}

bool BMFontLoaderBinaryFormat::ReadCommonBlock(std::string_view block)
{
    if (block.size() < kCommonMinimum)
        return false;
    SetCommonInfo(U16(block, 0), U16(block, 2), U16(block, 4), U16(block, 6), U16(block, 8),
                  (U8(block, 10) & 1) != 0);
    return true;
}

bool BMFontLoaderBinaryFormat::ReadPagesBlock(std::string_view block)
{
    // Names carry no ids; position gives them, so "a\0b\0" loads pages 0 and 1.
    int id = 0;
    size_t pos = 0;
    while (pos < block.size()) {
        size_t nul = block.find('\0', pos);
        if (nul == std::string_view::npos)
            return false;
        std::string name(block.substr(pos, nul - pos));
        LoadPage(id++, name.c_str(), m_fontFile.c_str());
        pos = nul + 1;
    }
    return true;
}

bool BMFontLoaderBinaryFormat::ReadCharsBlock(std::string_view block)
{
    size_t at = 0;
    // at grows only by whole records that fit, so the subtraction stays non-negative. A block of
    // 45 bytes adds two glyphs, stops at 40 and returns false.
    for (; block.size() - at >= kCharRecord; at += kCharRecord)
        AddChar(S32(block, at), U16(block, at + 4), U16(block, at + 6), U16(block, at + 8), U16(block, at + 10),
                S16(block, at + 12), S16(block, at + 14), S16(block, at + 16), U8(block, at + 18),
                U8(block, at + 19));
    return at == block.size();
}

bool BMFontLoaderBinaryFormat::ReadKerningPairsBlock(std::string_view block)
{
    size_t at = 0;
    for (; block.size() - at >= kKerningRecord; at += kKerningRecord)
        AddKerningPair(S32(block, at), S32(block, at + 4), S16(block, at + 8));
    return at == block.size();
}
