/*
 * Collects benchmark runs as the library reports them and turns them into a Markdown comparison of
 * two loaders. ReportRuns files each run under its loader and model, keeping samples, the median
 * aggregate, the triangle count or an error. Table then reads that store and builds the text, with
 * Cell writing either a time or the reason there is none. Table changes nothing, so it can be
 * called between reports and covers what has arrived by then.
 */
#include "MarkdownReporter.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace bench {

namespace {
constexpr double kFrameMs = 1000.0 / 60.0;

std::string Format(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Takes a copy, so sorting leaves the caller's samples in their order. With an even count it picks
// the lower middle value: four samples give index 1. An empty vector would wrap the index, so
// callers check for samples first.
double MedianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) / 2];
}

// A message on one table line.
std::string Escaped(std::string text)
{
    for (char& c : text)
        if (c == '|' || c == '\n' || c == '\r')
            c = c == '|' ? '/' : ' ';
    return text;
}
}  // namespace

MarkdownReporter::MarkdownReporter(OutputOptions options, std::string ours, std::string other)
    : benchmark::ConsoleReporter(options), m_ours(std::move(ours)), m_other(std::move(other))
{
}

void MarkdownReporter::ReportRuns(const std::vector<Run>& runs)
{
    benchmark::ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        const std::string& name = run.run_name.function_name;
        const size_t slash = name.find('/');
        // Names without a slash still reach the console through the base class above, but get no
        // row.
        if (slash == std::string::npos)
            continue;
        const std::string loader = name.substr(0, slash), model = name.substr(slash + 1);
        // Interleaved runs come in any order; the rows keep the registered one.
        auto [known, added] = m_models.emplace(model, run.family_index);
        if (!added)
            known->second = std::min(known->second, run.family_index);
        Result& result = m_results[loader][model];
        if (run.error_occurred) {
            result.error = run.error_message;
            continue;
        }
        // Times are in the benchmark's unit, milliseconds.
        if (run.run_type == Run::RT_Aggregate) {
            // Aggregates other than the median are dropped here; they must not fall through into
            // samples, which hold single repetitions.
            if (run.aggregate_name == "median")
                result.median = run.GetAdjustedRealTime();
            continue;
        }
        result.samples.push_back(run.GetAdjustedRealTime());
        auto triangles = run.counters.find("triangles");
        if (triangles != run.counters.end())
            result.triangles = triangles->second.value;
    }
}

std::string MarkdownReporter::Cell(const Result* result) const
{
    if (!result)
        return "not run";
    if (!result->error.empty())
        return "**" + Escaped(result->error) + "**";
    if (result->samples.empty())
        return "no time";
    // A negative median means no aggregate came, so the median is worked out from the samples.
    return Format("%.3f", result->median >= 0.0 ? result->median : MedianOf(result->samples));
}

std::string MarkdownReporter::Table() const
{
    auto find = [this](const std::string& loader, const std::string& model) -> const Result* {
        auto byLoader = m_results.find(loader);
        if (byLoader == m_results.end())
            return nullptr;
        auto byModel = byLoader->second.find(model);
        return byModel == byLoader->second.end() ? nullptr : &byModel->second;
    };
    // Refuses the same results as Cell; -1 marks a missing time, so the share and ratio cells stay
    // blank.
    auto ms = [](const Result* r) {
        if (!r || !r->error.empty() || r->samples.empty())
            return -1.0;
        return r->median >= 0.0 ? r->median : MedianOf(r->samples);
    };
    const bool compared = m_results.count(m_other) != 0;

    std::string table = "| model | triangles | " + m_ours + " ms | of 16.67 ms |";
    table += compared ? " " + m_other + " ms | " + m_other + " / " + m_ours + " |\n|---|---|---|---|---|---|\n"
                      : "\n|---|---|---|---|\n";
    std::vector<std::pair<int64_t, std::string>> rows;
    for (const auto& [model, order] : m_models)
        rows.emplace_back(order, model);
    std::sort(rows.begin(), rows.end());
    for (const auto& [order, model] : rows) {
        const Result* ours = find(m_ours, model);
        const Result* other = find(m_other, model);
        const double oursMs = ms(ours), otherMs = ms(other);
        const double oursTriangles = ours && ours->error.empty() ? ours->triangles : 0.0;
        const double otherTriangles = other && other->error.empty() ? other->triangles : 0.0;
        std::string triangles = Format("%.0f", oursTriangles > 0.0 ? oursTriangles : otherTriangles);
        // Both counts are shown when they differ, as in "1200 (NAME: 1180)"; otherwise one number
        // stands for both loaders.
        if (oursTriangles > 0.0 && otherTriangles > 0.0 && oursTriangles != otherTriangles)
            triangles += " (" + m_other + ": " + Format("%.0f", otherTriangles) + ")";
        table += "| " + model + " | " + triangles + " | " + Cell(ours) + " | " +
                 (oursMs >= 0.0 ? Format("%.3f", oursMs / kFrameMs) : std::string()) + " |";
        // With 5 ms against our 2 ms the ratio is 2.50. Requiring our time to be above zero keeps
        // a zero out of the divisor.
        if (compared)
            table += " " + Cell(other) + " | " +
                     (oursMs > 0.0 && otherMs >= 0.0 ? Format("%.2f", otherMs / oursMs) : std::string()) + " |";
        table += "\n";
    }
    return table;
}

}  // namespace bench
