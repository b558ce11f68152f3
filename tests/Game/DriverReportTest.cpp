// The driver's report: the state line's keys and their order, the window
// lines and the escaping of texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Game/DriverReport.h"
#include "Game/SkyfendGameEngine.h"
#include "Game/SkyfendWorld.h"
#include "GameEngine/GameState.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"
#include "GraphicsEngine/Viewport.h"
#include "SoundEngine/SoundManager.h"
#include "support/WidgetWorld.h"

namespace {

// Quotes, backslashes and newlines get their short escape; the other unprintable bytes here, tab
// included, become \x and two upper-case hex digits.
TEST(DriverReport, TextsAreCEscaped)
{
    const struct
    {
        // A std::string rather than a C string, so the last row can carry a zero byte: the length
        // of 5 keeps the "!" behind it.
        std::string text;
        const char* escaped;
    } rows[] = {
        {"Play", "Play"},
        {"a\nb", "a\\nb"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"back\\slash", "back\\\\slash"},
        {"tab\there", "tab\\x09here"},
        {"\x7f\xe9", "\\x7F\\xE9"},
        {std::string("nul\0!", 5), "nul\\x00!"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CEscaped(row.text), row.escaped) << row.escaped;
}

// The report gives visible texts, sprites and buttons one line each. A sprite follows its own
// children, so the nested button comes before the sprite with no image; the plain group gets no
// line, but its children do.
TEST(DriverReport, WindowLinesInDrawOrderWithoutHiddenOnes)
{
    test::WidgetWorld world;
    auto sprite = std::make_shared<CSprite>(-999.9f, 1.0f);
    world.Root().AddWindow(sprite);
    sprite->Load("MenuBackground.png");
    sprite->SetBounds(0, 0, 320, 480);
    auto text = std::make_shared<CTextWindow>();
    world.Root().AddWindow(text);
    text->SetBounds(40, 90.5f, 240, 320);
    // The newlines must come out escaped, or this one window would spread over several lines of
    // the report.
    text->m_text = "Line one\n\n\"Two\"";
    auto button = std::make_shared<CButton>();
    world.Root().AddWindow(button);
    button->SetBounds(40, 220, 240, 50);
    button->SetText("Normal", "Military", 28, CRectangle(0, 12, 240, 50));
    // Covers enabled=0; of the two texts set above, only the first, "Normal", is reported.
    button->Enable(false);
    auto hidden = std::make_shared<CButton>();
    world.Root().AddWindow(hidden);
    hidden->m_hidden = true;
    // A plain window shows through its children; a sprite draws over its own.
    auto group = std::make_shared<CWindow>();
    world.Root().AddWindow(group);
    auto icon = std::make_shared<CSprite>(-999.9f, 1.0f);
    group->AddWindow(icon);
    auto back = std::make_shared<CButton>();
    icon->AddWindow(back);
    back->SetBounds(210, 4, 64, 64);

    EXPECT_EQ(DriverWindowLines(world.Root()),
              "  sprite \"MenuBackground.png\" 0 0 320 480\n"
              "  text \"Line one\\n\\n\\\"Two\\\"\" 40 90.5 240 320\n"
              "  button \"Normal\" 40 220 240 50 enabled=0\n"
              "  button \"\" 210 4 64 64 enabled=1\n"
              "  sprite \"\" 0 0 0 0\n");
}

// Runs in three stages: no engine, an engine with nothing attached, and one with states, viewport,
// camera and world. Keys without a source are left out, and the rest keep their order.
TEST(DriverReport, StateLineKeysInTheirFixedOrder)
{
    test::ScopedGlobal<CGameEngine*> running(g_pGameEngine, nullptr);
    test::ScopedGlobal<CSoundManager*> noSound(g_soundManager, nullptr);
    {
        EXPECT_EQ(DriverStateLine(nullptr), "state none\n");
    }
    CSkyfendGameEngine game;
    g_pGameEngine = &game;
    game.m_curMission = 3;
    game.m_difficulty = 1;
    game.m_score = 1200;
    game.m_lives = 2;
    // Hits, misses and both streaks get different numbers, so two swapped keys would show.
    game.m_hits = 4;
    game.m_misses = 5;
    game.m_streak = 6;
    game.m_longestStreak = 7;
    game.m_timeScale = 0.7f;
    game.m_rawAccel = CVector(0.5f, -0.25f, 1);
    game.m_difficultyUnlocked = 2;
    game.m_godMode = true;
    game.m_soundEnabled = false;
    // Without viewport, camera, view or world their keys are left out.
    EXPECT_EQ(DriverStateLine(nullptr),
              "state none stack=- mission=3 difficulty=1 score=1200 lives=2 hits=4 misses=5 streak=6 longest=7 "
              "timescale=0.700 center=0.000000,0.000000,0.000000 raw=0.500000,-0.250000,1.000000 "
              "tilt=0.500000000 sound=0 vibration=1 god=1 unlocked=2\n");

    auto title = std::make_shared<CGameState>("TitleScreen");
    auto menu = std::make_shared<CGameState>("PlayMenuState");
    // The front of the stack is the current state, so PlayMenuState comes first in the list and
    // also stands after "state". The empty stack above reads "none" and "-" instead.
    game.m_stateStack = {menu, title};
    game.m_viewport = std::make_shared<CViewport>();
    game.m_viewport->m_fadeLevel = 0.25f;
    game.m_camera = std::make_shared<CCamera>();
    game.m_camera->m_target = CVector(0, 100, 0);
    // An empty world writes enemies=0, which is not the same as the key being absent when there is
    // no world.
    game.m_world = std::make_shared<CSkyfendWorld>();
    EXPECT_EQ(DriverStateLine(nullptr),
              "state PlayMenuState stack=PlayMenuState,TitleScreen mission=3 difficulty=1 score=1200 lives=2 "
              "hits=4 misses=5 streak=6 longest=7 timescale=0.700 fade=0.250 aim=0.000,100.000,0.000 "
              "center=0.000000,0.000000,0.000000 raw=0.500000,-0.250000,1.000000 tilt=0.500000000 sound=0 "
              "vibration=1 god=1 unlocked=2 enemies=0\n");
}

}  // namespace
