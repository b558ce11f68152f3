#pragma once
// Plays the real game through the driver, launch after launch, on one
// documents folder and the fixture missions, and reads its state reports.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Driver/DriverReports.h"
#include "support/TestSupport.h"

namespace e2e {

using test::Report;

// The first word after "state": the screen on top.
std::string ScreenOf(const Report& report);

// "state" after every second of `seconds`, so checks can look for "eventually".
std::string WaitReporting(int seconds);
// A tap at a button's centre and the half second its fade takes.
std::string TapAndSettle(int x, int y);

// The first report at or after `from` that matches; reports.size() when none.
size_t Eventually(const std::vector<Report>& reports, size_t from, const std::function<bool(const Report&)>& match);

// Whether any window line of the report holds `piece`.
bool Shows(const Report& report, const std::string& piece);
// The title screen of a new game: its text, its four buttons, mission 1.
void ExpectTitle(const Report& report);
// A value of a key-value player file; "" when the file or the key is missing.
std::string FlexValue(const std::string& path, const std::string& key);

// Launch 1 on a fresh folder: into training, win the first drill, lose the
// second, then START it once more and quit from the pause menu.
// Reports: title, play menu, briefing, 20 once a second, 30 once a second,
// then Playing, Pause and the title after each tap.
constexpr size_t kWinFrom = 3, kLossFrom = kWinFrom + 20, kQuitFrom = kLossFrom + 30;
std::string LaunchOneScript();
// The options file launch 1 leaves, alone in its folder: Normal unlocked,
// every option at its default.
std::string LaunchOneOptions();

// From the title with Normal unlocked: Play, Normal, START mission 3 and hold
// the gun up the axis the bombers cross for 30 s. Reports: title, play
// menu, mission 3's briefing, then 30 once a second.
constexpr size_t kBombersFrom = 3;
std::string ThroughTheBombersScript();

class Playthrough
{
public:
    Playthrough();

    // One launch: "seed 1" and the rest tilt first, then the script's lines.
    // Fails the test when the driver does not exit 0 within `limitSeconds`.
    std::vector<Report> Launch(const std::string& script, int limitSeconds = 240);

    // A file beside the scripts, for screenshots.
    std::string WorkFile(const std::string& name) const { return m_dir.File(name); }
    // A player file of the documents folder.
    std::string DocFile(const std::string& name) const;
    bool HasDocFile(const std::string& name) const;
    // The names in the documents folder, sorted.
    std::vector<std::string> DocFiles() const;
    void WriteDocFile(const std::string& name, const std::string& bytes);
    // Continues from the folder launch 1 leaves, which its own test pins
    // byte for byte: each later launch need not play it again.
    void StartAfterLaunchOne();

private:
    test::TempDir m_dir;
    std::string m_driver;
    int m_launches = 0;
};

}  // namespace e2e
