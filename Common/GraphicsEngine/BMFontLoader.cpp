#include "GraphicsEngine/BMFontLoader.h"

#include <algorithm>

#include "GraphicsEngine/BMFont.h"
#include "GraphicsEngine/TextureManager.h"
#include "Utility/Logging.h"
#include "Utility/Paths.h"

namespace {
// Page ids are a byte in the binary form; nothing larger is accepted.
constexpr int kMaxPages = 256;
// Far above any font the game draws; larger numbers mean a damaged file.
constexpr int kMaxLineHeight = 1024;
constexpr int kMaxPageSide = 8192;

uint32_t ChannelMask(int channel)
{
    switch (channel) {
    case 1: return 0x00010000;
    case 2: return 0x00000100;
    case 4: return 0x00000001;
    case 8: return 0x01000000;
    default: return 0;
    }
}
}  // namespace

BMFontLoader::BMFontLoader(std::string_view data, BMFont* font, const char* fontFile)
    : m_data(data), m_font(font), m_fontFile(fontFile ? fontFile : "")
{
}

void BMFontLoader::AddChar(int id, int x, int y, int width, int height, int xoffset, int yoffset, int xadvance,
                           int page, int channel)
{
    ++m_charRecords;
    if (width < 0 || height < 0 || width > kMaxPageSide || height > kMaxPageSide || x < 0 || y < 0 ||
        x > kMaxPageSide || y > kMaxPageSide)
        NoteProblem("character " + std::to_string(id) + " has absurd sizes");
    SCharDescr glyph;
    glyph.m_srcX = static_cast<int16_t>(x);
    glyph.m_srcY = static_cast<int16_t>(y);
    glyph.m_srcWidth = static_cast<int16_t>(width);
    glyph.m_srcHeight = static_cast<int16_t>(height);
    glyph.m_xOffset = static_cast<int16_t>(xoffset);
    glyph.m_yOffset = static_cast<int16_t>(yoffset);
    glyph.m_xAdvance = static_cast<int16_t>(xadvance);
    glyph.m_page = static_cast<int16_t>(page);
    glyph.m_channel = ChannelMask(channel);

    if (id >= 0) {
        // The first definition of a character wins.
        if (m_font->m_chars.find(id) == m_font->m_chars.end())
            m_font->m_chars.emplace(id, std::make_unique<SCharDescr>(std::move(glyph)));
    } else if (id == -1) {
        m_font->m_defChar = std::move(glyph);
    }
}

void BMFontLoader::AddKerningPair(int first, int second, int amount)
{
    if (first < 0 || first > 255)
        return;
    SCharDescr* glyph = m_font->GetChar(first);
    if (!glyph)
        return;
    glyph->m_kerningPairs.push_back(second);
    glyph->m_kerningPairs.push_back(amount);
}

void BMFontLoader::SetCommonInfo(int lineHeight, int base, int scaleW, int scaleH, int pages, bool packed)
{
    if (lineHeight < 0 || lineHeight > kMaxLineHeight || scaleW < 0 || scaleW > kMaxPageSide || scaleH < 0 ||
        scaleH > kMaxPageSide || pages < 0 || pages > kMaxPages)
        NoteProblem("absurd sizes (line height " + std::to_string(lineHeight) + ", page " + std::to_string(scaleW) +
                    " x " + std::to_string(scaleH) + ", " + std::to_string(pages) + " pages)");
    m_font->m_fontHeight = static_cast<int16_t>(lineHeight);
    m_font->m_base = static_cast<int16_t>(base);
    m_font->m_scaleW = static_cast<int16_t>(scaleW);
    m_font->m_scaleH = static_cast<int16_t>(scaleH);
    // Pages already loaded (a page record before this one) are kept.
    size_t wanted = static_cast<size_t>(std::clamp(pages, 0, kMaxPages));
    if (m_font->m_pages.size() < wanted)
        m_font->m_pages.resize(wanted);
    m_font->m_hasOutline = packed && m_outline != 0;
}

void BMFontLoader::LoadPage(int id, const char* pageFile, const char* fontFile)
{
    (void)fontFile;  // pages are named relative to the resource folder
    if (id < 0 || id >= kMaxPages) {
        Logging::ConsoleLog(3, "Font %s: page id %d out of range\n", m_fontFile.c_str(), id);
        return;
    }
    std::string name = pageFile ? pageFile : "";
    std::shared_ptr<CTexture> texture;
    // A name that would leave the resource folder counts as missing.
    if (!DataFile(name).empty())
        texture = g_textureManager.FindTexture(name);
    if (!texture) {
        Logging::ConsoleLog(3, "Failed to load font page '%s'", name.c_str());
        Logging::ConsoleLog(3, "\nFont %s: page %d image '%s' could not be loaded\n", m_fontFile.c_str(), id,
                            name.c_str());
    }

    size_t index = static_cast<size_t>(id);
    if (m_font->m_pages.size() <= index)
        m_font->m_pages.resize(index + 1);
    m_font->m_pages[index] = std::move(texture);
}

void BMFontLoader::NoteProblem(const std::string& what)
{
    if (m_problem.empty())
        m_problem = what;
}

std::string BMFontLoader::Problem() const
{
    if (!m_problem.empty())
        return m_problem;
    // Fragments without characters, a common line or pages are valid; bytes
    // with no record at all (empty, random) or with fewer characters than they
    // declare (cut among them) are not.
    if (m_records == 0)
        return "no font records";
    if (m_declaredChars >= 0 && m_declaredChars != m_charRecords)
        return "declares " + std::to_string(m_declaredChars) + " characters but holds " +
               std::to_string(m_charRecords);
    return {};
}
