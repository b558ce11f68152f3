// Whole-game playthroughs: scripts tap at button centres as a player would,
// launch after launch on one documents folder, and the checks read the
// driver's reports: exact at menu checkpoints, "eventually" while waiting.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e/Playthrough.h"

using e2e::ExpectTitle;
using e2e::kBombersFrom;
using e2e::kLossFrom;
using e2e::kQuitFrom;
using e2e::kWinFrom;
using e2e::LaunchOneScript;
using e2e::Report;
using e2e::Shows;
using e2e::ThroughTheBombersScript;

// Runs on an empty documents folder, so only Training can be pressed. This is the short form of
// launch 1: it stops at the briefing and never starts the mission.
TEST(LaunchOne, TitleThenTheLockedPlayMenuThenTheTrainingBriefing)
{
    e2e::Playthrough game;
    const std::vector<Report> reports = game.Launch("frames 1\nstate\n" + e2e::TapAndSettle(160, 125) +
                                                    e2e::TapAndSettle(160, 145) + "quit\n");
    // One report from the first "state" and one from each tap. The count must hold before the
    // reports are indexed.
    ASSERT_EQ(reports.size(), 3u);
    ExpectTitle(reports[0]);

    const Report& menu = reports[1];
    EXPECT_EQ(e2e::ScreenOf(menu), "PlayMenuState") << menu.line;
    EXPECT_EQ(menu.Value("stack"), "PlayMenuState,TitleScreen") << menu.line;
    EXPECT_EQ(menu.Count("button \"Training\" 40 120 240 50 enabled=1"), 1);
    EXPECT_EQ(menu.Count("button \"Normal\" 40 220 240 50 enabled=0"), 1);
    EXPECT_EQ(menu.Count("button \"Kestrova\" 40 320 240 50 enabled=0"), 1);

    const Report& briefing = reports[2];
    EXPECT_EQ(e2e::ScreenOf(briefing), "ReadyToStart") << briefing.line;
    EXPECT_EQ(briefing.Value("mission"), "1") << briefing.line;
    EXPECT_EQ(briefing.Value("difficulty"), "0") << briefing.line;
    // The fixture's first mission, read through --data.
    EXPECT_EQ(briefing.Count("text \"Drill A\" 40 30 240 40"), 1);
    EXPECT_EQ(briefing.Count("text \"Stand by.\" 40 90 240 128"), 1);
    EXPECT_EQ(briefing.Count("button \"START\" 40 210 240 74 enabled=1"), 1);
}

// Quitting outside a mission leaves nothing to resume: the next launch opens
// at the title.
TEST(Resume, QuitAtTheTitleThePlayMenuOrOptionsResumesNothing)
{
    const struct
    {
        const char* where;
        std::string script;
    } rows[] = {
        {"title", "frames 1\nquit\n"},
        {"play menu", "frames 1\n" + e2e::TapAndSettle(160, 125) + "quit\n"},
        {"options over the title", "frames 1\n" + e2e::TapAndSettle(160, 285) + "quit\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where);
        // A new folder for each row, so a game saved by one row cannot show up in the next.
        e2e::Playthrough game;
        game.Launch(row.script);
        EXPECT_FALSE(game.HasDocFile("save.dat"));
        // The second launch uses the same folder, so anything the first one saved would be picked
        // up here.
        const std::vector<Report> next = game.Launch("frames 1\nstate\n");
        ASSERT_EQ(next.size(), 1u);
        ExpectTitle(next[0]);
    }
}

// A quit at a mission's briefing keeps the mission: the next launch opens
// at that briefing again.
TEST(Resume, QuitAtTheTrainingBriefingComesBackToIt)
{
    e2e::Playthrough game;
    game.Launch("frames 1\n" + e2e::TapAndSettle(160, 125) + e2e::TapAndSettle(160, 145) + "quit\n");
    ASSERT_TRUE(game.HasDocFile("save.dat"));
    // rfind with position 0 can only match at the start, so this asks whether the file begins with
    // the text. It is the opening of a Boost text archive, where a string follows its length:
    // "serialization::archive" has 22 characters.
    EXPECT_EQ(test::ReadFile(game.DocFile("save.dat")).rfind("22 serialization::archive ", 0), 0u);

    // This launch taps nothing, so the briefing it shows can only come from the saved game.
    const std::vector<Report> next = game.Launch("frames 1\nseconds 0.5\nstate\n");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(e2e::ScreenOf(next[0]), "ReadyToStart") << next[0].line;
    EXPECT_EQ(next[0].Value("mission"), "1") << next[0].line;
    EXPECT_EQ(next[0].Value("score"), "0") << next[0].line;
    EXPECT_EQ(next[0].Count("text \"Drill A\" 40 30 240 40"), 1);
}

// Follows one long launch by searching forward: each search starts where the last one matched, so
// the events must come in this order. The exact second of each is left open, but each must fall
// inside its own wait, because the next scripted tap relies on the screen being there.
TEST(LaunchOne, TrainingWonThenLostThenLeftFromThePauseMenu)
{
    e2e::Playthrough game;
    const std::vector<Report> reports = game.Launch(LaunchOneScript());
    ASSERT_EQ(reports.size(), kQuitFrom + 3);

    const size_t won = e2e::Eventually(reports, kWinFrom, [](const Report& r) { return Shows(r, "\"ALL CLEAR!\""); });
    // Fails both when no win shows and when it shows only after the first 20 reports, during the
    // second drill.
    ASSERT_LT(won, kLossFrom);
    // A text window's line breaks are printed as a backslash and an n, hence the doubled
    // backslashes.
    EXPECT_TRUE(Shows(reports[won], "\"Normal\\nDifficulty:\\n\\nUnlocked!\"")) << reports[won].line;
    EXPECT_EQ(reports[won].Value("score"), "0") << "a training win clears the score";
    const size_t second = e2e::Eventually(reports, won, [](const Report& r) { return e2e::ScreenOf(r) == "ReadyToStart"; });
    // The tap after the 20th report is meant for START, so the second briefing has to be up by
    // then.
    ASSERT_LT(second, kLossFrom);
    EXPECT_EQ(reports[second].Value("mission"), "2");
    EXPECT_EQ(reports[second].Value("score"), "0");
    EXPECT_EQ(reports[second].Value("unlocked"), "1");
    EXPECT_EQ(reports[second].Count("text \"Drill B\" 40 30 240 40"), 1);

    const size_t lost = e2e::Eventually(reports, kLossFrom, [](const Report& r) { return Shows(r, "\"Try Again.\""); });
    ASSERT_LT(lost, kQuitFrom);
    EXPECT_EQ(reports[lost].Value("lives"), "0") << reports[lost].line;
    const size_t again = e2e::Eventually(reports, lost, [](const Report& r) { return e2e::ScreenOf(r) == "ReadyToStart"; });
    // Likewise the START tap that leads to the pause menu needs this briefing on screen before
    // report 53.
    ASSERT_LT(again, kQuitFrom) << "a lost training mission is replayed";
    EXPECT_EQ(reports[again].Value("mission"), "2");

    // From here each report follows a tap, so the screens are exact again: START, the pause
    // button, then the way out to the title.
    EXPECT_EQ(reports[kQuitFrom].Value("stack"), "Playing") << reports[kQuitFrom].line;
    EXPECT_EQ(reports[kQuitFrom + 1].Value("stack"), "Pause,Playing") << reports[kQuitFrom + 1].line;
    ExpectTitle(reports[kQuitFrom + 2]);
    EXPECT_FALSE(game.HasDocFile("save.dat")) << "the title deletes the saved game";
    EXPECT_EQ(e2e::FlexValue(game.DocFile("options.flx"), "DifficultyUnlocked"), "1");
    // What later launches start from, byte for byte.
    EXPECT_EQ(game.DocFiles(), std::vector<std::string>{"options.flx"});
    // StartAfterLaunchOne writes these same bytes for later tests, so a changed default or number
    // format has to be carried into LaunchOneOptions. Comparing inside EXPECT_TRUE keeps the
    // file's contents out of the failure message.
    EXPECT_TRUE(test::ReadFile(game.DocFile("options.flx")) == e2e::LaunchOneOptions());
}

// Quit at mission 4's briefing after winning mission 3: the saved game holds
// mission 4 and the next launch opens at its briefing with the score kept.
TEST(Resume, QuitAtTheBriefingAfterAWonMissionComesBackToIt)
{
    e2e::Playthrough game;
    game.StartAfterLaunchOne();
    const std::vector<Report> reports = game.Launch(ThroughTheBombersScript() + "quit\n");
    // 3 reports up to mission 3's briefing and 30 while the gun is held up, 33 in all.
    ASSERT_EQ(reports.size(), kBombersFrom + 30);
    const Report& atBriefing = reports.back();
    // The last report comes at the 30th second, just before the quit, so the mission must be won
    // and its successor's briefing open within that time.
    ASSERT_EQ(e2e::ScreenOf(atBriefing), "ReadyToStart") << atBriefing.line;
    EXPECT_EQ(atBriefing.Value("mission"), "4");
    const std::string score = atBriefing.Value("score");
    // A score above zero gives the comparison after the resume its meaning: a new game would show
    // 0.
    EXPECT_GT(std::stoi(score), 0) << atBriefing.line;

    ASSERT_TRUE(game.HasDocFile("save.dat"));
    // Pins the archive's header and first fields up to the mission number. The space after the 4
    // keeps a longer number such as 40 from matching.
    EXPECT_EQ(test::ReadFile(game.DocFile("save.dat")).rfind("22 serialization::archive 18 9 1 0\n0 0 4 ", 0), 0u)
        << test::ReadFile(game.DocFile("save.dat")).substr(0, 80);

    const std::vector<Report> next = game.Launch("frames 1\nseconds 0.5\nstate\n");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(e2e::ScreenOf(next[0]), "ReadyToStart") << next[0].line;
    EXPECT_EQ(next[0].Value("mission"), "4");
    EXPECT_EQ(next[0].Value("score"), score);
    // Unlike the score, the hits of the won mission are not carried into the resumed one.
    EXPECT_EQ(next[0].Value("hits"), "0");
    EXPECT_EQ(next[0].Count("text \"Heavy\" 40 30 240 40"), 1);
}

// Quit from Options opened over a paused mission: the mission is saved and
// the next launch opens at its briefing.
TEST(Resume, QuitFromOptionsOverAPausedMissionComesBackToItsBriefing)
{
    e2e::Playthrough game;
    game.StartAfterLaunchOne();
    const std::vector<Report> reports =
        game.Launch("frames 1\n" + e2e::TapAndSettle(160, 125) + e2e::TapAndSettle(160, 245) +
                    e2e::TapAndSettle(160, 247) + e2e::TapAndSettle(290, 30) + e2e::TapAndSettle(160, 245) + "quit\n");
    // The first frame is not reported, so the five taps give reports 0 to 4: play menu, briefing,
    // Playing, Pause and Options.
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_EQ(reports[3].Value("stack"), "Pause,Playing") << reports[3].line;
    EXPECT_EQ(e2e::ScreenOf(reports[4]), "OptionsState") << reports[4].line;
    EXPECT_EQ(reports[4].Value("stack"), "OptionsState,Pause,Playing") << reports[4].line;
    ASSERT_TRUE(game.HasDocFile("save.dat"));
    EXPECT_EQ(test::ReadFile(game.DocFile("save.dat")).rfind("22 serialization::archive ", 0), 0u);

    const std::vector<Report> next = game.Launch("frames 1\nseconds 0.5\nstate\n");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(e2e::ScreenOf(next[0]), "ReadyToStart") << next[0].line;
    // The mission was left unfinished, so it is the same one that comes back, at its briefing and
    // not in the middle of play.
    EXPECT_EQ(next[0].Value("mission"), "3");
    EXPECT_EQ(next[0].Count("text \"Bombers\" 40 30 240 40"), 1);
}

// A date ends in "\n"; its text window is the one part of a report that
// may differ between two runs.
std::vector<std::string> DatesMasked(std::vector<std::string> windows)
{
    // The break at the end is matched as a backslash and an n, as a window line shows it. The day
    // may be padded with a space, as in "Jan  1".
    const std::regex date(R"(\w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4}\\n)");
    for (std::string& window : windows)
        window = std::regex_replace(window, date, "DATE");
    return windows;
}

// The same launch in two processes gives the same reports and the same
// frames: nothing the game shows depends on the wall clock or on memory.
TEST(Determinism, TheResumedMissionThreePlaysTheSameTwice)
{
    std::vector<std::vector<Report>> runs;
    std::vector<std::vector<std::string>> shots;
    for (int run = 0; run < 2; ++run) {
        e2e::Playthrough game;
        // Each run has its own folder holding the same options file, so neither run can see what
        // the other wrote.
        game.StartAfterLaunchOne();
        const auto shot = [&](int point) { return "screenshot " + game.WorkFile("shot" + std::to_string(point) + ".png") + "\n"; };
        // Mission 3's briefing, the bombers' first pass, mission 4's briefing.
        runs.push_back(game.Launch("frames 1\n" + e2e::TapAndSettle(160, 125) + e2e::TapAndSettle(160, 245) + shot(0) +
                                   "tap 160 247\nframes 1\ntouch begin 160 240\n" + e2e::WaitReporting(3) + shot(1) +
                                   e2e::WaitReporting(27) + "touch end 160 240\n" + shot(2) + "quit\n"));
        shots.emplace_back();
        // Read while this run's game still exists, since the pictures lie in its temporary folder.
        for (int point = 0; point < 3; ++point)
            shots.back().push_back(test::ReadFile(game.WorkFile("shot" + std::to_string(point) + ".png")));
    }
    // Two taps report the play menu and the briefing, then the waits add 3 and 27. The screenshots
    // add no reports.
    ASSERT_EQ(runs[0].size(), 32u);
    // With equal lengths the loop below can index both runs by the first one's size.
    ASSERT_EQ(runs[1].size(), runs[0].size());
    EXPECT_EQ(runs[0][1].Value("mission"), "3") << runs[0][1].line;
    // Makes sure the runs compared went through a whole won mission, not two identical stalls on
    // an earlier screen.
    EXPECT_EQ(e2e::ScreenOf(runs[0].back()), "ReadyToStart") << runs[0].back().line;
    EXPECT_EQ(runs[0].back().Value("mission"), "4") << runs[0].back().line;
    for (size_t i = 0; i < runs[0].size(); ++i) {
        // State lines must match exactly; only the windows have their dates masked.
        EXPECT_EQ(runs[1][i].line, runs[0][i].line) << "report " << i;
        EXPECT_EQ(DatesMasked(runs[1][i].windows), DatesMasked(runs[0][i].windows)) << "report " << i;
    }
    for (int point = 0; point < 3; ++point) {
        // Two empty pictures would compare equal, so that case is ruled out first.
        EXPECT_FALSE(shots[0][point].empty()) << "shot " << point;
        EXPECT_TRUE(shots[1][point] == shots[0][point]) << "shot " << point << " differs";
    }
}
