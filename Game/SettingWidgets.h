#pragma once
// The look shared by the screens that show settings: labels beside their
// widgets and the restyled halves of a toggle.
#include <memory>
#include <string>

#include "GraphicsEngine/MathTypes.h"

class CButton;
class CTextWindow;

// A "Military" 26 left-aligned label on the root window, in the menus' grey
// with dark copies.
void SettingLabel(std::shared_ptr<CTextWindow>& member, const CRectangle& bounds, const std::string& text);

// White label with dark copies; withRise also lifts it 2 points while held.
void StyleToggleHalf(CButton& half, bool withRise);
