#pragma once
#include <string>

#include "GraphicsEngine/BitmappedFont.h"
#include "GraphicsEngine/Window.h"

// Text in a bitmap font, wrapped to the window's width, with an embossed
// look from two offset copies (a copy whose colour has alpha 0 is skipped).
// The font is looked up at the first draw; whoever changes m_fontName or
// m_fontSize afterwards clears m_pBitmappedFont.
class CTextWindow : public CWindow
{
public:
    CTextWindow();
    ~CTextWindow() override;

    bool Init() override;
    bool DeInit() override;
    bool Update(float dt) override;
    bool Draw(CViewport* vp) override;
    // Sets the alpha byte of the three colours (clamped to 0..1, NaN as 0);
    // the window's own alpha is left alone.
    void SetAlpha(float a) override;

    std::string m_text;
    std::string m_fontName = "Military";
    int m_fontSize = 14;
    CBitmappedFont::kAlignment m_alignment = CBitmappedFont::kAlignLeft;
    unsigned m_textColor = 0xFFFFFFFF;
    int m_embossOffset = 2;
    unsigned m_topLeftColor = 0x00FFFFFF;
    unsigned m_bottomRightColor = 0xFF000000;
    CBitmappedFont* m_pBitmappedFont = nullptr;  // the font manager's
};
