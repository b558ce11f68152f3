#pragma once
#include <functional>

#include "Platform/Acceleration.h"

namespace Platform {
class Clock;

// Readings on a schedule of clock time, delivered by the loop in its pump
// before a frame (never from another thread). A pump delivers at most
// kMaxPerPump readings; after a longer stall the schedule skips ahead.
class Accelerometer
{
public:
    using Delegate = std::function<void(const Acceleration&)>;
    using Source = std::function<Acceleration()>;

    Accelerometer(const Clock& clock, Source source);

    // Seconds between readings; ignored unless positive. Restarts the
    // schedule of a running accelerometer.
    void setUpdateInterval(double seconds);
    double updateInterval() const { return m_interval; }
    // Readings start one interval from now; an empty delegate stops them.
    void setDelegate(Delegate delegate);

    // Delivers the readings due by now, oldest first; returns how many.
    int DeliverDue();
    bool IsRunning() const { return static_cast<bool>(m_delegate); }
    double NextDue() const { return m_start + m_index * m_interval; }

    static constexpr int kMaxPerPump = 40;
    static constexpr double kTolerance = 1e-9;

private:
    void Restart();

    const Clock& m_clock;
    Source m_source;
    Delegate m_delegate;
    double m_interval = 0.025;
    double m_start = 0.0;
    double m_index = 1.0;
};
}  // namespace Platform
