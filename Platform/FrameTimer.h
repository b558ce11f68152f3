#pragma once

namespace Platform {
class Clock;

// The repeating frame timer on a grid of start + n x interval. A tick that
// comes late is not made up: the next deadline is the first grid point after
// now. GL-free; the loop that waits for the deadline lives elsewhere.
class FrameTimer
{
public:
    explicit FrameTimer(const Clock& clock) : m_clock(clock) {}

    // The grid starts now and the step is measured from now; the first
    // tick is due one interval later.
    void Start();
    void Stop() { m_running = false; }
    bool IsRunning() const { return m_running; }

    // A running timer restarts, so the new period (and the step) counts
    // from now. Values that are not positive are ignored.
    void SetInterval(double seconds);
    double Interval() const { return m_interval; }

    double Deadline() const { return m_start + m_tick * m_interval; }
    bool IsDue() const;
    // After a tick: the next grid point, or the first one after now.
    void Advance();

    // Seconds since the previous step (or the start), as float, times the
    // scale; the next step counts from now. No upper bound.
    float TakeStep(float timeScale);
    double LastTime() const { return m_lastTime; }

    // Comparisons of clock times allow this much rounding.
    static constexpr double kTolerance = 1e-9;

private:
    const Clock& m_clock;
    double m_interval = 1.0 / 60;
    bool m_running = false;
    double m_start = 0.0;
    double m_tick = 1.0;
    double m_lastTime = 0.0;
};
}  // namespace Platform
