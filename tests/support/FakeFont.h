#pragma once
// A "Font" that records every DrawRect instead of drawing. Use inside a
// test::FactoryGuard:
//   test::FakeFonts fonts;   // registers "Font", runs g_fontManager.Init()
//   textWindow->Draw(&vp);
//   EXPECT_EQ(fonts.Draws()[0].text, "Hello");
//   EXPECT_EQ(fonts.Draws()[0].font, fonts.Row(1));   // which table row drew
// The manager's fonts are put back when the scope ends. The five fake fonts
// load nothing (their descriptors are not there), which logs five lines.
#include <memory>
#include <string>
#include <vector>

#include "GraphicsEngine/BitmappedFont.h"

namespace test {

struct FontDraw
{
    const CBitmappedFont* font;
    std::string text;
    CRectangle rect;
    CBitmappedFont::kAlignment alignment;
    int size;
    unsigned colour;
};

class FakeFont : public CBitmappedFont
{
public:
    explicit FakeFont(std::shared_ptr<std::vector<FontDraw>> log) : m_log(std::move(log)) {}

    void DrawRect(CViewport* vp, const std::string& text, const CRectangle& rect, kAlignment alignment, int size,
                  unsigned colour) override;

private:
    std::shared_ptr<std::vector<FontDraw>> m_log;
};

class FakeFonts
{
public:
    FakeFonts();
    ~FakeFonts();
    FakeFonts(const FakeFonts&) = delete;
    FakeFonts& operator=(const FakeFonts&) = delete;

    const std::vector<FontDraw>& Draws() const { return *m_draws; }
    void Clear() { m_draws->clear(); }
    // The manager's font of table row i.
    CBitmappedFont* Row(int i) const;

private:
    std::shared_ptr<std::vector<FontDraw>> m_draws;
    std::vector<std::shared_ptr<CBitmappedFont>> m_savedFonts;
};

}  // namespace test
