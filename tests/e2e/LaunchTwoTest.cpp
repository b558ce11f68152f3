// The second launch on the folder launch 1 left: the Normal missions won,
// won and lost, the score filed at game over and shown on the high-score
// screen, then the options changed and the scores cleared.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "Utility/FlexFile.h"
#include "e2e/Playthrough.h"

using e2e::Eventually;
using e2e::Report;
using e2e::ScreenOf;
using e2e::Shows;

namespace {

// After mission 3's 30 s (ThroughTheBombersScript): START mission 4, hold
// the gun up for 120 s and wait 20 s more; START mission 5 and wait 60 s;
// then Main Menu, High Scores, Hard and back, and quit at the title.
constexpr size_t kHeavyFrom = e2e::kBombersFrom + 30, kAceFrom = kHeavyFrom + 140, kMenusFrom = kAceFrom + 60;

std::string LaunchTwoScript()
{
    return e2e::ThroughTheBombersScript() + "tap 160 247\nframes 1\ntouch begin 160 240\n" + e2e::WaitReporting(120) +
           "touch end 160 240\n" + e2e::WaitReporting(20) + "tap 160 247\n" + e2e::WaitReporting(60) +
           e2e::TapAndSettle(160, 405) + e2e::TapAndSettle(160, 365) + e2e::TapAndSettle(163, 52) +
           e2e::TapAndSettle(242, 36) + "quit\n";
}

// Options over the title: the slider dragged to its right end, sound off,
// Clear Scores confirmed with Yes, back.
std::string OptionsScript()
{
    return "frames 1\n" + e2e::TapAndSettle(160, 285) +
           "touch begin 160 126\nframes 1\ntouch move 300 126\nframes 1\ntouch end 300 126\nframes 1\nstate\n" +
           e2e::TapAndSettle(220, 200) + e2e::TapAndSettle(160, 411) + e2e::TapAndSettle(160, 325) +
           e2e::TapAndSettle(242, 36) + "quit\n";
}

// About 250 s of game time; the test's own limit is a minute longer.
constexpr int kLaunchTwoLimit = 540;

int ScoreOf(const Report& report) { return std::stoi(report.Value("score")); }

bool IsBriefing(const Report& report, int mission)
{
    return ScreenOf(report) == "ReadyToStart" && report.Value("mission") == std::to_string(mission);
}

// A date as a text window line shows it: its line break escaped.
std::string Escaped(std::string text)
{
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.replace(at, 1, "\\n");
    return text;
}

}  // namespace

TEST(LaunchTwo, NormalMissionsToGameOverThenHighScoresThenOptions)
{
    e2e::Playthrough game;
    game.StartAfterLaunchOne();
    const std::vector<Report> reports = game.Launch(LaunchTwoScript(), kLaunchTwoLimit);
    ASSERT_EQ(reports.size(), kMenusFrom + 4);

    // Play, Normal: mission 3's briefing.
    e2e::ExpectTitle(reports[0]);
    EXPECT_EQ(reports[1].Value("stack"), "PlayMenuState,TitleScreen") << reports[1].line;
    EXPECT_EQ(reports[1].Count("button \"Normal\" 40 220 240 50 enabled=1"), 1);
    EXPECT_EQ(reports[1].Count("button \"Kestrova\" 40 320 240 50 enabled=0"), 1);
    ASSERT_TRUE(IsBriefing(reports[2], 3)) << reports[2].line;
    EXPECT_EQ(reports[2].Value("difficulty"), "0");
    EXPECT_EQ(reports[2].Count("text \"Bombers\" 40 30 240 40"), 1);

    // Mission 3 won by holding the gun up the bombers' axis.
    const size_t won3 = Eventually(reports, e2e::kBombersFrom, [](const Report& r) { return Shows(r, "\"ALL CLEAR!\""); });
    ASSERT_LT(won3, kHeavyFrom);
    EXPECT_EQ(reports[won3].Value("mission"), "3");
    EXPECT_GE(std::stoi(reports[won3].Value("hits")), 1) << reports[won3].line;
    const size_t brief4 = Eventually(reports, won3, [](const Report& r) { return IsBriefing(r, 4); });
    ASSERT_LT(brief4, kHeavyFrom);
    const int s3 = ScoreOf(reports[brief4]);
    EXPECT_GT(s3, 0);
    EXPECT_EQ(ScoreOf(reports[won3]), s3);
    EXPECT_EQ(reports[brief4].Count("text \"Heavy\" 40 30 240 40"), 1);

    // Mission 4: the boss comes down in a few passes; its dive wins at once
    // and costs no life, and the win unlocks the hardest difficulty.
    EXPECT_EQ(ScreenOf(reports[kHeavyFrom]), "Playing") << reports[kHeavyFrom].line;
    const size_t won4 = Eventually(reports, kHeavyFrom, [](const Report& r) { return Shows(r, "\"ALL CLEAR!\""); });
    ASSERT_LT(won4, kAceFrom);
    EXPECT_EQ(reports[won4].Value("mission"), "4");
    EXPECT_EQ(reports[won4].Value("unlocked"), "2");
    EXPECT_EQ(reports[won4].Count("text \"Kestrova\\nDifficulty:\\n\\nUnlocked!\" 40 60 240 190"), 1);
    EXPECT_EQ(reports[won4].Count("sprite \"MenuBackgroundAlt2.png\" 30 40 260 220"), 1);
    const size_t brief5 = Eventually(reports, won4, [](const Report& r) { return IsBriefing(r, 5); });
    ASSERT_LT(brief5, kAceFrom);
    const std::string lives = reports[won4].Value("lives");
    EXPECT_GE(std::stoi(lives), 1);
    for (size_t i = won4; i < brief5; ++i)
        EXPECT_EQ(reports[i].Value("lives"), lives) << "a life lost after the dive: " << reports[i].line;
    const int s4 = ScoreOf(reports[brief5]);
    EXPECT_GT(s4, s3) << "the boss and its bombs score";
    EXPECT_EQ(reports[brief5].Count("text \"Ace\" 40 30 240 40"), 1);

    // Mission 5: the wingmen fly off the axis and the mission is lost.
    const size_t failed = Eventually(reports, kAceFrom, [](const Report& r) { return Shows(r, "\"Mission Failed.\""); });
    ASSERT_LT(failed, kMenusFrom);
    EXPECT_EQ(reports[failed].Value("mission"), "5");
    EXPECT_EQ(reports[failed].Value("lives"), "0");
    EXPECT_EQ(reports[failed].Count("text \"Mission Failed.\" 20 140 280 60"), 1);
    const size_t over = Eventually(reports, failed, [](const Report& r) { return ScreenOf(r) == "GameOverState"; });
    ASSERT_LT(over, kMenusFrom);
    const Report& gameOver = reports[over];
    EXPECT_EQ(gameOver.Value("stack"), "GameOverState") << gameOver.line;
    EXPECT_EQ(gameOver.Value("timescale"), "0.700") << gameOver.line;
    const std::string score = gameOver.Value("score");
    EXPECT_GE(std::stoi(score), s4);
    EXPECT_EQ(gameOver.Count("text \"Game Over\" 40 44 240 160"), 1);
    EXPECT_EQ(gameOver.Count("text \"" + score + "\" 40 160 240 60"), 1);
    EXPECT_EQ(gameOver.Count("text \"New High Score!\" 40 320 240 160"), 1);
    EXPECT_EQ(gameOver.Count("button \"Main Menu\" 40 380 240 50 enabled=1"), 1);

    // Main Menu: a new game at the title, still at the slowed time scale.
    const Report& title = reports[kMenusFrom];
    e2e::ExpectTitle(title);
    EXPECT_EQ(title.Value("score"), "0") << title.line;
    EXPECT_EQ(title.Value("timescale"), "0.700") << title.line;

    // High Scores: the filed score heads the Normal table; Hard is empty.
    const std::string date = e2e::FlexValue(game.DocFile("highscores.flx"), "Scr_0_0_Date");
    EXPECT_EQ(e2e::FlexValue(game.DocFile("highscores.flx"), "Scr_0_0_Score"), score);
    EXPECT_EQ(e2e::FlexValue(game.DocFile("highscores.flx"), "Scr_0_0_Mission"), "2");
    ASSERT_FALSE(date.empty());
    EXPECT_EQ(date.back(), '\n');
    EXPECT_TRUE(std::regex_match(date, std::regex(R"(\w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4}\n)"))) << date;
    EXPECT_EQ(e2e::FlexValue(game.DocFile("highscores.flx"), "Scr_0_1_Score"), "0");
    EXPECT_EQ(e2e::FlexValue(game.DocFile("highscores.flx"), "Scr_1_0_Score"), "0");

    const Report& normal = reports[kMenusFrom + 1];
    EXPECT_EQ(normal.Value("stack"), "HighScoresState,TitleScreen") << normal.line;
    EXPECT_EQ(normal.Count("toggle 36 36 170 32 left=1"), 1);
    EXPECT_EQ(normal.Count("sprite \"DogTag.png\" 30 76 260 120"), 1);
    EXPECT_EQ(normal.Count("text \"" + score + "\" 40 96 240 60"), 1);
    EXPECT_EQ(normal.Count("text \"" + Escaped(date) + "\" 60 126 200 25"), 1);
    EXPECT_FALSE(Shows(normal, "\"DogTag.png\" 30 201")) << "one score filed, one row";
    const Report& hard = reports[kMenusFrom + 2];
    EXPECT_EQ(hard.Value("stack"), "HighScoresState,TitleScreen") << hard.line;
    EXPECT_EQ(hard.Count("toggle 36 36 170 32 left=0"), 1);
    EXPECT_FALSE(Shows(hard, "DogTag.png")) << "the Hard table is empty";
    EXPECT_FALSE(Shows(hard, "\"" + score + "\""));
    e2e::ExpectTitle(reports[kMenusFrom + 3]);
    EXPECT_FALSE(game.HasDocFile("save.dat"));

    // Options, on the same folder. The scores file is looked at above, so
    // clearing it waits for the next launch.
    const std::vector<Report> options = game.Launch(OptionsScript());
    ASSERT_EQ(options.size(), 6u);
    EXPECT_EQ(options[0].Value("stack"), "OptionsState,TitleScreen") << options[0].line;
    EXPECT_EQ(options[0].Count("slider 40 110 240 32 thumb=160.0"), 1);
    EXPECT_EQ(options[1].Count("slider 40 110 240 32 thumb=266.0"), 1);
    EXPECT_EQ(options[1].Value("tilt"), "1.000000000") << options[1].line;
    EXPECT_EQ(options[2].Count("toggle 40 184 240 32 left=0"), 1);
    EXPECT_EQ(options[2].Value("sound"), "0") << options[2].line;
    EXPECT_EQ(options[3].Count("box \"Confirm\""), 1);
    EXPECT_EQ(options[3].Count("text \"Confirm\" 0 40 320 120"), 1);
    EXPECT_EQ(options[3].Count("button \"Yes\" 40 300 240 50 enabled=1"), 1);
    // Yes answers the box alone: Defaults under it is not pressed.
    EXPECT_FALSE(Shows(options[4], "Confirm")) << "the box takes itself down";
    EXPECT_EQ(options[4].Value("tilt"), "1.000000000") << options[4].line;
    EXPECT_EQ(options[4].Value("sound"), "0") << options[4].line;
    e2e::ExpectTitle(options[5]);

    for (const char* field : {"Score", "Mission"})
        for (const char* entry : {"0_0", "0_1", "0_2", "1_0", "1_1", "1_2"})
            EXPECT_EQ(e2e::FlexValue(game.DocFile("highscores.flx"), std::string("Scr_") + entry + "_" + field), "0")
                << entry << " " << field;
    CFlexFile cleared;
    ASSERT_TRUE(cleared.Load(game.DocFile("highscores.flx")));
    EXPECT_EQ(cleared.Values().size(), 18u);
    EXPECT_EQ(cleared.Values().at("Scr_0_0_Date"), "");
    EXPECT_EQ(e2e::FlexValue(game.DocFile("options.flx"), "TiltSensitivity"), "1.000000000");
    EXPECT_EQ(e2e::FlexValue(game.DocFile("options.flx"), "SoundEnabled"), "0");
    EXPECT_EQ(e2e::FlexValue(game.DocFile("options.flx"), "VibrationEnabled"), "1");
    EXPECT_EQ(e2e::FlexValue(game.DocFile("options.flx"), "DifficultyUnlocked"), "2");
}
