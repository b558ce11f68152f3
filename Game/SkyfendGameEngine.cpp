/*
 * Ties the game together: it starts background loading, builds the world, gun and screens, loads
 * the missions and holds the rules for damage and mission choice. StartWarmups may run ahead of
 * Init, which otherwise starts the loading itself and then collects the results. During play,
 * Update runs down the damage cool-down that TakeDamage sets and tests. The gun, world and levels
 * belong to the engine, and ReleaseGame lets them go.
 */
#include "Game/SkyfendGameEngine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Game/CheatMenuState.h"
#include "Game/GameOverState.h"
#include "Game/GunnerEntity.h"
#include "Game/HighScoreState.h"
#include "Game/InstructionsState.h"
#include "Game/LevelScript.h"
#include "Game/OptionsState.h"
#include "Game/PauseState.h"
#include "Game/PlayMenuState.h"
#include "Game/PlayingState.h"
#include "Game/ReadyToStartState.h"
#include "Game/SkyfendWorld.h"
#include "Game/TitleScreenState.h"
#include "Game/Tuning.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/FontManager.h"
#include "GraphicsEngine/MeshManager.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/TextureManager.h"
#include "GraphicsEngine/Viewport.h"
#include "SoundEngine/SoundManager.h"
#include "Utility/Logging.h"
#include "Utility/Paths.h"
#include "Utility/Random.h"

namespace {
// Used twice, to start the background reads and to collect the meshes in Init, so a model added
// here takes part in both.
const char* const kPreloadModels[] = {"b-52.dae",       "f-22.dae",       "arrow.dae",
                                      "Skydome.dae",    "mk-82_bomb.dae", "sidewinder.dae"};
// The images those models name, in the order they ask for them: decoded
// ahead, so the models need not wait for them.
const char* const kPreloadModelImages[] = {"b-52.png", "f-22.png", "sky.png", "bomb.png", "missile.png"};
const char* const kPreloadSounds[] = {"flakwatch.wav",          "aaguncut.wav",           "buttonpress.wav",
                                      "buttonrelease.wav",      "dive.wav",               "Explosion_Small_02.wav",
                                      "Explosion_Short_02.wav", "bomb2.wav",              "WarSounds22Mono.wav",
                                      "TypewriterLong.wav"};
const char* const kPreloadTextures[] = {
    "MenuBackground.png", "MenuButtonNormal.png", "MenuButtonPressed.png", "MenuButtonDisabled.png",
    "MessageBoxBack.png", "smoketrail.png",       "explosion.png",         "explosion2.png",
    "explosion3.png",     "explosion4.png",       "explosion5.png",        "explosion6.png",
    "blacksmoke.png",     "whitesmoke.png",       "back.png",              "pause-32x32.png",
    "target.png",         "icon_health.png",      "ClearScores-32x32.png", "plaque.png",
    "sky.png",            "boss.png"};
const char* const kExplosionTextures[] = {"explosion.png",  "explosion2.png", "explosion3.png",
                                          "explosion4.png", "explosion5.png", "explosion6.png"};
}  // namespace

// Only the first engine claims the global pointer; one built while another is set leaves it alone.
CSkyfendGameEngine::CSkyfendGameEngine()
{
    if (!g_pGameEngine)
        g_pGameEngine = this;
}

CSkyfendGameEngine::~CSkyfendGameEngine()
{
    // Runs while the global pointer is still set, so that objects being destroyed can still reach
    // the engine.
    ReleaseGame();
    if (g_pGameEngine == this)
        g_pGameEngine = nullptr;
}

// The entities are cleared while the world still exists, and only then is the world dropped. A
// second call does nothing harmful, since empty pointers and lists are simply emptied again.
// Pointers obtained from GetCurLevel end here.
void CSkyfendGameEngine::ReleaseGame()
{
    m_gunner.reset();
    if (m_world)
        m_world->ClearEntities();
    m_world.reset();
    for (auto& set : m_levels)
        set.clear();
}

// Carries the unfinished loading from StartWarmups to Init, or to DropWarmups if Init is not going
// to use it.
struct CSkyfendGameEngine::Warmups
{
    // Dropped unfinished, the sounds' reader stops first and the decoders
    // last, as they did as Init's locals.
    CTextureManager::Warmup textures;
    CMeshManager::Warmup models;
    std::unique_ptr<CSoundPreload> sounds;
};

// Calling this again while a set is pending has no effect, so Init can call it without knowing
// whether it already ran.
void CSkyfendGameEngine::StartWarmups()
{
    if (m_warmups)
        return;
    // The images decode while the fonts, models and sounds load, the fonts'
    // and models' own first; the cache fills as it would without: at each
    // font's and model's request, then the list in its order.
    std::vector<std::string> fontAndModelImages;
    for (const FontEntry& font : g_fontEntries)
        fontAndModelImages.push_back(font.m_pageFile);
    fontAndModelImages.insert(fontAndModelImages.end(), std::begin(kPreloadModelImages), std::end(kPreloadModelImages));
    CTextureManager::Warmup textures = g_textureManager.StartPreload(
        {std::begin(kPreloadTextures), std::end(kPreloadTextures)}, fontAndModelImages);
    // The models' documents are read meanwhile too, and built at their turn.
    CMeshManager::Warmup models = g_meshManager.StartPreload({std::begin(kPreloadModels), std::end(kPreloadModels)});
    // And the sounds' files, handed to the sound engine at their turn.
    std::unique_ptr<CSoundPreload> sounds;
    if (g_soundManager)
        sounds = g_soundManager->StartPreload({std::begin(kPreloadSounds), std::end(kPreloadSounds)});
    // Warmups is an aggregate and needs braces; make_unique initialises with parentheses, which
    // aggregates accept only from C++20 on.
    m_warmups = std::unique_ptr<Warmups>(new Warmups{std::move(textures), std::move(models), std::move(sounds)});
}

void CSkyfendGameEngine::DropWarmups() { m_warmups.reset(); }

bool CSkyfendGameEngine::Init()
{
    StartWarmups();
    // Moved to a local so that whatever is left of the loading is dropped when Init returns, and
    // the member is free for a new start.
    const std::unique_ptr<Warmups> warmups = std::move(m_warmups);

    // The base result is only handed back at the end; the steps below run whatever it is.
    bool result = CGameEngine::Init();

    m_world = std::make_shared<CSkyfendWorld>();
    m_world->Init();

    // The gun finds its scene root and camera through the running engine,
    // which need not be this one yet: this engine is the one it belongs to.
    CGameEngine* running = g_pGameEngine;
    g_pGameEngine = this;
    m_gunner = std::make_shared<CGunnerEntity>();
    m_gunner->Init(CVector(0, 0, 0), CVector(0, 0, 0));
    g_pGameEngine = running;

    AddGameState(std::make_shared<CTitleScreenState>());
    AddGameState(std::make_shared<CInstructionsState>());
    AddGameState(std::make_shared<CPlayingState>());
    AddGameState(std::make_shared<CReadyToStartState>());
    AddGameState(std::make_shared<CPauseState>());
    AddGameState(std::make_shared<CGameOverState>());
    AddGameState(std::make_shared<CHighScoreState>());
    AddGameState(std::make_shared<COptionsState>());
    AddGameState(std::make_shared<CCheatMenuState>());
    AddGameState(std::make_shared<CPlayMenuState>());

    if (!LoadHighScores())
        Logging::ConsoleLog(3, "Could not find high scores data.\n");
    LoadOptions();

    // The briefing reads levels that SetupLevels loads only at the end of Init, so the change must
    // stay a queued request. Entered at once, it would find no levels and fall back to a numbered
    // title. It also works through RunningEngine, hence the pointer set on this path.
    if (HasSavedState() && LoadGameState()) {
        ChangeGameState("ReadyToStart");
        g_pGameEngine = this;
    } else {
        ChangeGameState("TitleScreen");
    }

    for (const char* model : kPreloadModels)
        g_meshManager.FindMesh(model);
    if (g_soundManager)
        for (const char* sound : kPreloadSounds)
            g_soundManager->Load(sound);
    // Comes last, after the fonts and models have asked for their own images, to keep the cache's
    // filling order.
    warmups->textures.Finish();

    for (const char* name : kExplosionTextures)
        m_explosionTextures.push_back(name);

    SetupLevels(0);
    return result;
}

bool CSkyfendGameEngine::Update(float dt)
{
    CGameEngine::Update(dt);
    if (m_damageCooldownLeft > 0.0f) {
        m_damageCooldownLeft -= dt;
        // The clamp has to give exactly zero, because TakeDamage compares with 0.0f. With 0.010 s
        // left and a frame of 0.016 s the difference is -0.006, which would block damage for good
        // if it were kept.
        if (m_damageCooldownLeft < 0.0f)
            m_damageCooldownLeft = 0.0f;
    }
    return true;
}

void CSkyfendGameEngine::RegisterClasses() { CGameEngine::RegisterClasses(); }

// Takes at most one life per cool-down: with a cool-down of 1 s, two hits 0.3 s apart cost one
// life. God mode and a boss finale return before anything changes, so they do not start a
// cool-down either. Nothing here ends the mission or stops the count at zero.
void CSkyfendGameEngine::TakeDamage()
{
    if (m_godMode)
        return;
    // A state that does not implement the interface casts to null and does not prevent the damage.
    if (auto* finale = dynamic_cast<IBossFinaleState*>(CurrentState().get()); finale && finale->IsBossFinale())
        return;
    if (m_damageCooldownLeft != 0.0f)
        return;

    m_lives -= 1;
    if (m_vibrationEnabled && g_soundManager)
        g_soundManager->Vibrate();
    // Before the first drawn frame the viewport has no camera yet.
    std::shared_ptr<CCamera> camera = m_viewport ? m_viewport->GetActiveCamera() : nullptr;
    if (!camera)
        camera = m_camera;
    // With no camera at all the shake is skipped, but the life is still lost and the cool-down
    // still starts.
    if (camera)
        camera->CameraShake(0.5f, 0.75f);
    if (g_soundManager)
        g_soundManager->Play("Explosion_Short_02.wav", false);
    m_damageCooldownLeft = m_damageCooldown;
}

std::string CSkyfendGameEngine::GetRandomExplosion()
{
    // Avoids a remainder by zero before Init has filled the list; callers then get an empty name.
    if (m_explosionTextures.empty())
        return {};
    // The cast keeps the index from going negative: with 32-bit integers a draw of -1 becomes
    // 4294967295, and modulo 6 that is 3.
    unsigned index = static_cast<unsigned>(Random::Next()) % m_explosionTextures.size();
    return m_explosionTextures[index];
}

// Counts set 0 only, the set that GetCurLevel reads as well.
int CSkyfendGameEngine::GetNumLevels() const { return static_cast<int>(m_levels[0].size()); }

CLevel* CSkyfendGameEngine::GetCurLevel()
{
    const int n = GetNumLevels();
    const int training = NUM_SKYFEND_TRAINING_LEVELS;
    const int i = m_curMission - 1;
    if (i < 0)
        return nullptr;
    if (i < n)
        return m_levels[0][i].get();
    // Past the end, missions cycle over the scripted ones after training.
    if (n <= training)
        return nullptr;
    // With 10 levels of which 3 are training, mission 11 has i = 10 and gives 3 + 7 % 7 = 3, the
    // first level after training; mission 12 gives 4. The check above keeps the divisor above
    // zero.
    return m_levels[0][training + (i - training) % (n - training)].get();
}

void CSkyfendGameEngine::ResetOptions()
{
    m_tiltSensitivity = 0.5f;
    // Goes through the setter so that the sound manager changes along with the flag.
    SetSoundEnabled(true);
    m_vibrationEnabled = true;
    m_godMode = false;
}

// The flag is stored even without a sound manager, so the choice is not lost.
void CSkyfendGameEngine::SetSoundEnabled(bool on)
{
    m_soundEnabled = on;
    if (g_soundManager)
        g_soundManager->m_enabled = on;
}

// Levels are appended, so a set that is to be reloaded must be emptied first. When the number is
// out of range or the file cannot be opened, the set stays as it was.
void CSkyfendGameEngine::SetupLevels(int set)
{
    if (set < 0 || set >= static_cast<int>(m_levels.size())) {
        Logging::ConsoleLog(3, "No level set %d\n", set);
        return;
    }
    char name[32];
    std::snprintf(name, sizeof name, "levels%d.txt", set);
    const std::string path = DataFile(name);
    // Binary mode makes the one-byte step back from the end below exact.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Logging::ConsoleLog(3, "%s: %s; the game has no missions\n", path.c_str(), std::strerror(errno));
        return;
    }
    // Every line of a whole script ends in a line break; one that does not
    // was most likely cut short.
    in.seekg(-1, std::ios::end);
    // In an empty file the seek fails and this stays false, leaving the report to the check for no
    // levels further down.
    const bool cut = in && in.get() != '\n';
    // Clears the failure an empty file leaves behind; with it still set, the return to the start
    // would fail too.
    in.clear();
    in.seekg(0);
    if (cut)
        Logging::ConsoleLog(3, "%s: the last line has no line break; the file may be cut short\n", path.c_str());
    LevelScript script = ParseLevelScript(in);
    // Warnings do not reject the script; the levels that were parsed are still added below.
    for (const LevelScriptWarning& warning : script.warnings)
        Logging::ConsoleLog(3, "%s line %d: %s\n", name, warning.line, warning.message.c_str());
    if (script.levels.empty())
        Logging::ConsoleLog(3, "%s holds no level; the game has no missions\n", path.c_str());
    for (auto& level : script.levels)
        m_levels[set].push_back(std::move(level));
}
