#pragma once

namespace Platform {
// One accelerometer reading in g; lying flat, face up, it reads (0, 0, -1).
struct Acceleration
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
}  // namespace Platform
