/*
 * Steps the engine one frame at a time and posts touches to it, while probe screens log their
 * enter and leave calls into m_screens. Enter asks the engine for a screen change and then runs a
 * frame to apply it. Touch only posts and runs no frame, so Press and Tap differ just in whether a
 * frame falls between the two posts.
 */
#include "support/ScreenGame.h"

#include <iterator>

#include "GraphicsEngine/Window.h"

namespace test {
namespace {
class ProbeScreen : public CGameState
{
public:
    ProbeScreen(const std::string& name, std::vector<std::string>& log) : CGameState(name), m_log(log) {}
    bool OnEnter(bool uncovered) override
    {
        m_log.push_back("enter " + m_name + (uncovered ? " true" : " false"));
        return true;
    }
    bool OnLeave(bool covered) override
    {
        m_log.push_back("leave " + m_name + (covered ? " true" : " false"));
        return true;
    }
    bool OnUpdate(float) override { return true; }

private:
    // Refers to the owner's log, so probes of different names share one list and their entries
    // stay in call order.
    std::vector<std::string>& m_log;
};
}  // namespace

ScreenGame::ScreenGame(const std::string& dataPath) : GameWorld(dataPath) { Frame(); }

void ScreenGame::Probe(const std::string& name)
{
    // In front of any real screen of that name, so that a screen's tests see
    // only their own windows.
    Engine().AddGameState(std::make_shared<ProbeScreen>(name, m_screens));
    // Takes the last state in the list to be the one just added, and relinks that node to the
    // front without copying it.
    Engine().m_states.splice(Engine().m_states.begin(), Engine().m_states, std::prev(Engine().m_states.end()));
}

void ScreenGame::Enter(const std::string& name)
{
    Engine().ChangeGameState(name);
    Frame();
}

void ScreenGame::Frame()
{
    CSkyfendGameEngine& engine = Engine();
    // The time scale is read again on each frame; at 0.5 the default interval gives a step of
    // 1/120 s.
    engine.Update(static_cast<float>(m_frameInterval) * engine.m_timeScale);
}

void ScreenGame::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        Frame();
}

void ScreenGame::Touch(const std::string& event, float x, float y)
{
    TouchInfo touch;
    touch.m_point = CPoint2D(x, y);
    touch.m_tapCount = 1;
    Engine().PostEvent(event, "", 0, 0, &touch);
}

void ScreenGame::Press(float x, float y)
{
    Touch("TouchStart", x, y);
    Touch("TouchEnd", x, y);
}

void ScreenGame::Tap(float x, float y)
{
    Touch("TouchStart", x, y);
    Frame();
    Touch("TouchEnd", x, y);
}

std::vector<std::string> ScreenGame::Stack()
{
    std::vector<std::string> names;
    for (const auto& state : Engine().m_stateStack)
        names.push_back(state->m_name);
    return names;
}

CWindow& ScreenGame::Root() { return *Engine().m_window; }

}  // namespace test
