// The briefing and the pause screen end to end: the driver plays the real
// game headless over the built resources with a small mission script of its
// own, on a fresh documents folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Driver/DriverReports.h"
#include "Driver/Process.h"
#include "support/TestSupport.h"

namespace {

using test::Report;

const char kLevels[] =
    "Level:Drill One:Watch the sky.:sky_day.png:none\n"
    "Time:0.5|Type:Win\n"
    "Level:Drill Two:Let them land.:sky_dusk.png:WarSounds22Mono.wav\n"
    "Time:0|Type:SpawnICBM|Repeats:4|Delay:2\n"
    "Time:0.5|Type:AnnounceString|Delay:30|Text:STAY^ALERT\n"
    "Time:90|Type:Win\n"
    "Level:Raid:A bomber, then missiles.:sky_night.png:none\n"
    "Time:0.1|Type:SpawnBomber\n"
    "Time:8|Type:SpawnICBM|Repeats:4|Delay:2\n"
    "Time:90|Type:Win\n"
    "Level:Filler A:-:sky_dawn.png:none\n"
    "Time:1|Type:Win\n"
    "Level:Filler B:-:sky_day.png:none\n"
    "Time:1|Type:Win\n";

// Title: Play; play menu: Training. Each waits out the fade-out, the change
// and the next screen's fade-in.
const char kToTrainingBriefing[] = "frames 1\ntap 160 125\nframes 20\ntap 160 145\nframes 20\n";

class BriefingDriverTest : public testing::Test
{
protected:
    BriefingDriverTest()
    {
        // The built resources, with this script in place of the game's.
        std::filesystem::create_directories(m_data);
        for (const auto& entry : std::filesystem::directory_iterator(FLAK_RESOURCE_DIR))
            if (entry.path().filename() != "levels0.txt")
                std::filesystem::create_symlink(entry.path(), m_data / entry.path().filename());
        EXPECT_TRUE(test::WriteFile((m_data / "levels0.txt").string(), kLevels));
    }

    std::vector<Report> Run(const std::string& script)
    {
        EXPECT_TRUE(test::WriteFile(m_dir.File("script.txt"), script));
        const test::ProcessResult result = test::RunProcess(
            {m_driver, "--data", m_data.string(), m_dir.File("script.txt")},
            {{"XDG_DATA_HOME", m_dir.File("docs")}}, m_dir.Path());
        EXPECT_TRUE(result.exited) << result.err;
        EXPECT_EQ(result.status, 0) << result.err;
        return test::Reports(result.out);
    }

    std::string Shot(const std::string& name) { return m_dir.File(name); }

    static std::vector<float> Triple(const std::string& value)
    {
        std::vector<float> numbers;
        const char* at = value.c_str();
        for (int i = 0; i < 3; ++i) {
            char* end = nullptr;
            numbers.push_back(std::strtof(at, &end));
            at = *end == ',' ? end + 1 : end;
        }
        return numbers;
    }

    test::TempDir m_dir;
    std::filesystem::path m_data = std::filesystem::path(m_dir.Path()) / "res";
    std::string m_driver = test::BuiltExecutable("flakwatch-driver");
};

TEST_F(BriefingDriverTest, TrainingBriefingCalibratesOnlyWhileLevel)
{
    ASSERT_FALSE(m_driver.empty());
    const std::vector<Report> reports = Run(std::string(kToTrainingBriefing) +
                                            "state\n"
                                            "tilt 0.8 0 -0.6\nframes 60\nstate\n"
                                            "tap 160 387\nframes 1\nstate\n"
                                            "tilt 0.3 0 -0.95\nframes 60\ntap 160 387\nframes 1\nstate\n"
                                            "screenshot " +
                                            Shot("briefing.png") + "\n");
    ASSERT_EQ(reports.size(), 4u);

    const Report& briefing = reports[0];
    EXPECT_EQ(briefing.line.rfind("state ReadyToStart stack=ReadyToStart mission=1 difficulty=0 ", 0), 0u)
        << briefing.line;
    EXPECT_TRUE(briefing.Has(" timescale=1.000 ")) << briefing.line;
    EXPECT_EQ(briefing.windows,
              (std::vector<std::string>{"text \"Drill One\" 40 30 240 40", "text \"Watch the sky.\" 40 90 240 128",
                                        "button \"START\" 40 210 240 74 enabled=1",
                                        "button \"CALIBRATE\" 40 350 240 74 enabled=1"}));

    const Report& tilted = reports[1];
    EXPECT_EQ(tilted.Count("button \"CALIBRATE\" 40 350 240 74 enabled=0"), 1) << tilted.line;
    const Report& refused = reports[2];
    EXPECT_EQ(refused.Value("center"), tilted.Value("center"));

    const Report& calibrated = reports[3];
    EXPECT_EQ(calibrated.Count("button \"CALIBRATE\" 40 350 240 74 enabled=1"), 1);
    const std::vector<float> center = Triple(calibrated.Value("center"));
    EXPECT_NEAR(center[0], 0.3f, 0.02f) << calibrated.line;
    EXPECT_NEAR(center[1], 0.0f, 0.02f) << calibrated.line;
    EXPECT_NEAR(center[2], -0.95f, 0.02f) << calibrated.line;
    EXPECT_TRUE(std::filesystem::exists(Shot("briefing.png")));
}

TEST_F(BriefingDriverTest, PauseButtonsActOncePerGap)
{
    ASSERT_FALSE(m_driver.empty());
    // Pushed over the briefing here: its own button lives on the playing screen.
    const std::vector<Report> reports = Run(std::string(kToTrainingBriefing) +
                                            "push Pause\nframes 1\nstate\nscreenshot " + Shot("pause.png") +
                                            "\n"
                                            "touch begin 160 145\ntouch end 160 145\n"
                                            "touch begin 160 145\ntouch end 160 145\n"
                                            "frames 2\nstate\n"
                                            "push Pause\nframes 1\n"
                                            "touch begin 160 345\ntouch end 160 345\n"
                                            "touch begin 160 145\ntouch end 160 145\n"
                                            "frames 2\nstate\n");
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].line.rfind("state Pause stack=Pause,ReadyToStart ", 0), 0u) << reports[0].line;
    EXPECT_EQ(reports[0].windows,
              (std::vector<std::string>{"sprite \"MenuBackground.png\" 0 0 320 480",
                                        "button \"Resume\" 40 120 240 50 enabled=1",
                                        "button \"Options\" 40 220 240 50 enabled=1",
                                        "button \"Quit\" 40 320 240 50 enabled=1"}));
    EXPECT_EQ(reports[1].line.rfind("state ReadyToStart stack=ReadyToStart ", 0), 0u) << reports[1].line;
    EXPECT_EQ(reports[2].line.rfind("state TitleScreen stack=TitleScreen mission=1 ", 0), 0u) << reports[2].line;
}

}  // namespace
