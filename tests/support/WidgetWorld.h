#pragma once
// Everything the widgets reach for, without GL, fonts or sound files: a fresh
// factory with "Sprite", fake textures and fonts, recording sounds that log
// into m_log, a running engine whose root window is 320 x 480, and a
// recording viewport. Members go in reverse order, so the root window (and
// whatever it still holds) is gone before the doubles it used.
//   test::WidgetWorld world;
//   world.Root().AddWindow(button);
//   world.Root().OnTouchStart(CPoint2D(160, 325));
//   EXPECT_EQ(world.m_log, (std::vector<std::string>{"play buttonpress.wav"}));
#include <memory>
#include <string>
#include <vector>

#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/Window.h"
#include "support/FakeFont.h"
#include "support/FakeTexture.h"
#include "support/RecordingSound.h"
#include "support/RecordingViewport.h"
#include "support/TestSupport.h"

namespace test {

class WidgetWorld
{
public:
    WidgetWorld();
    ~WidgetWorld();
    WidgetWorld(const WidgetWorld&) = delete;
    WidgetWorld& operator=(const WidgetWorld&) = delete;

    CWindow& Root() { return *m_engine.m_window; }
    // Names of the textures drawn by the recorded DrawSprite calls, in order.
    std::vector<std::string> DrawnImages() const;

    FactoryGuard m_factory;
    FakeTextures m_textures;
    FakeFonts m_fonts;
    std::vector<std::string> m_log;
    RecordingSounds m_sounds{m_log};
    RecordingViewport m_vp;
    CGameEngine m_engine;
    ScopedGlobal<CGameEngine*> m_running{g_pGameEngine, &m_engine};
};

}  // namespace test
