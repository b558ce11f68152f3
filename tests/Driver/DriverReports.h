#pragma once
// The driver's "state" reports read back from its output: each state line
// with the window lines that follow it.
//   for (const Report& report : Reports(result.out)) ...
//   report.Has("timescale=1.000"); report.Count("button \"START\" 40 210 240 74 enabled=1");
#include <string>
#include <vector>

namespace test {

struct Report
{
    std::string line;
    std::vector<std::string> windows;

    bool Has(const std::string& piece) const { return line.find(piece) != std::string::npos; }
    int Count(const std::string& window) const;
    // The value of " key=" on the state line, or "" when absent.
    std::string Value(const std::string& key) const;
};

std::vector<Report> Reports(const std::string& out);

}  // namespace test
