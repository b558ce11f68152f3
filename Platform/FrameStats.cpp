#include "Platform/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Platform {
namespace {
// The smallest sample with at least fraction of all samples at or below it.
double NearestRank(const std::vector<double>& sorted, double fraction)
{
    const size_t rank = static_cast<size_t>(std::ceil(fraction * double(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}
}  // namespace

FrameStats SummariseFrames(std::vector<double> millis)
{
    FrameStats stats;
    if (millis.empty())
        return stats;
    std::sort(millis.begin(), millis.end());
    stats.count = millis.size();
    stats.median = NearestRank(millis, 0.5);
    stats.p95 = NearestRank(millis, 0.95);
    stats.p99 = NearestRank(millis, 0.99);
    stats.max = millis.back();
    stats.mean = std::accumulate(millis.begin(), millis.end(), 0.0) / double(millis.size());
    return stats;
}

}  // namespace Platform
