#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class BMFont;

// Fills one BMFont from descriptor bytes; made for one load only.
class BMFontLoader
{
public:
    BMFontLoader(std::string_view data, BMFont* font, const char* fontFile);
    virtual ~BMFontLoader() = default;

    // 0 on success, -1 on failure.
    virtual int Load() = 0;

    // Once Load has run: what makes the descriptor unusable (absurd sizes, a
    // character count that disagrees, a page id out of range, no characters),
    // or empty when it is sound.
    std::string Problem() const;
    // The last console line has no line break yet.
    bool LineOpen() const { return m_lineOpen; }

protected:
    // Keeps the first problem seen.
    void NoteProblem(const std::string& what);
    void AddChar(int id, int x, int y, int width, int height, int xoffset, int yoffset, int xadvance, int page,
                 int channel);
    void AddKerningPair(int first, int second, int amount);
    void SetCommonInfo(int lineHeight, int base, int scaleW, int scaleH, int pages, bool packed);
    void LoadPage(int id, const char* pageFile, const char* fontFile);

    std::string_view m_data;
    BMFont* m_font;
    std::string m_fontFile;
    int m_outline = 0;
    std::string m_problem;
    int m_declaredChars = -1;  // "chars count=", when the descriptor has one
    int m_charRecords = 0;
    int m_records = 0;  // lines or blocks recognised
    bool m_lineOpen = false;
};

// Lines of "tag key=value ..." separated by line feeds.
class BMFontLoaderTextFormat : public BMFontLoader
{
public:
    using BMFontLoader::BMFontLoader;
    int Load() override;

private:
    void InterpretInfo(std::string_view line, size_t pos);
    void InterpretCommon(std::string_view line, size_t pos);
    void InterpretChar(std::string_view line, size_t pos);
    void InterpretChars(std::string_view line, size_t pos);
    void InterpretKerning(std::string_view line, size_t pos);
    void InterpretPage(std::string_view line, size_t pos);
};

// "BMF", version 3, then little-endian blocks of (type, size, data).
class BMFontLoaderBinaryFormat : public BMFontLoader
{
public:
    using BMFontLoader::BMFontLoader;
    int Load() override;

private:
    // False when the block is malformed (whatever it held before that stays).
    bool ReadInfoBlock(std::string_view block);
    bool ReadCommonBlock(std::string_view block);
    bool ReadPagesBlock(std::string_view block);
    bool ReadCharsBlock(std::string_view block);
    bool ReadKerningPairsBlock(std::string_view block);
    // Logs the damaged block; -1.
    int Malformed(uint8_t type);
};
