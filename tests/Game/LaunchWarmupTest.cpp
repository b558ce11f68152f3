/*
 * Launches the game engine three times over the same resource folder, with the warm-ups started by
 * Init, started early, or started early and dropped, and expects the same outcome each time. The
 * fixture copies the shipped resources and spoils at most one file, as the test parameter says.
 * Run then goes through the launch steps and collects console output, texture loads, cached models
 * and sounds into a Launch. The texture log and the mesh, texture and font managers are global, so
 * Run clears the log before a launch and empties the managers after it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ALSoundEngine/ALSoundManager.h"
#include "Game/SkyfendGameEngine.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/FontManager.h"
#include "GraphicsEngine/MeshManager.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/TextureManager.h"
#include "IPhoneGraphicsEngine/IPhoneTexture.h"
#include "SoundEngine/SoundManager.h"
#include "Utility/Factory.h"
#include "Utility/Paths.h"
#include "support/GLFixture.h"
#include "support/TestSupport.h"

namespace {

static const bool gl = test::UseGL();

// Every Load the texture cache makes, in order, with its outcome.
std::vector<std::pair<std::string, bool>> g_textureLoads;

// Takes the place of the plain texture class in the factory. It logs failed loads too, so the runs
// are compared by order and outcome.
class RecordingTexture : public IPhoneTexture
{
public:
    bool Load(const std::string& name) override
    {
        const bool loaded = IPhoneTexture::Load(name);
        g_textureLoads.emplace_back(name, loaded);
        return loaded;
    }
};

// One shipped file replaced (or removed) before the launch.
struct FileCase
{
    const char* label;
    const char* file;
    const char* bytes;  // null: the file is absent
};

// A null file leaves the resources untouched. The damaged image keeps a valid PNG signature, so it
// fails in its content and not by looking like another format. Labels become test names and must
// stay alphanumeric.
const FileCase kCases[] = {
    {"AllGood", nullptr, nullptr},
    {"MissingImage", "plaque.png", nullptr},
    {"DamagedImage", "explosion3.png", "\x89PNG\r\n\x1a\n not the rest of an image"},
    {"MissingModelImage", "f-22.png", nullptr},
    {"MissingModel", "arrow.dae", nullptr},
    {"DamagedModel", "b-52.dae", "<?xml version=\"1.0\"?><COLLADA><library_geometries><geometry"},
    {"MissingSound", "dive.wav", nullptr},
    {"DamagedSound", "bomb2.wav", "RIFF    WAVEfmt  cut short"},
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.label; }

// Linux lists one directory per live thread of the process here, so the number of entries is the
// thread count.
size_t ThreadCount()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// The position in this list is also the index into Launch::modelsCached.
const char* const kModels[] = {"b-52.dae", "f-22.dae", "arrow.dae", "Skydome.dae", "mk-82_bomb.dae", "sidewinder.dae"};

struct Launch
{
    std::string console;
    std::vector<std::pair<std::string, bool>> textureLoads;
    std::vector<bool> modelsCached;
    // Ordered by hash, so two launches compare equal whatever order the sounds were loaded in.
    std::map<uint32_t, bool> sounds;  // by name hash: whether it has a buffer
};

class LaunchWarmupTest : public testing::TestWithParam<FileCase>
{
protected:
    LaunchWarmupTest()
    {
        // Each test works on its own copy, so removing or overwriting a file leaves the shipped
        // folder as it was.
        std::filesystem::copy(FLAK_RESOURCE_DIR, m_data.Path(), std::filesystem::copy_options::recursive);
        const FileCase& c = GetParam();
        if (c.file && c.bytes)
            EXPECT_TRUE(test::WriteFile(m_data.File(c.file), c.bytes));
        else if (c.file)
            std::filesystem::remove(m_data.File(c.file));
    }

    enum class Start { kByInit, kEarly, kEarlyThenDropped };

    // The delegate's order: classes, the sound engine's start, the window
    // (a pause here), then the engine's Init; the warm-ups started before
    // the pause, or by Init. Dropped early ones leave no thread behind.
    Launch Run(Start start)
    {
        // These guards sit outside the inner block, so the engine and the sound manager are
        // destroyed while the test's globals are still in place.
        test::FactoryGuard factory;
        test::ScopedGlobal<std::string> data(g_dataPath, m_data.Path());
        test::ScopedGlobal<std::string> documents(g_docPath, m_docs.Path());
        test::ScopedGlobal<CGameEngine*> running(g_pGameEngine, nullptr);
        g_textureLoads.clear();
        Launch launch;
        {
            CSkyfendGameEngine engine;
            engine.RegisterClasses();
            g_factory.RegisterClass<CCamera, CCamera>("Camera");
            g_factory.RegisterClass<CTexture, RecordingTexture>("Texture");
            ALSoundManager sound;
            test::ScopedGlobal<CSoundManager*> soundGlobal(g_soundManager, &sound);
            // Capture begins before the warm-ups can start, so that what they print is compared
            // too.
            testing::internal::CaptureStdout();
            if (start == Start::kEarlyThenDropped) {
                // The count must be back to its old value when DropWarmups returns; a thread still
                // finishing would be counted.
                const size_t threads = ThreadCount();
                engine.StartWarmups();
                engine.DropWarmups();
                EXPECT_EQ(ThreadCount(), threads);
            }
            sound.StartInit();
            if (start == Start::kEarly)
                engine.StartWarmups();
            // Stands in for the window's creation and gives early warm-ups time to run alongside
            // the sound engine's start.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            sound.FinishInit();
            engine.Init();
            launch.console = testing::internal::GetCapturedStdout();
            // The caches must be read before the clean-up below empties them.
            for (const char* model : kModels)
                launch.modelsCached.push_back(g_meshManager.FindMesh(model) != nullptr);
            for (const auto& [hash, loaded] : sound.m_sounds)
                launch.sounds[hash] = loaded != nullptr;
            // Empties the engine and the global managers while the engine and sound manager still
            // exist. Without this the next launch would find textures and models cached, and its
            // loads could not match.
            engine.ReleaseGame();
            engine.m_stateStack.clear();
            engine.m_states.clear();
            engine.m_eventQueue.clear();
            g_meshManager.Clear();
            g_textureManager.Release();
            g_fontManager.m_fonts.clear();
        }
        launch.textureLoads = g_textureLoads;
        return launch;
    }

    test::TempDir m_data;
    test::TempDir m_docs;  // nothing is written there at launch
};

}  // namespace

TEST_P(LaunchWarmupTest, StartedBeforeTheWindowTheyGiveWhatInitAloneGives)
{
    // The launch with no early start is the reference for the other two.
    const Launch inInit = Run(Start::kByInit);
    const Launch early = Run(Start::kEarly);
    const Launch dropped = Run(Start::kEarlyThenDropped);
    for (const Launch* launch : {&early, &dropped}) {
        SCOPED_TRACE(launch == &early ? "started early" : "dropped, then started by Init");
        EXPECT_EQ(launch->console, inInit.console);
        EXPECT_EQ(launch->textureLoads, inInit.textureLoads);
        EXPECT_EQ(launch->modelsCached, inInit.modelsCached);
        EXPECT_EQ(launch->sounds, inInit.sounds);
    }

    // The fault is met, and reported, as without the warm-ups.
    const FileCase& c = GetParam();
    // Two empty lists would also compare equal, so this makes sure the recording texture was
    // really used.
    ASSERT_FALSE(early.textureLoads.empty());
    if (!c.file)
        return;
    const std::string file = c.file;
    bool textureFailed = false;
    // One failed load of the file is enough, even if it is requested more than once.
    for (const auto& [name, loaded] : early.textureLoads)
        textureFailed |= name == file && !loaded;
    if (file.ends_with(".png")) {
        EXPECT_TRUE(textureFailed) << file;
    }
    if (file.ends_with(".dae")) {
        size_t i = 0;
        // Nothing but a match ends this search, so a .dae file used in kCases must also be in
        // kModels. For arrow.dae it stops at index 2.
        while (kModels[i] != file)
            ++i;
        EXPECT_FALSE(early.modelsCached[i]) << file;
    }
    if (file.ends_with(".wav")) {
        EXPECT_NE(early.console.find(file), std::string::npos) << early.console;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LaunchWarmupTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.label); });
