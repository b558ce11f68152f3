/*
 * Splits captured driver output into reports, so that tests can query one state line and its
 * window lines by exact text or by key.
 */
#include "Driver/DriverReports.h"

#include <sstream>

namespace test {

int Report::Count(const std::string& window) const
{
    int count = 0;
    for (const std::string& w : windows)
        count += w == window;
    return count;
}

std::string Report::Value(const std::string& key) const
{
    // The leading space keeps the key "scale" from matching inside "timescale=".
    const std::string marker = " " + key + "=";
    const size_t at = line.find(marker);
    if (at == std::string::npos)
        return "";
    const size_t start = at + marker.size();
    return line.substr(start, line.find(' ', start) - start);
}

std::vector<Report> Reports(const std::string& out)
{
    std::vector<Report> reports;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        // Other output may end without a line break before the report.
        const size_t state = line.find("state ");
        // An indented line with "state " further in is still a window line, so a window's text
        // cannot open a new report.
        if (state != std::string::npos && (state == 0 || line.compare(0, 2, "  ") != 0)) {
            reports.push_back({line.substr(state), {}});
        } else if (!reports.empty() && line.compare(0, 2, "  ") == 0) {
            reports.back().windows.push_back(line.substr(2));
        }
    }
    return reports;
}

}  // namespace test
