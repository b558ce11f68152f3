/*
 * Parses the text form of a BMFont descriptor line by line. Load cuts out a line, reads its tag
 * and hands the rest to the matching Interpret method, which collects the attributes it knows
 * through ForEachAttribute and passes them on to the base loader in one call. Unknown tags and
 * keys are skipped, and missing numbers stay 0. Lines act as soon as they are read, so info has to
 * precede common, and a char line the kerning lines that refer to it.
 */
#include <string>

#include "GraphicsEngine/BMFontLoader.h"
#include "Utility/FlexFile.h"

namespace {
// Lines are split at the line feed alone, so the carriage return of a CR LF ending has to count as
// blank here.
bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

size_t SkipWhiteSpace(std::string_view line, size_t pos)
{
    while (pos < line.size() && IsWhiteSpace(line[pos]))
        ++pos;
    return pos;
}

// A quoted token runs to its closing quote (or the end of the line) and keeps
// its quotes; any other token stops at white space or "=".
size_t EndOfToken(std::string_view line, size_t pos)
{
    if (pos < line.size() && line[pos] == '"') {
        size_t close = line.find('"', pos + 1);
        return close == std::string_view::npos ? line.size() : close + 1;
    }
    while (pos < line.size() && !IsWhiteSpace(line[pos]) && line[pos] != '=')
        ++pos;
    return pos;
}

// The token is a view into the line with no terminator of its own, hence the copy.
int ToInt(std::string_view token) { return CFlexFile::ToInt(std::string(token)); }

// Calls f(key, value) for each "key=value" from pos; stops at the first token
// that no "=" follows.
template <class F>
void ForEachAttribute(std::string_view line, size_t pos, F&& f)
{
    // For ` id=65 x=3` this calls f("id", "65"), then f("x", "3"), then finds an empty key at the
    // end of the line and returns. Each round consumes at least one "=", so the loop ends.
    for (;;) {
        pos = SkipWhiteSpace(line, pos);
        size_t keyEnd = EndOfToken(line, pos);
        std::string_view key = line.substr(pos, keyEnd - pos);
        pos = SkipWhiteSpace(line, keyEnd);
        // A stray word ends the line early: in `id=65 junk x=3` the x is not seen.
        if (pos >= line.size() || line[pos] != '=')
            return;
        // Blanks around the "=" are allowed, so `x = 5` reads like `x=5`.
        pos = SkipWhiteSpace(line, pos + 1);
        size_t valueEnd = EndOfToken(line, pos);
        f(key, line.substr(pos, valueEnd - pos));
        pos = valueEnd;
    }
}
}  // namespace

int BMFontLoaderTextFormat::Load()
{
    size_t start = 0;
    while (start < m_data.size()) {
        size_t end = m_data.find('\n', start);
        if (end == std::string_view::npos)
            end = m_data.size();
        std::string_view line = m_data.substr(start, end - start);
        // Without a final line feed, end is the data size, so start passes it and the loop stops
        // after this line.
        start = end + 1;

        size_t pos = SkipWhiteSpace(line, 0);
        size_t tagEnd = EndOfToken(line, pos);
        std::string_view tag = line.substr(pos, tagEnd - pos);
        // Tags must match whole, which keeps "char" and "chars" apart. Blank lines and tags such
        // as "kernings" reach the continue and are not counted as records.
        if (tag == "info")
            InterpretInfo(line, tagEnd);
        else if (tag == "common")
            InterpretCommon(line, tagEnd);
        else if (tag == "char")
            InterpretChar(line, tagEnd);
        else if (tag == "chars")
            InterpretChars(line, tagEnd);
        else if (tag == "kerning")
            InterpretKerning(line, tagEnd);
        else if (tag == "page")
            InterpretPage(line, tagEnd);
        else
            continue;
        ++m_records;
    }
    // Reading text does not fail by itself; data with no known line leaves m_records at 0, which
    // Problem reports.
    return 0;
}

void BMFontLoaderTextFormat::InterpretInfo(std::string_view line, size_t pos)
{
    ForEachAttribute(line, pos, [this](std::string_view key, std::string_view value) {
        // Only stored here; SetCommonInfo combines it with the packed flag, so a later info line
        // does not change m_hasOutline.
        if (key == "outline")
            m_outline = ToInt(value);
    });
}

void BMFontLoaderTextFormat::InterpretCommon(std::string_view line, size_t pos)
{
    int lineHeight = 0, base = 0, scaleW = 0, scaleH = 0, pages = 0, packed = 0;
    // When a key is repeated, the last value wins.
    ForEachAttribute(line, pos, [&](std::string_view key, std::string_view value) {
        if (key == "lineHeight")
            lineHeight = ToInt(value);
        else if (key == "base")
            base = ToInt(value);
        else if (key == "scaleW")
            scaleW = ToInt(value);
        else if (key == "scaleH")
            scaleH = ToInt(value);
        else if (key == "pages")
            pages = ToInt(value);
        else if (key == "packed")
            packed = ToInt(value);
    });
    SetCommonInfo(lineHeight, base, scaleW, scaleH, pages, packed != 0);
}

void BMFontLoaderTextFormat::InterpretChar(std::string_view line, size_t pos)
{
    // A line without an id therefore describes character 0, while id -1 makes AddChar fill the
    // default glyph.
    int id = 0, x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = 0, channel = 0;
    ForEachAttribute(line, pos, [&](std::string_view key, std::string_view value) {
        if (key == "id")
            id = ToInt(value);
        else if (key == "x")
            x = ToInt(value);
        else if (key == "y")
            y = ToInt(value);
        else if (key == "width")
            width = ToInt(value);
        else if (key == "height")
            height = ToInt(value);
        else if (key == "xoffset")
            xoffset = ToInt(value);
        else if (key == "yoffset")
            yoffset = ToInt(value);
        else if (key == "xadvance")
            xadvance = ToInt(value);
        else if (key == "page")
            page = ToInt(value);
        else if (key == "chnl")
            channel = ToInt(value);
    });
    AddChar(id, x, y, width, height, xoffset, yoffset, xadvance, page, channel);
}

void BMFontLoaderTextFormat::InterpretChars(std::string_view line, size_t pos)
{
    ForEachAttribute(line, pos, [this](std::string_view key, std::string_view value) {
        // Left at -1 when no count is given, which turns the check in Problem off. With count=95
        // and 94 char lines, Problem reports the mismatch.
        if (key == "count")
            m_declaredChars = ToInt(value);
    });
}

void BMFontLoaderTextFormat::InterpretKerning(std::string_view line, size_t pos)
{
    int first = 0, second = 0, amount = 0;
    ForEachAttribute(line, pos, [&](std::string_view key, std::string_view value) {
        if (key == "first")
            first = ToInt(value);
        else if (key == "second")
            second = ToInt(value);
        else if (key == "amount")
            amount = ToInt(value);
    });
    // The pair is dropped when first lies outside 0..255 or GetChar has no glyph for it yet.
    AddKerningPair(first, second, amount);
}

void BMFontLoaderTextFormat::InterpretPage(std::string_view line, size_t pos)
{
    int id = 0;
    // Receives the value with its quotes, which let a file name contain blanks. `"font_0.png"`
    // arrives as 12 characters and is cut to the inner 10 below.
    std::string file;
    ForEachAttribute(line, pos, [&](std::string_view key, std::string_view value) {
        if (key == "id")
            id = ToInt(value);
        else if (key == "file")
            file = std::string(value);
    });
    // Only a value quoted at both ends loses its quotes.
    if (file.size() >= 2 && file.front() == '"' && file.back() == '"')
        file = file.substr(1, file.size() - 2);
    LoadPage(id, file.c_str(), m_fontFile.c_str());
}
