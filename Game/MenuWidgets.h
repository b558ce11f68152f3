#pragma once
// The shared pieces of every full-screen menu: builders of the standard
// widgets on the engine's root window, their teardown, and the fades.
//
// A builder replaces the widget a screen member held on an earlier visit:
// the old one leaves the tree (when it still has a parent), a new one is
// made, added to the root window, placed, configured and initialised.
//   MenuBackground(m_background, "MenuBackgroundAlt2.png");
//   MenuButton(m_playButton, 100, "Play", 32, 10, MakeDelegate<&CTitleScreenState::OnPlayPressed>(this));
//   ...
//   TearDownMenu({m_background, m_playButton});
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "EventSystem/FastDelegate.h"
#include "GraphicsEngine/MathTypes.h"
#include "GraphicsEngine/Window.h"

class CButton;
class CSprite;
class CTextWindow;

// Every menu fade lasts this long in (scaled) frame time.
constexpr float kMenuFadeSeconds = 0.25f;

// The running engine's root window; stops the program when there is none.
CWindow& MenuRoot();

// Takes a widget out of its parent when it has one (a detached widget or an
// empty pointer is fine).
void DetachMenuWidget(const std::shared_ptr<CWindow>& widget);

// Steps a to c of every builder: detach the old widget, store a new one made
// from the arguments, add it to the root window.
template <typename Widget, typename... Args>
Widget& NewMenuWidget(std::shared_ptr<Widget>& member, Args&&... args)
{
    DetachMenuWidget(member);
    member = std::make_shared<Widget>(std::forward<Args>(args)...);
    MenuRoot().AddWindow(member);
    return *member;
}

// The full-screen background image, never expiring.
void MenuBackground(std::shared_ptr<CSprite>& member, const std::string& file);
// The standard button of the column at x 40, 240 x 50, with its sounds and
// an embossed "Military" label of the size at label offset ty.
void MenuButton(std::shared_ptr<CButton>& member, float y, const std::string& label, int size, float ty,
                FastDelegate4 onPressed);
// The silent back arrow in the top-right corner.
void BackButton(std::shared_ptr<CButton>& member, FastDelegate4 onPressed);
// A text window at the bounds; configure sets its fields (clearing the
// cached font after a font or size change), then it is initialised.
void MenuText(std::shared_ptr<CTextWindow>& member, const CRectangle& bounds,
              const std::function<void(CTextWindow&)>& configure);

// For each widget in creation order: DeInit, then out of its parent when it
// has one. The members keep the objects until the next entry replaces them.
void TearDownMenu(std::initializer_list<std::shared_ptr<CWindow>> widgets);

// A button that leaves while its owner stays: DeInit, its press handler
// unsubscribed, then out of its parent.
void TearDownButton(const std::shared_ptr<CButton>& button, FastDelegate4 onPressed);

// The two fade handlers on the engine's publisher.
void SubscribeMenuFades(FastDelegate4 onFadeInComplete, FastDelegate4 onFadeOutComplete);
void UnsubscribeMenuFades(FastDelegate4 onFadeInComplete, FastDelegate4 onFadeOutComplete);
// kMenuFadeSeconds on the engine's viewport.
void MenuFadeIn();
void MenuFadeOut();
