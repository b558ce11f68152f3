/*
 * Loads the fixed table of fonts and picks one by family name and closest size. Init has to run
 * before FindFont, which searches m_fonts and finds nothing while it is empty. The manager shares
 * ownership of the fonts, and FindFont hands out a plain pointer that does not keep its font
 * alive.
 */
#include "GraphicsEngine/FontManager.h"

#include <cstdint>

#include "GraphicsEngine/BitmappedFont.h"
#include "Utility/Factory.h"

const FontEntry g_fontEntries[kFontEntryCount] = {
    {"Military54.fnt", "Military54_00.png", "Military", 54},
    {"Military32.fnt", "Military32_00.png", "Military", 32},
    {"Verdana32.fnt", "Verdana32_00.png", "Verdana", 32},
    {"Verdana16.fnt", "Verdana16_00.png", "Verdana", 16},
    {"OCR.fnt", "OCR_00.png", "HUD", 32},
};

CFontManager g_fontManager;

CFontManager::CFontManager() = default;
CFontManager::~CFontManager() = default;

void CFontManager::Init()
{
    m_fonts.assign(kFontEntryCount, nullptr);
    for (int i = 0; i < kFontEntryCount; ++i) {
        const FontEntry& row = g_fontEntries[i];
        std::shared_ptr<CBitmappedFont> font = g_factory.MustCreate<CBitmappedFont>("Font");
        font->Load(row.m_fontFile, row.m_pageFile);
        font->m_size = row.m_size;
        font->m_name = row.m_name;
        m_fonts[static_cast<size_t>(i)] = std::move(font);
    }
}

CBitmappedFont* CFontManager::FindFont(const std::string& name, int size)
{
    CBitmappedFont* best = nullptr;
    int64_t bestDiff = 99999999;
    for (const std::shared_ptr<CBitmappedFont>& font : m_fonts) {
        if (!font || font->m_name != name)
            continue;
        // Subtracted in 64 bits so that an extreme size cannot overflow.
        int64_t diff = static_cast<int64_t>(size) - font->m_size;
        if (diff < 0)
            diff = -diff;
        // Strictly less, so the earlier row wins a tie: "Military" at 43 is 11 away from both 54
        // and 32 and gets the 54 font.
        if (diff < bestDiff) {
            best = font.get();
            bestDiff = diff;
        }
    }
    return best;
}
