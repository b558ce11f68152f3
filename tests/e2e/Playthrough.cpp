/*
 * Builds driver scripts as text, runs the driver on them and picks values out of the reports it
 * prints. Each "state" line in a script yields one report, so the script builders and the index
 * constants in the header must change together. A Playthrough keeps one temporary folder for all
 * its launches, which is how a later launch finds the player files an earlier one left.
 */
#include "e2e/Playthrough.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Driver/Process.h"
#include "Utility/FlexFile.h"

namespace e2e {

// For "state Playing score=0" the word starts at 6 and the next space is at 13, so 7 characters
// are taken. Without a second space the rest of the line is returned; without any space, the whole
// line.
std::string ScreenOf(const Report& report)
{
    const size_t start = report.line.find(' ') + 1;
    return report.line.substr(start, report.line.find(' ', start) - start);
}

std::string WaitReporting(int seconds)
{
    std::string script;
    for (int i = 0; i < seconds; ++i)
        script += "seconds 1\nstate\n";
    return script;
}

std::string TapAndSettle(int x, int y)
{
    return "tap " + std::to_string(x) + " " + std::to_string(y) + "\nseconds 0.5\nstate\n";
}

// A miss returns an index past the end, so callers must check it against a bound before they use
// it. The same check also catches a match that came too late.
size_t Eventually(const std::vector<Report>& reports, size_t from, const std::function<bool(const Report&)>& match)
{
    for (size_t i = from; i < reports.size(); ++i)
        if (match(reports[i]))
            return i;
    return reports.size();
}

bool Shows(const Report& report, const std::string& piece)
{
    for (const std::string& window : report.windows)
        if (window.find(piece) != std::string::npos)
            return true;
    return false;
}

// The checks do not stop the caller, and a failure prints the report's line. The button boxes
// explain the scripts' taps: 40 100 240 50 has its centre at 160 125.
void ExpectTitle(const Report& report)
{
    static const char* const kButtons[] = {
        "button \"Play\" 40 100 240 50 enabled=1", "button \"Instructions\" 40 180 240 50 enabled=1",
        "button \"Options\" 40 260 240 50 enabled=1", "button \"High Scores\" 40 340 240 50 enabled=1"};
    EXPECT_EQ(ScreenOf(report), "TitleScreen") << report.line;
    EXPECT_EQ(report.Value("stack"), "TitleScreen") << report.line;
    EXPECT_EQ(report.Value("mission"), "1") << report.line;
    EXPECT_EQ(report.Count("text \"Flakwatch!\" 0 30 320 160"), 1);
    for (const char* button : kButtons)
        EXPECT_EQ(report.Count(button), 1) << button;
}

// A key stored with an empty value reads the same as a missing one.
std::string FlexValue(const std::string& path, const std::string& key)
{
    CFlexFile file;
    std::string value;
    if (file.Load(path))
        file.GetValue(key, value);
    return value;
}

// The START taps at 160 247 ask for no report, which keeps the offsets right: 3 reports up to the
// briefing, then 20, 30 and 3, 56 in all.
std::string LaunchOneScript()
{
    return "frames 1\nstate\n" + TapAndSettle(160, 125) + TapAndSettle(160, 145) + "tap 160 247\n" +
           WaitReporting(20) + "tap 160 247\n" + WaitReporting(30) + TapAndSettle(160, 247) + TapAndSettle(290, 30) +
           TapAndSettle(160, 345) + "quit\n";
}

// Compared byte for byte with the file the game writes, so the number's nine decimals matter.
std::string LaunchOneOptions()
{
    CFlexFile options;
    options.SetValue("DifficultyUnlocked", "1");
    options.SetValue("SoundEnabled", true);
    options.SetValue("TiltSensitivity", "0.500000000");
    options.SetValue("VibrationEnabled", true);
    return options.Serialize();
}

// The touch goes down before the first of the 30 reports and is lifted after the last, so the gun
// is held up throughout.
std::string ThroughTheBombersScript()
{
    return "frames 1\nstate\n" + TapAndSettle(160, 125) + TapAndSettle(160, 245) +
           "tap 160 247\nframes 1\ntouch begin 160 240\n" + WaitReporting(30) + "touch end 160 240\n";
}

Playthrough::Playthrough() : m_driver(test::BuiltExecutable("flakwatch-driver")) {}

std::vector<Report> Playthrough::Launch(const std::string& script, int limitSeconds)
{
    // Without a driver there are no reports; callers that check the count stop there.
    if (m_driver.empty())
        return {};
    const std::string name = "launch" + std::to_string(++m_launches) + ".txt";
    // The fixed seed and tilt come before the script, so each launch starts from the same input.
    EXPECT_TRUE(test::WriteFile(m_dir.File(name), "seed 1\ntilt 0 0 -1\n" + script));
    // Mesa's drivers keep allocations to the end of the process.
    const test::ProcessResult result =
        test::RunProcess({m_driver, "--data", FLAK_E2E_DATA_DIR, m_dir.File(name)},
                         {{"XDG_DATA_HOME", m_dir.File("data")}, {"ASAN_OPTIONS", "detect_leaks=0"}}, m_dir.Path(),
                         "", limitSeconds);
    // Does not stop here: the reports printed before a bad exit are still returned.
    EXPECT_TRUE(result.exited && result.status == 0) << name << " ended badly:\n" << result.err;
    return test::Reports(result.out);
}

// The launch points XDG_DATA_HOME at "data" in the same folder, so this path has to follow it. An
// empty name gives the documents folder itself.
std::string Playthrough::DocFile(const std::string& name) const { return m_dir.File("data/flakwatch/" + name); }

bool Playthrough::HasDocFile(const std::string& name) const { return std::filesystem::exists(DocFile(name)); }

std::vector<std::string> Playthrough::DocFiles() const
{
    std::vector<std::string> names;
    // With the error code passed in, a folder that does not exist gives an empty list instead of
    // an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(DocFile(""), error))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, and callers compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

void Playthrough::WriteDocFile(const std::string& name, const std::string& bytes)
{
    // Before the first launch the folder is not there yet; an existing one is left as it is.
    std::filesystem::create_directories(DocFile(""));
    EXPECT_TRUE(test::WriteFile(DocFile(name), bytes)) << name;
}

void Playthrough::StartAfterLaunchOne() { WriteDocFile("options.flx", LaunchOneOptions()); }

}  // namespace e2e
