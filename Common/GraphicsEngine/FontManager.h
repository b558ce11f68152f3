#pragma once
#include <memory>
#include <string>
#include <vector>

class CBitmappedFont;

// One row of the font table.
struct FontEntry
{
    std::string m_fontFile;  // descriptor in the resource folder
    std::string m_pageFile;  // kept with the font; pages load by the descriptor's names
    std::string m_name;      // the family users ask for
    int m_size;              // nominal size in pixels
};

constexpr int kFontEntryCount = 5;
extern const FontEntry g_fontEntries[kFontEntryCount];

// The fonts of the game, by family and nearest size.
class CFontManager
{
public:
    CFontManager();
    ~CFontManager();
    CFontManager(const CFontManager&) = delete;
    CFontManager& operator=(const CFontManager&) = delete;

    // Makes and loads one "Font" per table row, in table order.
    void Init();
    // The font of that family whose nominal size is nearest (the earlier row
    // on a tie), or null when no font has the family. Names are exact.
    CBitmappedFont* FindFont(const std::string& name, int size);

    std::vector<std::shared_ptr<CBitmappedFont>> m_fonts;
};

extern CFontManager g_fontManager;
