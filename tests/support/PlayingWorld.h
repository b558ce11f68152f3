#pragma once
// The playing screen on the game fixture: a level script of our own, the
// screen entered straight away (no title, no briefing), frames stepped as
// the view steps them (the engine's update, then the root window's), and
// touches posted on the engine as the view posts them. The viewport
// un-projects a screen point s at depth d to
//   d = 0: (0, 0, 0)    d = 1: ((s.x - 160) * 10, 5000, (s.y - 240) * 10)
// so a touch at (160, 240) aims straight up the y axis from the origin.
//   test::PlayingWorld play;
//   play.AddEvent(1, {kSpawnBomber, 1.0f, 0, 0.0f, ""});
//   play.Enter();                  // the next frame enters "Playing"
//   play.Touch("TouchStart", 160, 240);
//   play.Frames(13, 1.0f / 60);
//   EXPECT_EQ(play.Game().m_misses, 1);
#include <memory>
#include <string>
#include <vector>

#include "Game/Level.h"
#include "Game/PlayingState.h"
#include "support/GameWorld.h"

class CWindow;

namespace test {

class PlayingWorld
{
public:
    // Missions 1..levels, each without events and without music.
    explicit PlayingWorld(int levels = 3);
    ~PlayingWorld();
    PlayingWorld(const PlayingWorld&) = delete;
    PlayingWorld& operator=(const PlayingWorld&) = delete;

    CSkyfendGameEngine& Game() { return m_world.Engine(); }
    CSkyfendWorld& World() { return m_world.World(); }
    CWindow& Root();
    CPlayingState& Screen();
    CLevel& Level(int mission);
    void AddEvent(int mission, const CLevelEvent& event);

    // Drops the launch's request for the title, asks for "Playing" at the
    // given mission and steps the frame that enters it (step 0, so the
    // entry frame moves nothing).
    void Enter(int mission = 1);
    void Frame(float dt = 1.0f / 60);
    void Frames(int count, float dt = 1.0f / 60);
    void Touch(const std::string& event, float x, float y);
    std::vector<std::string> Stack();
    // Direct children of the root window that are text windows showing text.
    int TextsShowing(const std::string& text);

    GameWorld m_world;
};

}  // namespace test
