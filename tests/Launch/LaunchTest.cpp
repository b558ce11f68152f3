/*
 * Runs the real application entry, SkyfendMain, inside the test process. The callback given to it
 * runs once the application is up, which is the time to look at the global factory, managers and
 * GL objects and to send quits. What must be gone afterwards is followed through weak pointers
 * that are filled in the callback and checked after SkyfendMain returns. The second test makes
 * window creation fail and checks that the callback is not reached and no extra thread remains.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ALSoundEngine/ALSound.h"
#include "ALSoundEngine/ALSoundInstance.h"
#include "Game/Classes/SkyfendAppDelegate.h"
#include "Game/Classes/SkyfendMain.h"
#include "Game/SkyfendGameEngine.h"
#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/TextureManager.h"
#include "IPhoneGraphicsEngine/GLView.h"
#include "IPhoneGraphicsEngine/IPhoneCamera.h"
#include "IPhoneGraphicsEngine/IPhoneTexture.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "Platform/Clock.h"
#include "Platform/RunLoop.h"
#include "Platform/Shell.h"
#include "Platform/SdlStart.h"
#include "SoundEngine/Sound.h"
#include "SoundEngine/SoundInstance.h"
#include "SoundEngine/SoundManager.h"
#include "Utility/Factory.h"
#include "support/TestSupport.h"

namespace {

// Names to look up in the texture manager; one that is not found is skipped, so this list alone
// does not prove that each is loaded.
const char* const kPreloadedTextures[] = {
    "MenuBackground.png", "MenuButtonNormal.png", "MenuButtonPressed.png", "MenuButtonDisabled.png",
    "MessageBoxBack.png", "smoketrail.png",       "explosion.png",         "explosion2.png",
    "explosion3.png",     "explosion4.png",       "explosion5.png",        "explosion6.png",
    "blacksmoke.png",     "whitesmoke.png",       "back.png",              "pause-32x32.png",
    "target.png",         "icon_health.png",      "ClearScores-32x32.png", "plaque.png",
    "sky.png",            "boss.png"};

// Linux keeps one entry in this folder for each thread of the process, so counting entries counts
// threads.
size_t ThreadCount()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// True for an empty list as well, which is why the launch test also checks that it collected
// something.
template <class T>
bool AllGone(const std::vector<std::weak_ptr<T>>& objects)
{
    for (const auto& object : objects)
        if (!object.expired())
            return false;
    return true;
}

}  // namespace

// The whole application in this process: one launch, one frame, then
// quits of every kind. It runs once per process, as the game does.
TEST(Launch, PlatformClassesThenOneSaveAndNothingOutlivesItsContext)
{
    test::TempDir data;
    // Has to come before the launch, so that a data folder looked up through this variable is the
    // temporary one.
    ASSERT_EQ(setenv("XDG_DATA_HOME", data.Path().c_str(), 1), 0);
    ASSERT_TRUE(Platform::StartSDL());
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_GAMECONTROLLER)) << "not on the way to the first frame";
    Platform::ManualClock clock;
    std::vector<std::weak_ptr<CTexture>> textures;
    std::vector<std::weak_ptr<CSound>> sounds;
    // Stays -1 if the callback does not get as far as reading the count.
    int saves = -1;

    const int status = SkyfendMain(clock, [&](Platform::Shell& shell, Platform::Application& app) {
        EXPECT_TRUE(shell.GameControllers().IsStarted()) << "started once the first frame is shown";
        EXPECT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
        EXPECT_TRUE(dynamic_cast<IPhoneViewport*>(g_factory.CreateClass<CViewport>("Viewport").get()));
        EXPECT_TRUE(dynamic_cast<IPhoneCamera*>(g_factory.CreateClass<CCamera>("Camera").get()));
        EXPECT_TRUE(dynamic_cast<ALSound*>(g_factory.CreateClass<CSound>("Sound").get()));
        EXPECT_TRUE(dynamic_cast<ALSoundInstance*>(g_factory.CreateClass<CSoundInstance>("SoundInstance").get()));

        for (const char* file : {"flakwatch.wav", "aaguncut.wav", "TypewriterLong.wav"})
            EXPECT_TRUE(g_soundManager->Find(StringHash(file))) << file << " is preloaded";
        // Only a raw pointer is kept from the lookup. A shared pointer held in this scope would
        // not harm the later check, but one stored outside the callback would keep the texture
        // alive and fail it.
        auto* background = dynamic_cast<IPhoneTexture*>(g_textureManager.FindTexture("MenuBackground.png").get());
        EXPECT_TRUE(background && background->GetTextureID() != 0) << "a texture of the GL context";

        app.glView()->drawView();

        // The shared pointer lasts for one pass of the loop; what remains is a weak pointer, which
        // does not delay destruction.
        for (const char* name : kPreloadedTextures)
            if (std::shared_ptr<CTexture> texture = g_textureManager.FindTexture(name))
                textures.push_back(texture);
        for (const auto& [hash, sound] : g_soundManager->m_sounds)
            sounds.push_back(sound);
        EXPECT_FALSE(textures.empty());
        EXPECT_FALSE(sounds.empty());

        // Both quits are queued before the loop starts, so the application meets a repeated
        // request as well as a single one.
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        SDL_PushEvent(&quit);
        int result = Platform::RunLoop(shell, app);
        // The default action of SIGHUP is to end the process, so going past this line depends on
        // the signal being handled or ignored.
        raise(SIGHUP);
        // The results are combined with or, so one nonzero code from the loop or either Terminate
        // call is still seen in the returned value.
        result |= app.Terminate();
        result |= app.Terminate();
        // Read inside the callback, while app is certain to exist. The cast relies on the
        // application being a SkyfendAppDelegate.
        saves = static_cast<SkyfendAppDelegate&>(app).savesAtTermination();
        return result;
    });

    EXPECT_EQ(status, 0);
    // One save in all, although the run had two quit events, a signal and two Terminate calls.
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(AllGone(textures)) << "every texture goes before the GL context";
    EXPECT_TRUE(AllGone(sounds)) << "every sound goes before the OpenAL context";
}

// With no GL configuration to fit, the window cannot be made: the launch ends with its message,
// and the images, models and sounds read meanwhile are dropped with every
// thread that read them (the leak checker sees the rest at exit).
TEST(Launch, AWindowThatCannotBeMadeEndsItAndDropsWhatWasReadAhead)
{
    test::TempDir data;
    ASSERT_EQ(setenv("XDG_DATA_HOME", data.Path().c_str(), 1), 0);
    ASSERT_TRUE(Platform::StartSDL());
    // No driver offers a depth buffer this deep.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 64);
    // Counted after SDL has started, so its threads belong to the baseline and only those begun by
    // the launch can raise the number.
    const size_t threads = ThreadCount();
    Platform::ManualClock clock;
    bool ran = false;
    testing::internal::CaptureStderr();
    const int status = SkyfendMain(clock, [&](Platform::Shell&, Platform::Application&) {
        ran = true;
        return 0;
    });
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, 1);
    // The callback must not run without a window, since it is handed a shell and application that
    // are ready for use.
    EXPECT_FALSE(ran);
    EXPECT_NE(errors.find("Could not "), std::string::npos) << errors;
    // SDL's own threads end with it too.
    EXPECT_LE(ThreadCount(), threads);
    EXPECT_EQ(g_soundManager, nullptr);
}
