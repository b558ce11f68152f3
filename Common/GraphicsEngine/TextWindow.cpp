/*
 * Draws a string up to three times from one font: two shifted copies for the embossed look, then
 * the text itself. The font is found at the first draw and kept for later ones. Fading works
 * through the alpha bytes of the colours, which Draw also tests to decide whether a copy is
 * needed.
 */
#include "GraphicsEngine/TextWindow.h"

#include <cstdio>
#include <cstdlib>

#include "GraphicsEngine/FontManager.h"

namespace {
// Alpha must fit in a byte: 0xFF000000 with alpha 127 gives 0x7F000000.
unsigned WithAlpha(unsigned colour, unsigned alpha) { return (colour & 0x00FFFFFFu) | (alpha << 24); }

CRectangle Offset(CRectangle r, float d)
{
    r.m_x += d;
    r.m_y += d;
    return r;
}
}  // namespace

CTextWindow::CTextWindow() = default;
CTextWindow::~CTextWindow() = default;

bool CTextWindow::Init() { return CWindow::Init(); }

bool CTextWindow::DeInit() { return CWindow::DeInit(); }

bool CTextWindow::Update(float dt) { return CWindow::Update(dt); }

bool CTextWindow::Draw(CViewport* vp)
{
    bool result = CWindow::Draw(vp);
    if (m_hidden)
        return false;

    if (!m_pBitmappedFont) {
        m_pBitmappedFont = g_fontManager.FindFont(m_fontName, m_fontSize);
        if (!m_pBitmappedFont) {
            std::fprintf(stderr, "m_pBitmappedFont != NULL: no font \"%s\" for size %d\n", m_fontName.c_str(),
                         m_fontSize);
            // abort need not flush buffered output, so pending log lines are written first.
            std::fflush(stdout);
            std::abort();
        }
    }

    CRectangle r = GetScreenBounds();
    float offset = static_cast<float>(m_embossOffset);
    // The copies come before the text so that it lies on top of them.
    if (m_topLeftColor >> 24)
        m_pBitmappedFont->DrawRect(vp, m_text, Offset(r, -offset), m_alignment, m_fontSize, m_topLeftColor);
    if (m_bottomRightColor >> 24)
        m_pBitmappedFont->DrawRect(vp, m_text, Offset(r, offset), m_alignment, m_fontSize, m_bottomRightColor);
    m_pBitmappedFont->DrawRect(vp, m_text, r, m_alignment, m_fontSize, m_textColor);
    return result;
}

void CTextWindow::SetAlpha(float a)
{
    // A fade longer than a second passes more than 1; NaN fails both tests.
    if (!(a > 0.0f))
        a = 0.0f;
    else if (a > 1.0f)
        a = 1.0f;
    // Truncates, so 0.5 gives 127. The clamp above matters here, since converting a negative float
    // to unsigned is undefined.
    unsigned alpha = static_cast<unsigned>(a * 255.0f);
    m_textColor = WithAlpha(m_textColor, alpha);
    m_topLeftColor = WithAlpha(m_topLeftColor, alpha);
    m_bottomRightColor = WithAlpha(m_bottomRightColor, alpha);
}
