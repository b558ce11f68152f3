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

class Playthrough
{
public:
    Playthrough();

    // One launch: "seed 1" and the rest tilt first, then the script's lines.
    // Fails the test when the driver does not exit 0.
    std::vector<Report> Launch(const std::string& script);

    // A file beside the scripts, for screenshots.
    std::string WorkFile(const std::string& name) const { return m_dir.File(name); }
    // A player file of the documents folder.
    std::string DocFile(const std::string& name) const;
    bool HasDocFile(const std::string& name) const;
    // Continues from a copy of another playthrough's documents folder.
    void CopyDocumentsFrom(const Playthrough& other);

private:
    test::TempDir m_dir;
    std::string m_driver;
    int m_launches = 0;
};

}  // namespace e2e
