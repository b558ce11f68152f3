// A screen change requested from a fade-completion handler is applied in the
// following frame, after one more update of the screen that asked for it.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "GameEngine/GameEngine.h"
#include "GameEngine/GameState.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/Viewport.h"
#include "SoundEngine/SoundManager.h"
#include "Utility/Paths.h"
#include "support/TestSupport.h"

namespace {

// Logs entering and updating under the state's name, so one shared log shows how two states
// interleave.
class LoggedState : public CGameState
{
public:
    LoggedState(const std::string& name, std::vector<std::string>* log) : CGameState(name), m_log(log) {}
    bool OnEnter(bool) override
    {
        m_log->push_back(m_name + " enter");
        return true;
    }
    bool OnUpdate(float) override
    {
        m_log->push_back(m_name + " update");
        return true;
    }
    std::vector<std::string>* m_log;
};

class MenuButton
{
public:
    explicit MenuButton(CGameEngine* engine) : m_engine(engine) {}
    void OnFadeOutComplete(const std::string&, int, int, void*)
    {
        m_log->push_back("FadeOutComplete");
        // This only files a request. The handler runs inside the engine's frame, after the state
        // update, so the switch waits for the next one.
        m_engine->ChangeGameState("Next");
    }
    CGameEngine* m_engine;
    // Must be set before the event can arrive, since the handler uses it without a check.
    std::vector<std::string>* m_log = nullptr;
};

TEST(FadeTiming, ChangeFromTheFadeHandlerTakesEffectNextFrame)
{
    CGameEngine engine;
    test::ScopedGlobal<CGameEngine*> running(g_pGameEngine, &engine);
    std::vector<std::string> log;
    engine.m_viewport = std::make_shared<CViewport>();
    engine.m_viewport->m_camera = std::make_shared<CCamera>();
    engine.AddGameState(std::make_shared<LoggedState>("Menu", &log));
    engine.AddGameState(std::make_shared<LoggedState>("Next", &log));
    MenuButton button(&engine);
    button.m_log = &log;
    engine.Subscribe("FadeOutComplete", MakeDelegate<&MenuButton::OnFadeOutComplete>(&button));

    engine.ChangeGameState("Menu");
    // The first frame enters the state but does not update it, so the log holds one entry.
    engine.Update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"Menu enter"}));

    log.clear();
    // In steps of 0.1 s the fade reaches 0.1, 0.2 and then 0.3, which passes 0.25 in the third
    // frame.
    engine.m_viewport->FadeOut(0.25f);
    for (int frame = 0; frame < 3; ++frame)
        engine.Update(0.1f);
    // The fade completes in the third frame, after that frame's state update.
    EXPECT_EQ(log, (std::vector<std::string>{"Menu update", "Menu update", "Menu update", "FadeOutComplete"}));
    EXPECT_EQ(engine.CurrentState()->m_name, "Menu");

    log.clear();
    engine.Update(0.1f);
    // The old state is updated once more before the pending change is carried out.
    EXPECT_EQ(log, (std::vector<std::string>{"Menu update", "Next enter"}));
    EXPECT_EQ(engine.CurrentState()->m_name, "Next");

    // The delegate holds a bare pointer to the button, which is destroyed before the engine.
    engine.Unsubscribe("FadeOutComplete", MakeDelegate<&MenuButton::OnFadeOutComplete>(&button));
}

TEST(FadeTiming, EngineStartsAndFadesOnTheRealRendererSceneAndCamera)
{
    test::FactoryGuard guard;
    test::ScopedGlobal<std::string> dataPath(g_dataPath, FLAK_RESOURCE_DIR);
    // Without a sound manager the engine must still start and run its frames.
    test::ScopedGlobal<CSoundManager*> sound(g_soundManager, nullptr);
    CGameEngine engine;
    test::ScopedGlobal<CGameEngine*> running(g_pGameEngine, &engine);
    engine.RegisterClasses();
    // The camera is registered apart from the engine's own classes, and Init needs it.
    g_factory.RegisterClass<CCamera>("Camera");
    ASSERT_TRUE(engine.Init());
    ASSERT_TRUE(engine.m_viewport);
    ASSERT_TRUE(engine.m_scene);
    ASSERT_TRUE(engine.m_camera);
    // Comparing typeid demands exactly this class; a cast would also accept a subclass.
    EXPECT_EQ(typeid(*engine.m_viewport), typeid(CViewport));
    EXPECT_EQ(typeid(*engine.m_scene), typeid(CSceneNode));
    EXPECT_EQ(typeid(*engine.m_camera), typeid(CCamera));
    EXPECT_EQ(engine.m_scene->m_name, "ROOT");
    EXPECT_EQ(engine.m_scene->m_size.m_x, 10000.0f);
    EXPECT_EQ(engine.m_camera->m_target.m_y, -1.0f);

    // The renderer drives the camera's shake and the fade from the engine's frame.
    engine.m_viewport->m_camera = engine.m_camera;
    engine.m_camera->CameraShake(0.5f, 0.75f);
    engine.m_viewport->FadeOut(0.25f);
    engine.Update(0.1f);
    // One frame of 0.1 s takes the shake from 0.5 to 0.4 s and brings the fade to 0.1 / 0.25 = 0.4
    // of its way.
    EXPECT_FLOAT_EQ(engine.m_camera->m_shakeTime, 0.4f);
    EXPECT_NEAR(engine.m_viewport->m_fadeLevel, 0.4f, 1e-6f);
    engine.DeInit();
}

}  // namespace
