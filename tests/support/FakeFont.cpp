/*
 * Puts recording fonts into the font manager for a scope; they all write to one shared list of
 * draws.
 */
#include "support/FakeFont.h"

#include "GraphicsEngine/FontManager.h"
#include "Utility/Factory.h"

namespace test {

void FakeFont::DrawRect(CViewport*, const std::string& text, const CRectangle& rect, kAlignment alignment, int size,
                        unsigned colour)
{
    m_log->push_back(FontDraw{this, text, rect, alignment, size, colour});
}

FakeFonts::FakeFonts() : m_draws(std::make_shared<std::vector<FontDraw>>()), m_savedFonts(g_fontManager.m_fonts)
{
    // The creator holds its own reference, so a font that outlives this object still has a list to
    // write to.
    std::shared_ptr<std::vector<FontDraw>> draws = m_draws;
    g_factory.RegisterClass<CBitmappedFont, FakeFont>("Font", [draws] { return new FakeFont(draws); });
    // Must follow the registration, or the manager would not get the fake fonts.
    g_fontManager.Init();
}

FakeFonts::~FakeFonts() { g_fontManager.m_fonts = m_savedFonts; }

CBitmappedFont* FakeFonts::Row(int i) const { return g_fontManager.m_fonts.at(static_cast<size_t>(i)).get(); }

}  // namespace test
