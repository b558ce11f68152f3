#pragma once
// The console table of Google Benchmark, and on request a Markdown table of
// the model loads: one row per model in the order registered, the median time of each loader, its
// share of a 60 Hz frame and the ratio of the other library's time to ours.
// Benchmarks are named "LOADER/MODEL"; a benchmark that stopped with an
// error shows its message instead of a time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace bench {

class MarkdownReporter : public benchmark::ConsoleReporter
{
public:
    // ours and other name the loaders, as in the benchmark names.
    MarkdownReporter(OutputOptions options, std::string ours, std::string other);

    void ReportRuns(const std::vector<Run>& runs) override;

    // The Markdown table of what was reported so far.
    std::string Table() const;

private:
    struct Result
    {
        std::vector<double> samples;  // ms per load, one per repetition
        double median = -1.0;         // the "median" aggregate, when repeated
        double triangles = 0.0;
        std::string error;
    };
    std::string Cell(const Result* result) const;

    std::string m_ours;
    std::string m_other;
    std::map<std::string, int64_t> m_models;  // -> the first registration of the model
    std::map<std::string, std::map<std::string, Result>> m_results;  // loader -> model -> result
};

}  // namespace bench
