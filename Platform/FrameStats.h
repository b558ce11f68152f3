#pragma once
#include <cstddef>
#include <vector>

namespace Platform {

// Frame times in milliseconds summarised by nearest rank.
struct FrameStats
{
    size_t count = 0;
    double median = 0, p95 = 0, p99 = 0, max = 0, mean = 0;
};

// All zero for no samples.
FrameStats SummariseFrames(std::vector<double> millis);

}  // namespace Platform
