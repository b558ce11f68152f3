/*
 * Hands out readings whose due times are computed as start + index x interval, so rounding does
 * not build up from one reading to the next. Changing the interval or the delegate restarts that
 * count.
 */
#include "Platform/Accelerometer.h"

#include <cmath>
#include <utility>

#include "Platform/Clock.h"

namespace Platform {
Accelerometer::Accelerometer(const Clock& clock, Source source) : m_clock(clock), m_source(std::move(source)) {}

void Accelerometer::setUpdateInterval(double seconds)
{
    // Written as a negation so that NaN is refused too.
    if (!(seconds > 0.0) || !std::isfinite(seconds))
        return;
    m_interval = seconds;
    Restart();
}

void Accelerometer::setDelegate(Delegate delegate)
{
    m_delegate = std::move(delegate);
    Restart();
}

void Accelerometer::Restart()
{
    m_start = m_clock.Now();
    m_index = 1.0;
}

int Accelerometer::DeliverDue()
{
    if (!m_delegate || !m_source)
        return 0;
    const double now = m_clock.Now();
    int delivered = 0;
    while (delivered < kMaxPerPump && NextDue() <= now + kTolerance) {
        // Advanced before the call, so a restart made by the delegate is not disturbed afterwards.
        m_index += 1.0;
        ++delivered;
        // A copy: the delegate may replace itself.
        Delegate delegate = m_delegate;
        delegate(m_source());
        if (!m_delegate)
            return delivered;
    }
    if (NextDue() <= now + kTolerance) {
        // A stall: the readings it missed are not made up.
        m_index = std::floor((now - m_start) / m_interval) + 1.0;
        // Rounding in the division can leave the index one short, still due now.
        while (NextDue() <= now + kTolerance)
            m_index += 1.0;
    }
    return delivered;
}
}  // namespace Platform
