/*
 * Checks the engine's rules for launch, damage, level choice, options and level scripts on
 * temporary folders. The fixture points the global engine, sound manager and paths at its own
 * objects, then builds an engine whose factory makes a camera that counts its shakes. Tests that
 * need the world, the states or the explosion textures call Init first, while the others set the
 * engine's fields directly. The effects of a hit are read back from the lives, the cooldown and
 * the counts kept by the derived sound and camera classes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Game/SkyfendGameEngine.h"
#include "Game/SkyfendWorld.h"
#include "GameEngine/GameState.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/Viewport.h"
#include "GraphicsEngine/Window.h"
#include "SoundEngine/Sound.h"
#include "SoundEngine/SoundInstance.h"
#include "SoundEngine/SoundManager.h"
#include "Utility/Paths.h"
#include "Utility/Random.h"
#include "support/TestSupport.h"

namespace {

// The generic sound classes, with vibrations counted.
class RecordingSoundManager : public CSoundManager
{
public:
    // Only counts; the base class is not called.
    void Vibrate() override { ++vibrations; }

    // Counts the instances in the manager's list that play this file's sound. Instances from
    // earlier hits may still be listed, so callers compare the count before and after an action.
    int PlaysOf(const std::string& file) const
    {
        std::shared_ptr<CSound> sound = Find(StringHash(file));
        int count = 0;
        // The null test on sound matters: without it, a file that was not found would match every
        // instance that has no sound.
        for (const auto& instance : m_instances)
            if (sound && instance->GetSound() == sound)
                ++count;
        return count;
    }

    int vibrations = 0;
};

// Counts shakes and still passes them to the base class, so the camera goes on behaving like a
// plain CCamera.
class CountingCamera : public CCamera
{
public:
    void CameraShake(float duration, float magnitude) override
    {
        ++shakes;
        CCamera::CameraShake(duration, magnitude);
    }
    int shakes = 0;
};

// Reports a boss finale for as long as the flag is set. The damage table puts it at the front of
// the state stack to show that a hit then costs nothing.
class FinaleState : public CGameState, public IBossFinaleState
{
public:
    FinaleState() : CGameState("Playing") {}
    bool IsBossFinale() const override { return finale; }
    bool finale = true;
};

// A fresh engine on empty folders, with the generic classes behind the names.
class SkyfendEngineTest : public testing::Test
{
protected:
    SkyfendEngineTest()
        : m_engineGuard(g_pGameEngine, nullptr),
          m_soundGuard(g_soundManager, &m_sound),
          m_dataGuard(g_dataPath, m_data.Path()),
          m_docGuard(g_docPath, m_docs.Path())
    {
        // The engine is built in the body, after the guards have cleared the global engine
        // pointer, so it finds the pointer null and takes it.
        m_engine = std::make_unique<CSkyfendGameEngine>();
        m_engine->RegisterClasses();
        // This comes after RegisterClasses so that "Camera" stands for the counting class by the
        // time the engine makes its camera. EngineCamera's static_cast depends on it.
        g_factory.RegisterClass<CCamera, CountingCamera>("Camera");
        m_sound.Init();
    }

    // ASSERT_TRUE can be used only in a function that returns void, and a failure here leaves just
    // this helper, not the test that called it.
    void WriteScript(const std::string& text) { ASSERT_TRUE(test::WriteFile(m_data.File("levels0.txt"), text)); }

    CountingCamera& EngineCamera() { return static_cast<CountingCamera&>(*m_engine->m_camera); }

    // The order of these members matters. The guards take values from the folders and the sound
    // manager, so they are declared after them. Destruction runs backwards: the engine goes first,
    // then the guards, and only then the objects the globals were pointing at.
    test::FactoryGuard m_factory;
    test::TempDir m_data;
    test::TempDir m_docs;
    RecordingSoundManager m_sound;
    test::ScopedGlobal<CGameEngine*> m_engineGuard;
    test::ScopedGlobal<CSoundManager*> m_soundGuard;
    test::ScopedGlobal<std::string> m_dataGuard;
    test::ScopedGlobal<std::string> m_docGuard;
    std::unique_ptr<CSkyfendGameEngine> m_engine;
};

}  // namespace

TEST_F(SkyfendEngineTest, ConstructionMakesItTheRunningEngineWithDefaults)
{
    EXPECT_EQ(g_pGameEngine, m_engine.get());
    EXPECT_EQ(m_engine->m_pointsPerKill, 100);
    EXPECT_EQ(m_engine->m_streakBonus, 10);
    EXPECT_EQ(m_engine->m_damageCooldown, 1.0f);
    EXPECT_EQ(m_engine->m_tiltSensitivity, 0.5f);
    EXPECT_TRUE(m_engine->m_soundEnabled);
    for (const auto& table : m_engine->m_highScores)
        for (const auto& entry : table)
            EXPECT_EQ(entry.m_score, 0);
    // A second engine (a saved-game loader's) leaves the running one alone.
    CSkyfendGameEngine second;
    EXPECT_EQ(g_pGameEngine, m_engine.get());
}

TEST_F(SkyfendEngineTest, LaunchOnEmptyFolders)
{
    // Three levels in one set. The Time line follows the first Level line, so its event belongs to
    // level One, whose event list must hold exactly one entry.
    WriteScript("Level:One:a:sky.png:none\nTime:1\nLevel:Two:b:sky.png:none\nLevel:Three:c:sky.png:none\n");
    test::LogCapture log;
    EXPECT_TRUE(m_engine->Init());
    EXPECT_NE(log.Text().find("Could not find high scores data.\n"), std::string::npos);
    EXPECT_EQ(log.Text().find("levels0.txt line"), std::string::npos);
    ASSERT_TRUE(m_engine->m_world);
    EXPECT_EQ(m_engine->GetNumLevels(), 3);
    EXPECT_EQ(m_engine->m_levels[0][0]->m_title, "One");
    EXPECT_EQ(m_engine->m_levels[0][0]->m_levelEvents.size(), 1u);
    EXPECT_EQ(m_engine->m_explosionTextures,
              (std::vector<std::string>{"explosion.png", "explosion2.png", "explosion3.png", "explosion4.png",
                                        "explosion5.png", "explosion6.png"}));
    // The first frame enters the title screen.
    ASSERT_EQ(m_engine->m_eventQueue.size(), 1u);
    EXPECT_EQ(m_engine->m_eventQueue.front().m_type, CStateEvent::kStateChange);
    EXPECT_EQ(m_engine->m_eventQueue.front().m_state, m_engine->FindGameState("TitleScreen"));
    // The options are not written at launch.
    EXPECT_TRUE(test::ReadFile(m_docs.File("options.flx")).empty());

    // The screens built so far are registered in the launch order of all ten.
    const std::vector<std::string> launchOrder{"TitleScreen",    "InstructionsState", "Playing",
                                               "ReadyToStart",   "Pause",             "GameOverState",
                                               "HighScoresState", "OptionsState",     "CheatState",
                                               "PlayMenuState"};
    std::vector<std::string> names, expected;
    for (const auto& state : m_engine->m_states)
        names.push_back(state->m_name);
    // A state that is not registered is skipped, so it does not fail the comparison. A wrong order
    // does, and so does an unknown or a doubled name, because such a name is in names but never
    // gets into expected.
    for (const std::string& name : launchOrder)
        if (std::count(names.begin(), names.end(), name) == 1)
            expected.push_back(name);
    EXPECT_EQ(names, expected);
    // The order check above tolerates absent states, so the six menu screens are required by name
    // here.
    for (const char* menu :
         {"TitleScreen", "InstructionsState", "HighScoresState", "OptionsState", "CheatState", "PlayMenuState"})
        EXPECT_TRUE(m_engine->FindGameState(menu)) << menu;
}

TEST_F(SkyfendEngineTest, ScriptWarningsAreLoggedWithLineNumbers)
{
    // The unknown type is on the script's second line, and the warning counts lines from 1.
    WriteScript("Level:One:a:sky.png:none\nType:SpawnDragon\n");
    test::LogCapture log;
    m_engine->Init();
    EXPECT_NE(log.Text().find("levels0.txt line 2: unknown event type 'SpawnDragon'"), std::string::npos);
}

TEST_F(SkyfendEngineTest, RandomExplosionFollowsTheRandSource)
{
    m_engine->Init();
    // Static, so that the lambda can read it without a capture.
    static int scripted = 0;
    Random::Source previous = Random::SetSource([] { return scripted; });
    // The pick is the random number modulo the six textures: 5 gives the last one, 6 wraps to the
    // first and 13 gives index 1.
    for (int k : {0, 1, 5, 6, 13}) {
        scripted = k;
        EXPECT_EQ(m_engine->GetRandomExplosion(), m_engine->m_explosionTextures[k % 6]) << k;
    }
    // The source is global, so it is put back before the test ends.
    Random::SetSource(previous);
    // With no textures there is nothing to take a remainder by, so the empty list needs its own
    // answer.
    m_engine->m_explosionTextures.clear();
    EXPECT_EQ(m_engine->GetRandomExplosion(), "");
}

TEST_F(SkyfendEngineTest, DamageTable)
{
    m_engine->Init();
    struct Row
    {
        const char* name;
        bool godMode;
        bool finale;
        float cooldownLeft;
        bool vibration;
        bool camera;
        int livesLost;
        int vibrations;
    };
    // Each row after the first changes one condition of the plain hit. The 1e-7 row shows that any
    // cooldown above zero still blocks damage, however small. The vibration row shows that the
    // setting silences the vibration but not the loss of a life.
    const Row rows[] = {
        {"plain hit", false, false, 0.0f, true, true, 1, 1},
        {"god mode", true, false, 0.0f, true, true, 0, 0},
        {"boss finale", false, true, 0.0f, true, true, 0, 0},
        {"cooling down", false, false, 0.3f, true, true, 0, 0},
        {"barely cooling down", false, false, 1e-7f, true, true, 0, 0},
        {"vibration off", false, false, 0.0f, false, true, 1, 0},
        {"no camera anywhere", false, false, 0.0f, true, false, 1, 1},
    };
    auto finale = std::make_shared<FinaleState>();
    m_engine->AddGameState(finale);
    for (const Row& row : rows) {
        m_engine->m_lives = 3;
        m_engine->m_godMode = row.godMode;
        m_engine->m_damageCooldownLeft = row.cooldownLeft;
        m_engine->m_vibrationEnabled = row.vibration;
        // Without this, the finale state of one row would still protect the rows after it.
        m_engine->m_stateStack.clear();
        if (row.finale)
            m_engine->m_stateStack.push_front(finale);
        auto camera = std::make_shared<CountingCamera>();
        // The viewport's camera is the one expected to shake, even though the engine has a camera
        // of its own.
        m_engine->m_viewport->m_camera = row.camera ? camera : nullptr;
        // TakeDamage falls back on the engine's camera, so the row without a camera has to remove
        // that one too. It is kept here and put back at the end of the row.
        std::shared_ptr<CCamera> engineCamera = m_engine->m_camera;
        if (!row.camera)
            m_engine->m_camera.reset();
        m_sound.vibrations = 0;
        int plays = m_sound.PlaysOf("Explosion_Short_02.wav");

        m_engine->TakeDamage();

        EXPECT_EQ(3 - m_engine->m_lives, row.livesLost) << row.name;
        EXPECT_EQ(m_sound.vibrations, row.vibrations) << row.name;
        // One explosion sound for each life lost, and none for a blocked hit.
        EXPECT_EQ(m_sound.PlaysOf("Explosion_Short_02.wav") - plays, row.livesLost) << row.name;
        EXPECT_EQ(camera->shakes, row.camera ? row.livesLost : 0) << row.name;
        if (row.livesLost) {
            EXPECT_EQ(m_engine->m_damageCooldownLeft, 1.0f) << row.name;
        }
        m_engine->m_camera = engineCamera;
    }
}

TEST_F(SkyfendEngineTest, DamageShakesTheEngineCameraBeforeTheFirstFrame)
{
    m_engine->Init();
    m_engine->m_lives = 3;
    // The viewport has no active camera yet, so the shake has to go to the engine's own.
    ASSERT_FALSE(m_engine->m_viewport->GetActiveCamera());
    m_engine->TakeDamage();
    EXPECT_EQ(m_engine->m_lives, 2);
    EXPECT_EQ(EngineCamera().shakes, 1);
}

TEST_F(SkyfendEngineTest, CooldownSequences)
{
    m_engine->Init();
    // Entering the title would start a new game.
    m_engine->m_eventQueue.clear();
    m_engine->m_lives = 3;
    m_engine->TakeDamage();
    // The first hit started the one-second cooldown, so this one is ignored.
    m_engine->TakeDamage();  // same frame
    EXPECT_EQ(m_engine->m_lives, 2);

    // Leaves 1.0 - 0.6 = 0.4 seconds, so the next hit is still ignored.
    m_engine->Update(0.6f);
    m_engine->TakeDamage();
    EXPECT_EQ(m_engine->m_lives, 2);
    // 0.4 - 0.5 would be negative; the cooldown stops at exactly zero, and the hit after it
    // counts.
    m_engine->Update(0.5f);
    EXPECT_EQ(m_engine->m_damageCooldownLeft, 0.0f);
    m_engine->TakeDamage();
    EXPECT_EQ(m_engine->m_lives, 1);

    m_engine->m_damageCooldownLeft = 1.0f;
    m_engine->Update(5.0f);
    EXPECT_EQ(m_engine->m_damageCooldownLeft, 0.0f);
}

TEST_F(SkyfendEngineTest, CurrentLevelTable)
{
    struct Row { int levels; int mission; int index; };  // index -1: none
    // Missions 1 to 5 use the five levels in order. Later missions repeat from the third level on,
    // so 6, 7 and 8 give indexes 2, 3 and 4, and 9 gives 2 again. With three levels only the third
    // repeats. With two there is nothing to repeat, so mission 3 has no level, and neither have
    // missions below 1.
    const Row rows[] = {{5, 1, 0},  {5, 2, 1},  {5, 3, 2}, {5, 4, 3}, {5, 5, 4}, {5, 6, 2},
                        {5, 7, 3},  {5, 8, 4},  {5, 9, 2}, {3, 4, 2}, {0, 1, -1}, {2, 3, -1},
                        {5, 0, -1}, {5, -5, -1}};
    for (const Row& row : rows) {
        m_engine->m_levels[0].clear();
        for (int i = 0; i < row.levels; ++i)
            m_engine->m_levels[0].push_back(std::make_unique<CLevel>());
        m_engine->m_curMission = row.mission;
        CLevel* expected = row.index < 0 ? nullptr : m_engine->m_levels[0][row.index].get();
        EXPECT_EQ(m_engine->GetCurLevel(), expected) << row.levels << " levels, mission " << row.mission;
    }
}

TEST_F(SkyfendEngineTest, OptionsSwitches)
{
    m_engine->m_tiltSensitivity = 0.9f;
    m_engine->m_vibrationEnabled = false;
    m_engine->m_godMode = true;
    m_engine->m_difficultyUnlocked = 2;
    m_engine->SetSoundEnabled(false);
    EXPECT_FALSE(m_engine->m_soundEnabled);
    EXPECT_FALSE(m_sound.m_enabled);

    m_engine->ResetOptions();
    EXPECT_EQ(m_engine->m_tiltSensitivity, 0.5f);
    EXPECT_TRUE(m_engine->m_soundEnabled);
    EXPECT_TRUE(m_sound.m_enabled);
    EXPECT_TRUE(m_engine->m_vibrationEnabled);
    EXPECT_FALSE(m_engine->m_godMode);
    // Unlocked difficulties are progress and not a setting, so a reset leaves them alone.
    EXPECT_EQ(m_engine->m_difficultyUnlocked, 2);

    // Both calls must also work with no sound manager, and still change the engine's own flag.
    test::ScopedGlobal<CSoundManager*> noSound(g_soundManager, nullptr);
    m_engine->SetSoundEnabled(false);
    EXPECT_FALSE(m_engine->m_soundEnabled);
    m_engine->ResetOptions();
    EXPECT_TRUE(m_engine->m_soundEnabled);
}

TEST_F(SkyfendEngineTest, LevelSetOutsideTheTableReadsNothing)
{
    WriteScript("Level:One:a:sky.png:none\n");
    test::LogCapture log;
    // Neither number is a valid set, so no level may be loaded although a script for set 0 is in
    // the folder.
    m_engine->SetupLevels(2);
    m_engine->SetupLevels(-1);
    EXPECT_EQ(m_engine->GetNumLevels(), 0);
    EXPECT_NE(log.Text().find("No level set 2"), std::string::npos);
}
