/*
 * Launches the engine with a mix of generic, recording and probe classes, steps it by frames and
 * posted touches, then reads results from its state stack and the viewport's log. The class names
 * and probes are in place before Init runs. Probes write to the log that the sounds use, so screen
 * changes and plays keep their relative order.
 */
#include "support/MenuWorld.h"

#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/Window.h"
#include "Utility/Factory.h"

namespace test {

bool ProbeState::OnEnter(bool)
{
    m_log.push_back("enter " + m_name);
    return true;
}

bool ProbeState::OnLeave(bool)
{
    m_log.push_back("leave " + m_name);
    return true;
}

MenuWorld::MenuWorld(const std::vector<std::string>& probes)
{
    // The generic classes, without replacing the fakes' "Texture" and "Font".
    g_factory.RegisterClass<CWindow>("Window");
    g_factory.RegisterClass<CSprite, CSprite>("Sprite", [] { return new CSprite(CTemporaryWindow::kForever, 1.0f); });
    g_factory.RegisterClass<CSceneNode>("SceneNode");
    g_factory.RegisterClass<CCamera>("Camera");
    g_factory.RegisterClass<CViewport, RecordingViewport>("Viewport");

    m_engine = std::make_unique<CSkyfendGameEngine>();
    for (const std::string& name : probes)
        m_engine->AddGameState(std::make_shared<ProbeState>(name, m_log));
    m_engine->Init();
}

// The engine goes first, while the log, folders and redirected globals are still in place.
MenuWorld::~MenuWorld() { m_engine.reset(); }

void MenuWorld::Frame() { m_engine->Update(static_cast<float>(m_frameInterval) * m_engine->m_timeScale); }

void MenuWorld::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        Frame();
}

void MenuWorld::Touch(const std::string& event, float x, float y)
{
    TouchInfo touch;
    touch.m_point = CPoint2D(x, y);
    touch.m_tapCount = 1;
    // Whatever is neither start nor move gets phase 3, as "TouchEnd" does.
    touch.m_phase = event == "TouchStart" ? 0 : event == "TouchMove" ? 1 : 3;
    m_engine->PostEvent(event, "", 0, 0, &touch);
}

void MenuWorld::Tap(float x, float y)
{
    // One frame is stepped between the two touches; frames after the end are up to the caller.
    Touch("TouchStart", x, y);
    Frame();
    Touch("TouchEnd", x, y);
}

std::vector<std::string> MenuWorld::Stack() const
{
    std::vector<std::string> names;
    for (const auto& state : m_engine->m_stateStack)
        names.push_back(state->m_name);
    return names;
}

std::vector<std::string> MenuWorld::DrawnImages() const
{
    std::vector<std::string> names;
    // Other sprite overloads are logged under other names and are skipped. The texture is the one
    // pointer a "DrawSprite" entry holds.
    for (const ViewportCall& call : static_cast<const RecordingViewport&>(*m_engine->m_viewport).m_calls)
        if (call.op == "DrawSprite")
            names.push_back(TextureName(call.ptrs[0]));
    return names;
}

}  // namespace test
