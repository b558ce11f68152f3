/*
 * Builds, places and tears down the widgets that menu screens hang on the engine's root window,
 * and starts and listens to the viewport's fades. The builders go through NewMenuWidget, which
 * first detaches what the member held, so calling one again on a later visit replaces the widget
 * instead of stacking a second. Engine, viewport and root window are looked up afresh on each
 * call, and a missing one ends the program with a message.
 */
#include "Game/MenuWidgets.h"

#include <cstdio>
#include <cstdlib>

#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"
#include "GraphicsEngine/Viewport.h"
#include "GraphicsEngine/Window.h"

namespace {
// Flushes stdout first because abort need not do so; otherwise buffered output from before the
// stop could be lost.
[[noreturn]] void Missing(const char* what)
{
    std::fflush(stdout);
    std::fprintf(stderr, "Menu screens need %s\n", what);
    std::abort();
}

CGameEngine& Engine()
{
    if (!g_pGameEngine)
        Missing("a running engine");
    return *g_pGameEngine;
}

CViewport& Viewport()
{
    CGameEngine& engine = Engine();
    if (!engine.m_viewport)
        Missing("the engine's viewport");
    return *engine.m_viewport;
}
}  // namespace

CWindow& MenuRoot()
{
    CGameEngine& engine = Engine();
    if (!engine.m_window)
        Missing("the engine's root window");
    return *engine.m_window;
}

// Holding the parent as a shared_ptr keeps it alive for the length of RemoveWindow.
void DetachMenuWidget(const std::shared_ptr<CWindow>& widget)
{
    if (!widget)
        return;
    if (std::shared_ptr<CWindow> parent = widget->GetParent())
        parent->RemoveWindow(widget);
}

void MenuBackground(std::shared_ptr<CSprite>& member, const std::string& file)
{
    CSprite& sprite = NewMenuWidget(member, -999.9f, 1.0f);
    sprite.Load(file);
    sprite.SetBounds(0, 0, 320, 480);
    sprite.Init();
}

// From x 40 a width of 240 ends at 280, which leaves 40 free on both sides of the 320 wide
// background.
void MenuButton(std::shared_ptr<CButton>& member, float y, const std::string& label, int size, float ty,
                FastDelegate4 onPressed)
{
    CButton& button = NewMenuWidget(member);
    button.SetBounds(40, y, 240, 50);
    button.SetSprites("MenuButtonNormal.png", "MenuButtonPressed.png", "MenuButtonDisabled.png",
                      CRectangle(0, 0, 240, 50), 1.0f);
    button.SetPressedSound("buttonpress.wav");
    button.SetReleasedSound("buttonrelease.wav");
    button.Subscribe("Pressed", onPressed);
    button.SetText(label, "Military", size, CRectangle(0, ty, 240, 50));
    button.SetTextPressedOffset(CPoint2D(0, -2));
    button.SetTextColor(0xC4FFFFFF);
    button.SetTopLeftTextColor(0xC4000000);
    button.SetBottomRightTextColor(0xC4000000);
    button.Init();
}

void BackButton(std::shared_ptr<CButton>& member, FastDelegate4 onPressed)
{
    CButton& button = NewMenuWidget(member);
    button.SetBounds(210, 4, 64, 64);
    button.SetSprites("back.png", "back.png", "back.png", CRectangle(0, 0, 64, 64), 1.0f);
    button.Subscribe("Pressed", onPressed);
    button.Init();
}

// configure runs between SetBounds and Init, so it can still change the bounds, and Init works on
// the final settings.
void MenuText(std::shared_ptr<CTextWindow>& member, const CRectangle& bounds,
              const std::function<void(CTextWindow&)>& configure)
{
    CTextWindow& text = NewMenuWidget(member);
    text.SetBounds(bounds);
    configure(text);
    text.Init();
}

// Empty entries are skipped, so a screen may list widgets it has not built. The list holds its own
// shared_ptr copies, which keep each widget alive while it is detached.
void TearDownMenu(std::initializer_list<std::shared_ptr<CWindow>> widgets)
{
    for (const std::shared_ptr<CWindow>& widget : widgets) {
        if (!widget)
            continue;
        widget->DeInit();
        DetachMenuWidget(widget);
    }
}

// onPressed must name the same object and method that the builder subscribed, or the entry to
// remove is not matched.
void TearDownButton(const std::shared_ptr<CButton>& button, FastDelegate4 onPressed)
{
    if (!button)
        return;
    button->DeInit();
    button->Unsubscribe("Pressed", onPressed);
    DetachMenuWidget(button);
}

void SubscribeMenuFades(FastDelegate4 onFadeInComplete, FastDelegate4 onFadeOutComplete)
{
    Engine().Subscribe("FadeInComplete", onFadeInComplete);
    Engine().Subscribe("FadeOutComplete", onFadeOutComplete);
}

void UnsubscribeMenuFades(FastDelegate4 onFadeInComplete, FastDelegate4 onFadeOutComplete)
{
    Engine().Unsubscribe("FadeInComplete", onFadeInComplete);
    Engine().Unsubscribe("FadeOutComplete", onFadeOutComplete);
}

void MenuFadeIn() { Viewport().FadeIn(kMenuFadeSeconds); }
void MenuFadeOut() { Viewport().FadeOut(kMenuFadeSeconds); }
