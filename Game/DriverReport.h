#pragma once
// What the driver's "state" command prints: one line naming the current
// screen with the game's values, then one indented line per visible window
// of the root window tree, in draw order.
#include <string>

class CWindow;
class GLView;

// The whole report, every line ending in "\n". The view may be null.
std::string DriverStateReport(const GLView* view);
// "state NAME key=value ...": the keys in their fixed order, each present
// once what it reports exists.
std::string DriverStateLine(const GLView* view);
// The window lines of the tree under root (root itself is not listed).
std::string DriverWindowLines(const CWindow& root);
// \n, \", \\ and \xNN for bytes outside printable ASCII.
std::string CEscaped(const std::string& text);
