#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CTexture;
class CViewport;

// One glyph of a bitmap font, in texels of its page image.
struct SCharDescr
{
    int16_t m_srcX = 0;
    int16_t m_srcY = 0;
    int16_t m_srcWidth = 0;
    int16_t m_srcHeight = 0;
    int16_t m_xOffset = 0;  // from the pen, x right
    int16_t m_yOffset = 0;  // from the top of the line, y down
    int16_t m_xAdvance = 0;
    int16_t m_page = 0;
    uint32_t m_channel = 0;  // kept, not used in drawing
    // Pairs (second character, amount) for kerning after this glyph.
    std::vector<int> m_kerningPairs;
};

// A loaded BMFont (text or binary descriptor) that lays 8-bit text out into a
// box and draws it glyph by glyph through its viewport.
class BMFont
{
public:
    // Descriptors larger than this are refused.
    static constexpr size_t kMaxFileSize = 4u * 1024u * 1024u;

    BMFont();
    ~BMFont();
    BMFont(const BMFont&) = delete;
    BMFont& operator=(const BMFont&) = delete;

    // Reads the descriptor at fontFile; 0 on success, -1 on failure (what
    // was read before a failure stays).
    int Init(const char* fontFile, const char* pageFile, CViewport* viewport);
    // The same on descriptor bytes already in memory; fontFile only names it.
    int InitFromMemory(std::string_view bytes, const char* fontFile, const char* pageFile, CViewport* viewport);

    // Wraps count characters (<= 0: the whole text) to width from (x, y) and
    // draws them; mode 0 left, 1 centre, 2 right, 3 justify. z is unused.
    void WriteBox(float x, float y, float z, float width, const char* text, int count, unsigned int mode);
    // One line from the pen at (x, y); spacing is added after every space.
    void InternalWrite(float x, float y, float z, const char* text, int count, float spacing = 0.0f);
    // The advances of count characters (<= 0: the whole text) with kerning.
    float GetTextWidth(const char* text, int count);
    SCharDescr* GetChar(int id);
    float AdjustForKerningPairs(int first, int second);
    int GetTextLength(const char* text);
    // The byte at pos as 0..255; next := pos + 1 when given.
    int GetTextChar(const char* text, int pos, int* next = nullptr);

    int16_t m_fontHeight = 0;
    int16_t m_base = 0;
    int16_t m_scaleW = 0;
    int16_t m_scaleH = 0;
    SCharDescr m_defChar;
    bool m_hasOutline = false;
    std::map<int, std::unique_ptr<SCharDescr>> m_chars;
    std::vector<std::shared_ptr<CTexture>> m_pages;
    std::string m_pageFile;
    float m_scale = 1.0f;
    uint32_t m_color = 0xFFFFFFFF;
    CViewport* m_viewport = nullptr;  // not owned

private:
    // The count to use for text: <= 0 or beyond the end means up to the end.
    int ClampCount(const char* text, int count);
    const SCharDescr& GlyphOf(int c);
};
