#pragma once
// One line per widget with everything a screen configures on it, for tables
// of expected screens:
//   sprite "MenuBackground.png" 0,0,320,480 life=-999.9
//   text "Flakwatch!" 0,30,320,160 Military 48 align=2 colour=C4C4C4C4 copies=C4000000,C4000000 font=null
//   button 40,100,240,50 enabled=1 images=N.png,P.png,D.png@0,0,240,50 sounds=press.wav,release.wav
//       label "Play" Military 32 at 0,10,240,50 colour=... copies=...,... pressed=0,-2
// Rectangles of a button's images and label are relative to the button.
// Widgets of other classes are "window x,y,w,h".
#include <string>
#include <vector>

class CWindow;

namespace test {

std::string DescribeWidget(const CWindow& window);
// The root's children in order, each described.
std::vector<std::string> DescribeChildren(const CWindow& root);

}  // namespace test
