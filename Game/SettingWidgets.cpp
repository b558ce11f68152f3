/*
 * Applies one fixed text style to setting labels and toggle halves, leaving creation and placement
 * to the menu helpers and the caller.
 */
#include "Game/SettingWidgets.h"

#include "Game/MenuWidgets.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/TextWindow.h"

void SettingLabel(std::shared_ptr<CTextWindow>& member, const CRectangle& bounds, const std::string& text)
{
    // The lambda captures text by reference, so it may only run while this call lasts.
    MenuText(member, bounds, [&](CTextWindow& label) {
        label.m_text = text;
        label.m_alignment = CBitmappedFont::kAlignLeft;
        label.m_fontSize = 26;
        label.m_pBitmappedFont = nullptr;
        label.m_textColor = 0xC4C4C4C4;
        label.m_topLeftColor = 0xC4000000;
        label.m_bottomRightColor = 0xC4000000;
    });
}

void StyleToggleHalf(CButton& half, bool withRise)
{
    // Without withRise the offset already set on the button is left alone.
    if (withRise)
        half.SetTextPressedOffset(CPoint2D(0, -2));
    half.SetTextColor(0xC4FFFFFF);
    half.SetTopLeftTextColor(0xC4000000);
    half.SetBottomRightTextColor(0xC4000000);
}
