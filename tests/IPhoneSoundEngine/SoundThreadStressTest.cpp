// Also built alone under ThreadSanitizer: the real sound thread against a
// main thread that keeps making requests.
#include <chrono>
#include <thread>

#include "SoundThreadFixture.h"

TEST(SoundThreadStress, RequestsFromTheMainThreadWhileChannelsPlay)
{
    test::FactoryGuard factory;
    test::TempDir dir;
    test::ScopedGlobal<std::string> data(g_dataPath, dir.Path());
    const char* names[] = {"short.wav", "medium.wav", "loop.wav"};
    ASSERT_TRUE(test::WriteFile(dir.File(names[0]), aqtest::StereoFile(500)));
    ASSERT_TRUE(test::WriteFile(dir.File(names[1]), aqtest::StereoFile(8000)));
    ASSERT_TRUE(test::WriteFile(dir.File(names[2]), aqtest::StereoFile(3000)));
    aqtest::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");

    IPhoneSoundManager manager;
    test::ScopedGlobal<CSoundManager*> global(g_soundManager, &manager);
    manager.SetRunLoopSlice(0.002);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(manager.Init());
    // Declared after the manager, so the instances held here outlive Shutdown yet are released
    // before the manager is destroyed.
    std::shared_ptr<CSoundInstance> held[3];
    for (int round = 0; round < 1000; ++round) {
        // The same remainder picks slot and file, so the instance replaced below was started three
        // rounds earlier and may still be playing when this reference goes.
        std::shared_ptr<CSoundInstance>& slot = held[round % 3];
        if (round % 7 == 0 && slot)
            slot->Stop(false);
        slot = manager.Play(names[round % 3], round % 3 == 2);
        // Runs through 0, 0.25, 0.5, 0.75 and 1. The periods 3, 4, 5, 7 and 11 share no factor, so
        // their combination would first repeat after 4620 rounds, more than are run.
        slot->SetVolume(0.25f * float(round % 5));
        if (round % 4 == 0)
            slot->FadeOut(4.0f);
        if (round % 11 == 0)
            slot->StopFading(1.0f);
        manager.Update(1.0 / 60.0);
        if (round % 10 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Only Shutdown is timed: it has to stop and join a thread that may be in the middle of
    // playing.
    const auto start = std::chrono::steady_clock::now();
    manager.Shutdown();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    testing::internal::GetCapturedStdout();
    EXPECT_LT(seconds, 1.0);
    EXPECT_FALSE(g_soundThread.joinable());
}
