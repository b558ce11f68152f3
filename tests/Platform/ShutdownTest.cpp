/*
 * Checks the order of the steps that end the program and that they run only once. Each step is
 * replaced by a function that logs its name, so the log is the full record of a shutdown. One way
 * in saves first and the other does not, and both share the same finished state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Shutdown.h"

namespace {

// The functions hold a reference to the log, so it is declared before the terminator in each test
// and outlives it.
Platform::ShutdownSteps LoggingSteps(std::vector<std::string>& log)
{
    Platform::ShutdownSteps steps;
    steps.timer = [&log] { log.push_back("timer"); };
    steps.particles = [&log] { log.push_back("particles"); };
    steps.entities = [&log] { log.push_back("entities"); };
    steps.collision = [&log] { log.push_back("collision"); };
    steps.caches = [&log] { log.push_back("caches"); };
    steps.sound = [&log] { log.push_back("sound"); };
    steps.context = [&log] { log.push_back("context"); };
    return steps;
}

}  // namespace

TEST(Shutdown, WillTerminateSavesOnceThenShutsDownInOrder)
{
    std::vector<std::string> log;
    Platform::Terminator terminator([&log] { log.push_back("save"); }, LoggingSteps(log));
    EXPECT_FALSE(terminator.IsDone());
    EXPECT_EQ(terminator.WillTerminate(), 0);
    EXPECT_TRUE(terminator.IsDone());
    EXPECT_EQ(log, (std::vector<std::string>{"save", "timer", "particles", "entities", "collision", "caches",
                                             "sound", "context"}));

    // Neither way in does anything after the first, and both still return 0. The 8 entries are the
    // save and the seven steps.
    EXPECT_EQ(terminator.WillTerminate(), 0);
    EXPECT_EQ(terminator.ShutDown(), 0);
    EXPECT_EQ(log.size(), 8u) << "a second quit saves and frees nothing";
}

TEST(Shutdown, CachesGoBeforeTheContext)
{
    std::vector<std::string> log;
    Platform::Terminator terminator([&log] { log.push_back("save"); }, LoggingSteps(log));
    terminator.WillTerminate();
    // Gives a step's position in the log. The test above fixes the whole order; this one names the
    // pairs whose order matters.
    auto at = [&log](const char* step) { return std::find(log.begin(), log.end(), step) - log.begin(); };
    EXPECT_LT(at("caches"), at("context"));
    EXPECT_LT(at("entities"), at("collision")) << "entities drop their boxes while the library runs";
    EXPECT_LT(at("sound"), at("context"));
}

TEST(Shutdown, EndWithoutSavingRunsTheSameSteps)
{
    std::vector<std::string> log;
    Platform::Terminator terminator([&log] { log.push_back("save"); }, LoggingSteps(log));
    EXPECT_EQ(terminator.ShutDown(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"timer", "particles", "entities", "collision", "caches", "sound",
                                             "context"}));
    // Once the steps have run, a save would come too late, so even the saving way in adds nothing
    // to the seven entries.
    terminator.WillTerminate();
    EXPECT_EQ(log.size(), 7u) << "no save after the shutdown";
}
