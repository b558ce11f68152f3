/*
 * Turns the running game into text that a driver can read: one line of engine and game values,
 * then one line per visible window. The state line is built by appending key=value pairs in call
 * order, so moving an Add call changes the output. The window lines come from a recursive walk of
 * the window tree, with message boxes matched to their backdrops on the way. Everything is read
 * through g_pGameEngine at the moment of the call and nothing in the game is changed. Text from
 * windows is quoted and escaped so that each entry stays on one line.
 */
#include "Game/DriverReport.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "Game/OptionsState.h"
#include "Game/SkyfendGameEngine.h"
#include "Game/SkyfendWorld.h"
#include "GameEngine/Entity.h"
#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/MessageBox.h"
#include "GraphicsEngine/Slider.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"
#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/ToggleButton.h"
#include "GraphicsEngine/Viewport.h"
#include "GraphicsEngine/Window.h"
#include "IPhoneGraphicsEngine/GLView.h"
#include "SoundEngine/SoundManager.h"

namespace {
// The attribute makes the compiler check arguments against literal formats. Triple passes a format
// built at run time, so its callers must supply one that takes a double.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures, and it uses up its va_list, which is why it gets the copy. The
    // buffer adds one byte for the terminator. A negative length, meaning a formatting error,
    // leaves a one-byte zeroed buffer.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> buffer(length > 0 ? static_cast<size_t>(length) + 1 : 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    return std::string(buffer.data());
}

std::string Triple(const char* format, const CVector& v)
{
    // "%.3f" becomes "%.3f,%.3f,%.3f", so (1, 2.5, -3) prints as 1.000,2.500,-3.000. There are no
    // spaces, which keeps the value a single token in the state line.
    const std::string f = std::string(format) + "," + format + "," + format;
    return Format(f.c_str(), v.m_x, v.m_y, v.m_z);
}

// Appends " key=value" pairs; the report's order is the order of the calls.
class StateLine
{
public:
    explicit StateLine(const std::string& name) : m_text("state " + name) {}
    void Add(const char* key, const std::string& value) { m_text += Format(" %s=%s", key, value.c_str()); }
    void Add(const char* key, int value) { Add(key, Format("%d", value)); }
    // Prints 1 or 0 through the int overload. A bare string literal as value would also land here,
    // since a pointer converts to bool before it converts to std::string; pass text as
    // std::string.
    void Add(const char* key, bool value) { Add(key, value ? 1 : 0); }
    std::string Text() const { return m_text + "\n"; }

private:
    std::string m_text;
};

std::string StackNames(const CStateMachine& machine)
{
    std::string names;
    // The comma goes in front of each name but the first, so states A and B give "A,B". An empty
    // stack gives "-", so the key still has a value.
    for (const auto& state : machine.m_stateStack)
        names += (names.empty() ? "" : ",") + state->m_name;
    return names.empty() ? "-" : names;
}

int LiveEnemies(const CWorld& world)
{
    int count = 0;
    // Null entries are passed over; IsEnemy adds 1 or 0.
    for (const auto& entity : world.m_entities)
        count += entity && entity->IsEnemy();
    return count;
}

std::string Bounds(const CWindow& window)
{
    const CRectangle& b = window.m_bounds;
    // %g drops trailing zeros, so 480.0 prints as 480 and 12.5 stays 12.5. It keeps six
    // significant digits.
    return Format("%g %g %g %g", b.m_x, b.m_y, b.m_width, b.m_height);
}

std::string Quoted(const std::string& text) { return "\"" + CEscaped(text) + "\""; }

// The screens' message boxes: a box is not in the tree itself, only its
// parts, so its line goes before its backdrop's when that is shown.
using Boxes = std::vector<const CMessageBox*>;

// Only the options screen is searched, and a box without a backdrop is left out because
// AddWindowLines would have nothing to match it to. The pointers are borrowed from the states, so
// the list must not outlive the report being built.
Boxes ScreenBoxes(const CStateMachine& machine)
{
    Boxes boxes;
    for (const auto& state : machine.m_stateStack)
        if (const auto* options = dynamic_cast<const COptionsState*>(state.get()))
            if (options->m_pMessageBox && options->m_pMessageBox->m_backdrop)
                boxes.push_back(options->m_pMessageBox.get());
    return boxes;
}

// Declared ahead because this function and AddChildLines call each other.
void AddWindowLines(const CWindow& window, const Boxes& boxes, std::string& out);

void AddChildLines(const CWindow& window, const Boxes& boxes, std::string& out)
{
    for (const auto& child : window.m_children)
        if (child)
            AddWindowLines(*child, boxes, out);
}

// Each window as it draws: sprites and texts over their children, buttons,
// toggles and sliders under them. A box's line comes before its backdrop's.
void AddWindowLines(const CWindow& window, const Boxes& boxes, std::string& out)
{
    // Returning here drops the whole subtree, so a visible child of a hidden window is not listed
    // either.
    if (window.m_hidden)
        return;
    for (const CMessageBox* box : boxes)
        if (box->m_backdrop.get() == &window)
            out += Format("  box %s\n", Quoted(box->m_title).c_str());
    // The first cast that succeeds decides the line, so a class that fits several branches is
    // reported by the earliest. Put a more derived type ahead of its base.
    if (const auto* button = dynamic_cast<const CButton*>(&window)) {
        const std::string label = button->m_textWindow ? button->m_textWindow->m_text : "";
        out += Format("  button %s %s enabled=%d\n", Quoted(label).c_str(), Bounds(window).c_str(),
                      button->m_enabled ? 1 : 0);
        AddChildLines(window, boxes, out);
    } else if (const auto* toggle = dynamic_cast<const CToggleButton*>(&window)) {
        out += Format("  toggle %s left=%d\n", Bounds(window).c_str(), toggle->m_leftOn ? 1 : 0);
        AddChildLines(window, boxes, out);
    } else if (const auto* slider = dynamic_cast<const CSlider*>(&window)) {
        std::string thumb = "-";
        if (slider->m_thumbSprite) {
            const CRectangle& b = slider->m_thumbSprite->m_bounds;
            // Reports the thumb's centre: x 100 with width 32 gives 116.0. A slider without a
            // thumb sprite prints "-".
            thumb = Format("%.1f", b.m_x + b.m_width / 2.0f);
        }
        out += Format("  slider %s thumb=%s\n", Bounds(window).c_str(), thumb.c_str());
        AddChildLines(window, boxes, out);
    } else if (const auto* sprite = dynamic_cast<const CSprite*>(&window)) {
        AddChildLines(window, boxes, out);
        const std::string image = sprite->m_texture ? sprite->m_texture->GetName() : "";
        out += Format("  sprite %s %s\n", Quoted(image).c_str(), Bounds(window).c_str());
    } else if (const auto* text = dynamic_cast<const CTextWindow*>(&window)) {
        AddChildLines(window, boxes, out);
        out += Format("  text %s %s\n", Quoted(text->m_text).c_str(), Bounds(window).c_str());
    } else {
        // Other windows print no line of their own, but their children still appear.
        AddChildLines(window, boxes, out);
    }
}
}  // namespace

std::string CEscaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        // Where char is signed, byte 0xE9 would be negative and print as \xFFFFFFE9; the unsigned
        // copy gives \xE9. A tab comes out as \x09.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += {'\\', c};
        else if (byte < 0x20 || byte > 0x7E)
            out += Format("\\x%02X", byte);
        else
            out += c;
    }
    return out;
}

std::string DriverStateLine(const GLView* view)
{
    const CGameEngine* engine = g_pGameEngine;
    if (!engine)
        return "state none\n";
    const std::shared_ptr<CGameState> current = engine->CurrentState();
    StateLine line(current ? current->m_name : "none");
    // Null when the engine is of another type; the game's own keys are then left out and the
    // engine's remain.
    const auto* game = dynamic_cast<const CSkyfendGameEngine*>(engine);

    line.Add("stack", StackNames(*engine));
    if (game) {
        line.Add("mission", game->m_curMission);
        line.Add("difficulty", game->m_difficulty);
        line.Add("score", game->m_score);
        line.Add("lives", game->m_lives);
        line.Add("hits", game->m_hits);
        line.Add("misses", game->m_misses);
        line.Add("streak", game->m_streak);
        line.Add("longest", game->m_longestStreak);
    }
    line.Add("timescale", Format("%.3f", engine->m_timeScale));
    if (engine->m_viewport)
        line.Add("fade", Format("%.3f", engine->m_viewport->m_fadeLevel));
    if (engine->m_camera)
        line.Add("aim", Triple("%.3f", engine->m_camera->m_target));
    line.Add("center", Triple("%.6f", engine->m_accelCenter));
    line.Add("raw", Triple("%.6f", engine->m_rawAccel));
    if (view)
        line.Add("interval", Format("%.9f", view->animationInterval()));
    if (game) {
        line.Add("tilt", Format("%.9f", game->m_tiltSensitivity));
        // The switch the sound manager obeys, mirrored from the option.
        line.Add("sound", g_soundManager ? g_soundManager->m_enabled : game->m_soundEnabled);
        line.Add("vibration", game->m_vibrationEnabled);
        line.Add("god", game->m_godMode);
        line.Add("unlocked", game->m_difficultyUnlocked);
        if (game->m_world)
            line.Add("enemies", LiveEnemies(*game->m_world));
    }
    return line.Text();
}

std::string DriverWindowLines(const CWindow& root)
{
    std::string out;
    // The walk starts at the children, so the root's own hidden flag has no effect here.
    AddChildLines(root, g_pGameEngine ? ScreenBoxes(*g_pGameEngine) : Boxes(), out);
    return out;
}

std::string DriverStateReport(const GLView* view)
{
    std::string report = DriverStateLine(view);
    // Without an engine the report is just "state none"; without a window it is the state line
    // alone.
    if (g_pGameEngine && g_pGameEngine->m_window)
        report += DriverWindowLines(*g_pGameEngine->m_window);
    return report;
}
