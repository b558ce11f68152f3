#pragma once
// The launched game of GameWorld driven frame by frame as the view drives
// it: each frame steps the engine by the frame interval times the engine's
// time scale. Screens stand in as probes that note
// "enter NAME true|false" and "leave NAME true|false" in m_screens.
// Construction runs the first frame, so the launch's title screen is current.
//   test::ScreenGame game;
//   game.Probe("Playing");
//   game.Enter("ReadyToStart");        // change, then one frame
//   game.Tap(160, 247);                // START
//   game.Frame();
//   EXPECT_EQ(game.Stack(), (std::vector<std::string>{"Playing"}));
#include <memory>
#include <string>
#include <vector>

#include "GameEngine/GameState.h"
#include "support/GameWorld.h"

class CWindow;

namespace test {

class ScreenGame : public GameWorld
{
public:
    // Runs the first frame, which applies the launch's screen request.
    explicit ScreenGame(const std::string& dataPath = FLAK_RESOURCE_DIR);

    // Registers a probe that answers name, also in place of a real screen.
    void Probe(const std::string& name);
    // Changes to the screen and runs the frame that applies it.
    void Enter(const std::string& name);
    void Frame();
    void Frames(int count);
    // "TouchStart", "TouchMove" or "TouchEnd" posted on the engine.
    void Touch(const std::string& event, float x, float y);
    // Begin and end with no frame between (one gap of the event loop).
    void Press(float x, float y);
    // Begin, one frame, end.
    void Tap(float x, float y);
    // The stack's names, top first.
    std::vector<std::string> Stack();
    CWindow& Root();
    template <typename State>
    State& Screen(const std::string& name)
    {
        return dynamic_cast<State&>(*Engine().FindGameState(name));
    }

    double m_frameInterval = 1.0 / 60;
    std::vector<std::string> m_screens;
};

}  // namespace test
