#include "GraphicsEngine/BMFontLoader.h"

#include <algorithm>

#include "GraphicsEngine/BMFont.h"
#include "GraphicsEngine/TextureManager.h"
#include "Utility/Logging.h"
#include "Utility/Paths.h"

namespace {
// Page ids are a byte in the binary form; nothing larger is accepted.
constexpr int kMaxPages = 256;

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
        Logging::ConsoleLog(3, "Font page id %d out of range\n", id);
        return;
    }
    std::string name = pageFile ? pageFile : "";
    std::shared_ptr<CTexture> texture;
    // A name that would leave the resource folder counts as missing.
    if (!DataFile(name).empty())
        texture = g_textureManager.FindTexture(name);
    if (!texture)
        Logging::ConsoleLog(3, "Failed to load font page '%s'", name.c_str());

    size_t index = static_cast<size_t>(id);
    if (m_font->m_pages.size() <= index)
        m_font->m_pages.resize(index + 1);
    m_font->m_pages[index] = std::move(texture);
}
