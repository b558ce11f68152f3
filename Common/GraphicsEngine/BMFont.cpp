/*
 * Loads a bitmap font descriptor and draws text with it as one sprite per glyph. Init reads the
 * file into memory and InitFromMemory picks the loader for its format, which is given this font to
 * work on. Measuring and drawing step through the text byte by byte with the same glyph lookup,
 * kerning and scale, so widths from GetTextWidth can place what InternalWrite draws. WriteBox
 * builds on both: it breaks text into lines, measures them and writes each at its aligned
 * position.
 */
#include "GraphicsEngine/BMFont.h"

#include <cstdio>
#include <cstring>

#include "GraphicsEngine/BMFontLoader.h"
#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/Viewport.h"
#include "Utility/Logging.h"

namespace {
// A unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser
{
    void operator()(FILE* file) const { std::fclose(file); }
};

// The whole file, refusing anything above the limit; false when unreadable.
bool ReadWholeFile(FILE* file, size_t limit, std::string& bytes, bool& tooLarge)
{
    tooLarge = false;
    char chunk[16384];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        // Tested before appending, so the buffer never grows past the limit; a file of exactly the
        // limit is accepted.
        if (bytes.size() + got > limit) {
            tooLarge = true;
            return false;
        }
        bytes.append(chunk, got);
    }
    // A read of 0 bytes means either the end or an error, and only ferror tells them apart.
    return !std::ferror(file);
}
}  // namespace

BMFont::BMFont() = default;
BMFont::~BMFont() = default;

int BMFont::Init(const char* fontFile, const char* pageFile, CViewport* viewport)
{
    // Viewport and page name are stored even when the file then fails to load.
    m_viewport = viewport;
    m_pageFile = pageFile ? pageFile : "";
    const char* path = fontFile ? fontFile : "";

    std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "rb"));
    std::string bytes;
    bool tooLarge = false;
    if (!file || !ReadWholeFile(file.get(), kMaxFileSize, bytes, tooLarge)) {
        if (tooLarge)
            Logging::ConsoleLog(3, "FontManager refused %s: larger than %zu bytes.\n", path, kMaxFileSize);
        else
            Logging::ConsoleLog(3, "FontManager could not open %s for reading.\n", path);
        return -1;
    }
    // Closes the file before parsing, which works on the bytes alone.
    file.reset();
    return InitFromMemory(bytes, path, pageFile, viewport);
}

int BMFont::InitFromMemory(std::string_view bytes, const char* fontFile, const char* pageFile, CViewport* viewport)
{
    m_viewport = viewport;
    m_pageFile = pageFile ? pageFile : "";
    std::unique_ptr<BMFontLoader> loader;
    // The binary format opens with the letters BMF; anything else, empty input included, goes to
    // the text loader.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "BMF")
        loader = std::make_unique<BMFontLoaderBinaryFormat>(bytes, this, fontFile);
    else
        loader = std::make_unique<BMFontLoaderTextFormat>(bytes, this, fontFile);
    const char* name = fontFile ? fontFile : "";
    const int result = loader->Load();
    // The format's own rules decide what is kept and the result; a damaged
    // descriptor is only named, once, with what was wrong.
    if (const std::string problem = loader->Problem(); !problem.empty())
        Logging::ConsoleLog(3, "%sFont %s: %s\n", loader->LineOpen() ? "\n" : "", name, problem.c_str());
    return result;
}

int BMFont::GetTextLength(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

int BMFont::GetTextChar(const char* text, int pos, int* next)
{
    // pos is a copy, so a caller may pass the address of its own position as next and still get
    // the right character.
    if (next)
        *next = pos + 1;
    // Without the cast, bytes above 127 could become negative ids where char is signed. Each byte
    // is one character; multi-byte encodings are not decoded.
    return static_cast<unsigned char>(text[pos]);
}

int BMFont::ClampCount(const char* text, int count)
{
    int length = GetTextLength(text);
    // Zero or a negative count means the whole text, and a null text gives 0.
    return count <= 0 || count > length ? length : count;
}

SCharDescr* BMFont::GetChar(int id)
{
    auto found = m_chars.find(id);
    return found == m_chars.end() ? nullptr : found->second.get();
}

const SCharDescr& BMFont::GlyphOf(int c)
{
    const SCharDescr* glyph = GetChar(c);
    // An id the font lacks takes the default glyph, so it still has an advance and can be drawn.
    return glyph ? *glyph : m_defChar;
}

float BMFont::AdjustForKerningPairs(int first, int second)
{
    const SCharDescr* glyph = GetChar(first);
    if (!glyph)
        return 0.0f;
    // A flat list of second character and amount in turn. With {86, -2, 87, -1}, second 87 and
    // scale 2 the result is -2. An odd last element is ignored.
    const std::vector<int>& pairs = glyph->m_kerningPairs;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (pairs[i] == second)
            return static_cast<float>(pairs[i + 1]) * m_scale;
    return 0.0f;
}

float BMFont::GetTextWidth(const char* text, int count)
{
    count = ClampCount(text, count);
    float width = 0.0f;
    for (int pos = 0; pos < count;) {
        int c = GetTextChar(text, pos, &pos);
        width += m_scale * GlyphOf(c).m_xAdvance;
        // No kerning after the last counted character, even if the text goes on. Advances of 10
        // and 8 with a kerning of -1 at scale 2 give 20 - 2 + 16 = 34.
        if (pos < count)
            width += AdjustForKerningPairs(c, GetTextChar(text, pos));
    }
    return width;
}

void BMFont::InternalWrite(float x, float y, float z, const char* text, int count, float spacing)
{
    (void)z;
    count = ClampCount(text, count);
    const float s = m_scale;
    // The top byte of the colour is the alpha: 0x80 gives 128 / 255, about 0.5.
    const float alpha = static_cast<float>(m_color >> 24) / 255.0f;
    for (int pos = 0; pos < count;) {
        int c = GetTextChar(text, pos, &pos);
        const SCharDescr& g = GlyphOf(c);

        // Without the page size there are no texture coordinates to give.
        if (m_viewport && m_scaleW != 0 && m_scaleH != 0) {
            // Source pixels become fractions of the page, with the origin moved half a pixel in: x
            // 32 on a page 256 wide gives 32.5 / 256. Width and height are not shifted.
            CRectangle uv((g.m_srcX + 0.5f) / m_scaleW, (g.m_srcY + 0.5f) / m_scaleH,
                          static_cast<float>(g.m_srcWidth) / m_scaleW, static_cast<float>(g.m_srcHeight) / m_scaleH);
            CRectangle dst(x + s * g.m_xOffset, y + s * g.m_yOffset, s * g.m_srcWidth, s * g.m_srcHeight);
            // A page the font does not have draws as a missing texture.
            std::shared_ptr<CTexture> page;
            if (g.m_page >= 0 && static_cast<size_t>(g.m_page) < m_pages.size())
                page = m_pages[static_cast<size_t>(g.m_page)];
            m_viewport->DrawSprite(dst, dst, uv, page, alpha, 0.0f, CViewport::kBlendAlpha, m_color);
        }

        // The pen moves on even when nothing could be drawn.
        x += s * g.m_xAdvance;
        // Extra width for justified lines, added at spaces alone so that words keep their shape.
        if (c == ' ')
            x += spacing;
        if (pos < count)
            x += AdjustForKerningPairs(c, GetTextChar(text, pos));
    }
}

void BMFont::WriteBox(float x, float y, float z, float width, const char* text, int count, unsigned int mode)
{
    const int length = ClampCount(text, count);
    const float spaceWidth = GetTextWidth(" ", 1);

    int lineStart = 0;
    while (lineStart < length) {
        int cursor = lineStart;
        int lineEnd = lineStart;
        int words = 0;
        float lineWidth = 0.0f;
        bool softBreak = false;
        int nextLine = length;
        // Takes words for one line until the next does not fit, a newline is met or the text ends.
        // lineEnd marks where drawing stops and nextLine where the following line starts, which
        // leaves out the space or newline between them.
        for (;;) {
            int wordEnd = cursor;
            while (wordEnd < length && text[wordEnd] != ' ' && text[wordEnd] != '\n')
                ++wordEnd;
            // An empty word (two spaces in a row) has no width of its own.
            float wordWidth = wordEnd > cursor ? GetTextWidth(text + cursor, wordEnd - cursor) : 0.0f;
            float widthWith = words == 0 ? wordWidth : lineWidth + spaceWidth + wordWidth;
            // The first word is accepted even when wider than the box, so each line uses up some
            // text and the outer loop ends.
            if (words > 0 && !(widthWith <= width)) {
                // The word opens the next line.
                softBreak = true;
                nextLine = cursor;
                break;
            }
            ++words;
            lineWidth = widthWith;
            lineEnd = wordEnd;
            if (wordEnd == length) {
                nextLine = length;
                break;
            }
            if (text[wordEnd] == '\n') {
                nextLine = wordEnd + 1;
                break;
            }
            // Steps over the space. A second space directly after it counts as an empty word,
            // which keeps its gap in the line.
            cursor = wordEnd + 1;
        }

        // An empty line draws nothing but still moves y down below.
        if (lineEnd > lineStart) {
            float penX = x;
            float spacing = 0.0f;
            // In a box 100 wide with a line of 70, mode 1 starts at x + 15 and mode 2 at x + 30.
            // Mode 3 with four words widens each of the three gaps by 10, but only where wrapping
            // ended the line; a line ended by a newline or the end of the text stays at the left,
            // as in other modes.
            if (mode == 1)
                penX = x + (width - lineWidth) / 2.0f;
            else if (mode == 2)
                penX = x + width - lineWidth;
            else if (mode == 3 && softBreak)
                spacing = words > 1 ? (width - lineWidth) / static_cast<float>(words - 1) : width - lineWidth;
            InternalWrite(penX, y, z, text + lineStart, lineEnd - lineStart, spacing);
        }
        lineStart = nextLine;
        y += m_fontHeight * m_scale;
    }
}
