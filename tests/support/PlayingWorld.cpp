/*
 * Swaps the launched game's first level set for blank missions and its un-projection for a fixed
 * formula, then drives the playing screen by frames and touches. A test fills missions through
 * AddEvent, calls Enter, then alternates Touch and Frame and inspects the stack or the root
 * window's texts.
 */
#include "support/PlayingWorld.h"

#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/TextWindow.h"
#include "GraphicsEngine/Window.h"

namespace test {

PlayingWorld::PlayingWorld(int levels)
{
    auto& script = Game().m_levels[0];
    script.clear();
    for (int i = 0; i < levels; ++i) {
        auto level = std::make_unique<CLevel>();
        level->m_title = "Mission " + std::to_string(i + 1);
        level->m_musicFile = "none";
        script.push_back(std::move(level));
    }
    m_world.Viewport().m_screenToWorld = [](const CVector& in, CVector& out) {
        // Any depth other than exactly 0 takes the far branch: (200, 240, 1) gives (400, 5000, 0).
        out = in.m_z == 0.0f ? CVector(0, 0, 0) : CVector((in.m_x - 160) * 10, 5000, (in.m_y - 240) * 10);
        return true;
    };
}

PlayingWorld::~PlayingWorld()
{
    // Leave the mission as the game would, so nothing of it outlives the engine.
    if (Game().CurrentState() && Game().CurrentState()->m_name == "Playing")
        Game().ClearGameStateStack();
}

CWindow& PlayingWorld::Root() { return *Game().m_window; }

CPlayingState& PlayingWorld::Screen() { return dynamic_cast<CPlayingState&>(*Game().FindGameState("Playing")); }

// Missions count from 1, so mission 1 is index 0; at() throws for a number outside the script, 0
// included.
CLevel& PlayingWorld::Level(int mission) { return *Game().m_levels[0].at(static_cast<size_t>(mission - 1)); }

void PlayingWorld::AddEvent(int mission, const CLevelEvent& event) { Level(mission).AddLevelEvent(event); }

void PlayingWorld::Enter(int mission)
{
    // The queue is emptied before the new request is made, and the mission is set before the frame
    // that enters the screen.
    Game().m_eventQueue.clear();
    Game().m_curMission = mission;
    Game().ChangeGameState("Playing");
    Frame(0);
}

void PlayingWorld::Frame(float dt)
{
    Game().Update(dt);
    Root().Update(dt);
}

void PlayingWorld::Frames(int count, float dt)
{
    for (int i = 0; i < count; ++i)
        Frame(dt);
}

void PlayingWorld::Touch(const std::string& event, float x, float y)
{
    TouchInfo info;
    info.m_point = CPoint2D(x, y);
    info.m_tapCount = 1;
    info.m_phase = event == "TouchStart" ? 0 : event == "TouchMove" ? 1 : 3;
    Game().PostEvent(event, "", 0, 0, &info);
}

std::vector<std::string> PlayingWorld::Stack()
{
    std::vector<std::string> names;
    for (const auto& state : Game().m_stateStack)
        names.push_back(state->m_name);
    return names;
}

int PlayingWorld::TextsShowing(const std::string& text)
{
    int count = 0;
    // Deeper descendants are not searched, and the text must match exactly.
    for (const auto& child : Root().m_children)
        if (auto* window = dynamic_cast<CTextWindow*>(child.get()); window && window->m_text == text)
            ++count;
    return count;
}

}  // namespace test
