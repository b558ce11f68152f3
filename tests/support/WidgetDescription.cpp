/*
 * Renders widgets as single text lines, so that a test can compare a whole screen with a table of
 * strings. DescribeChildren walks the root's direct children and DescribeWidget picks the form by
 * trying casts in turn; the small formatters above them are shared by the forms. Nested windows
 * are not descended into, apart from a button's sprites and label.
 */
#include "support/WidgetDescription.h"

#include <cstdio>

#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"
#include "GraphicsEngine/Texture.h"
#include "SoundEngine/Sound.h"

namespace test {
namespace {
// Subtracts the offset from the position only; the size stays. %g keeps six significant digits and
// drops trailing zeros, so 40.0 prints as 40 and 123.4567 as 123.457.
std::string Rect(const CRectangle& r, float dx = 0, float dy = 0)
{
    char text[96];
    std::snprintf(text, sizeof text, "%g,%g,%g,%g", r.m_x - dx, r.m_y - dy, r.m_width, r.m_height);
    return text;
}

std::string Hex(unsigned colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", colour);
    return text;
}

// Tells two gaps apart: "none" when there is no sprite, "missing" when the sprite exists but has
// no texture.
std::string Image(const CSprite* sprite)
{
    if (!sprite)
        return "none";
    return sprite->m_texture ? sprite->m_texture->GetName() : "missing";
}

std::string Sound(const std::shared_ptr<CSound>& sound) { return sound ? sound->m_name : "none"; }

// The "at" marker appears only when an offset is non-zero. A label at 40,110 in a button at 40,100
// prints "at 0,10" before its size.
std::string Text(const CTextWindow& text, float dx, float dy)
{
    return "\"" + text.m_text + "\" " + text.m_fontName + " " + std::to_string(text.m_fontSize) + " " +
           (dx || dy ? "at " : "") + Rect(text.m_bounds, dx, dy) + " align=" + std::to_string(text.m_alignment) +
           " colour=" + Hex(text.m_textColor) + " copies=" + Hex(text.m_topLeftColor) + "," +
           Hex(text.m_bottomRightColor) + " offset=" + std::to_string(text.m_embossOffset) +
           " font=" + (text.m_pBitmappedFont ? "cached" : "null");
}
}  // namespace

std::string DescribeWidget(const CWindow& window)
{
    // Appended last in every form, and empty for an initialised widget, so tables mention only the
    // exception.
    const std::string init = window.m_initialised ? "" : " uninitialised";
    // The first cast that succeeds decides the form; the plain window line is the fallback.
    if (const auto* button = dynamic_cast<const CButton*>(&window)) {
        const CRectangle& b = button->m_bounds;
        std::string line = "button " + Rect(b) + " enabled=" + (button->m_enabled ? "1" : "0") + " images=" +
                           Image(button->m_normalSprite.get()) + "," + Image(button->m_pressedSprite.get()) + "," +
                           Image(button->m_disabledSprite.get());
        // Only the normal sprite's rectangle is printed; the pressed and disabled sprites show by
        // image name alone.
        if (button->m_normalSprite)
            line += "@" + Rect(button->m_normalSprite->m_bounds, b.m_x, b.m_y);
        line += " sounds=" + Sound(button->m_pressedSound) + "," + Sound(button->m_releasedSound);
        if (button->m_textWindow) {
            char offset[48];
            std::snprintf(offset, sizeof offset, "%g,%g", button->m_textPressedOffset.m_x,
                          button->m_textPressedOffset.m_y);
            line += " label " + Text(*button->m_textWindow, b.m_x, b.m_y) + " pressed=" + offset;
        } else {
            line += " no label";
        }
        return line + init;
    }
    if (const auto* sprite = dynamic_cast<const CSprite*>(&window)) {
        char life[32];
        std::snprintf(life, sizeof life, "%g", sprite->m_life);
        return "sprite \"" + Image(sprite) + "\" " + Rect(sprite->m_bounds) + " life=" + life + init;
    }
    if (const auto* text = dynamic_cast<const CTextWindow*>(&window))
        return "text " + Text(*text, 0, 0) + init;
    return "window " + Rect(window.m_bounds) + init;
}

std::vector<std::string> DescribeChildren(const CWindow& root)
{
    std::vector<std::string> lines;
    // An empty child pointer still yields a line, so line positions match child positions.
    for (const auto& child : root.m_children)
        lines.push_back(child ? DescribeWidget(*child) : "null");
    return lines;
}

}  // namespace test
