#pragma once
// The game launched for the menu screens, without GL or files: the real
// CSkyfendGameEngine::Init and state machine over empty resource and
// documents folders, with the recording viewport, fake textures and fonts
// and recording sounds behind the class names. Screens that are not built
// yet can be stood in for by probes, registered before the real screens so
// that they answer their names:
//   test::MenuWorld world({"OptionsState"});
//   world.Frame();                 // the first frame enters "TitleScreen"
//   world.Tap(160, 285);           // begin, one frame, end: the press
//   world.Frames(16);
//   EXPECT_EQ(world.Stack(), (std::vector<std::string>{"OptionsState", "TitleScreen"}));
//   EXPECT_EQ(world.m_log.back(), "enter OptionsState");
// A frame steps the engine as the view does: the frame interval times the
// engine's time scale.
#include <memory>
#include <string>
#include <vector>

#include "Game/SkyfendGameEngine.h"
#include "GameEngine/GameState.h"
#include "support/FakeFont.h"
#include "support/FakeTexture.h"
#include "support/RecordingSound.h"
#include "support/RecordingViewport.h"
#include "support/TestSupport.h"
#include "Utility/Paths.h"

namespace test {

// A screen that only notes "enter NAME" and "leave NAME" in a log.
class ProbeState : public CGameState
{
public:
    ProbeState(const std::string& name, std::vector<std::string>& log) : CGameState(name), m_log(log) {}
    bool OnEnter(bool) override;
    bool OnLeave(bool) override;
    bool OnUpdate(float) override { return true; }

private:
    std::vector<std::string>& m_log;
};

class MenuWorld
{
public:
    explicit MenuWorld(const std::vector<std::string>& probes = {});
    ~MenuWorld();
    MenuWorld(const MenuWorld&) = delete;
    MenuWorld& operator=(const MenuWorld&) = delete;

    CSkyfendGameEngine& Game() { return *m_engine; }
    CWindow& Root() { return *m_engine->m_window; }
    RecordingViewport& Viewport() { return static_cast<RecordingViewport&>(*m_engine->m_viewport); }
    template <typename State>
    State& Screen(const std::string& name)
    {
        return dynamic_cast<State&>(*m_engine->FindGameState(name));
    }

    void Frame();
    void Frames(int count);
    // "TouchStart", "TouchMove" or "TouchEnd" on the engine, as the view posts it.
    void Touch(const std::string& event, float x, float y);
    void Tap(float x, float y);
    // The stack's names, top first.
    std::vector<std::string> Stack() const;
    // The names of the textures drawn since the viewport's log was cleared.
    std::vector<std::string> DrawnImages() const;

    double m_frameInterval = 1.0 / 60;

    FactoryGuard m_factory;
    FakeTextures m_textures;
    FakeFonts m_fonts;
    std::vector<std::string> m_log;
    RecordingSounds m_sounds{m_log};
    TempDir m_data;
    TempDir m_docs;
    ScopedGlobal<std::string> m_dataPath{g_dataPath, m_data.Path()};
    ScopedGlobal<std::string> m_docPath{g_docPath, m_docs.Path()};
    ScopedGlobal<CGameEngine*> m_running{g_pGameEngine, nullptr};
    std::unique_ptr<CSkyfendGameEngine> m_engine;
};

}  // namespace test
