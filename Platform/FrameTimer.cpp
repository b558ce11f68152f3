/*
 * Computes deadlines from a tick count instead of adding intervals up, so rounding errors do not
 * accumulate.
 */
#include "Platform/FrameTimer.h"

#include <cmath>

#include "Platform/Clock.h"

namespace Platform {
void FrameTimer::Start()
{
    m_running = true;
    m_start = m_clock.Now();
    m_tick = 1.0;
    m_lastTime = m_start;
}

void FrameTimer::SetInterval(double seconds)
{
    // Written as a negation so that NaN is refused too.
    if (!(seconds > 0.0) || !std::isfinite(seconds))
        return;
    m_interval = seconds;
    if (m_running) {
        Stop();
        Start();
    }
}

bool FrameTimer::IsDue() const { return m_running && m_clock.Now() >= Deadline() - kTolerance; }

void FrameTimer::Advance()
{
    const double now = m_clock.Now();
    m_tick += 1.0;
    if (Deadline() > now + kTolerance)
        return;
    // Missed ticks are skipped: jump to the first grid point after now.
    m_tick = std::floor((now - m_start) / m_interval) + 1.0;
    // With start 0 and interval 0.5, a tick handled at 1.6 gives floor(3.2) + 1 = 4, a deadline of
    // 2.0. The loop only steps on when now lies within the tolerance of that point.
    while (Deadline() <= now + kTolerance)
        m_tick += 1.0;
}

float FrameTimer::TakeStep(float timeScale)
{
    const double now = m_clock.Now();
    const float step = static_cast<float>(now - m_lastTime) * timeScale;
    m_lastTime = now;
    return step;
}
}  // namespace Platform
