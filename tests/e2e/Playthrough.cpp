#include "e2e/Playthrough.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Driver/Process.h"

namespace e2e {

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

size_t Eventually(const std::vector<Report>& reports, size_t from, const std::function<bool(const Report&)>& match)
{
    for (size_t i = from; i < reports.size(); ++i)
        if (match(reports[i]))
            return i;
    return reports.size();
}

Playthrough::Playthrough() : m_driver(test::BuiltExecutable("flakwatch-driver")) {}

std::vector<Report> Playthrough::Launch(const std::string& script)
{
    if (m_driver.empty())
        return {};
    const std::string name = "launch" + std::to_string(++m_launches) + ".txt";
    EXPECT_TRUE(test::WriteFile(m_dir.File(name), "seed 1\ntilt 0 0 -1\n" + script));
    // Mesa's drivers keep allocations to the end of the process.
    const test::ProcessResult result =
        test::RunProcess({m_driver, "--data", FLAK_E2E_DATA_DIR, m_dir.File(name)},
                         {{"XDG_DATA_HOME", m_dir.File("data")}, {"ASAN_OPTIONS", "detect_leaks=0"}}, m_dir.Path(),
                         "", 240);
    EXPECT_TRUE(result.exited && result.status == 0) << name << " ended badly:\n" << result.err;
    return test::Reports(result.out);
}

std::string Playthrough::DocFile(const std::string& name) const { return m_dir.File("data/flakwatch/" + name); }

bool Playthrough::HasDocFile(const std::string& name) const { return std::filesystem::exists(DocFile(name)); }

void Playthrough::CopyDocumentsFrom(const Playthrough& other)
{
    std::filesystem::remove_all(m_dir.File("data"));
    std::filesystem::copy(other.m_dir.File("data"), m_dir.File("data"), std::filesystem::copy_options::recursive);
}

}  // namespace e2e
