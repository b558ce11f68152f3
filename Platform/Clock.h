#pragma once
#include <cstdint>

namespace Platform {
// Monotonic seconds. The game runs on the system clock; the driver and the
// tests move a manual one.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

// Seconds of SDL's performance counter.
class SystemClock : public Clock
{
public:
    SystemClock();
    double Now() const override;

private:
    double m_frequency;
};

// Time that passes only when told to; starts at 0.
class ManualClock : public Clock
{
public:
    double Now() const override { return m_now; }
    void Set(double seconds) { m_now = seconds; }
    void Advance(double seconds) { m_now += seconds; }

private:
    double m_now = 0.0;
};
}  // namespace Platform
