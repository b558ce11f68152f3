/*
 * Converts SDL's performance counter to seconds, using the counter's ticks per second read once at
 * construction.
 */
#include "Platform/Clock.h"

#include <SDL.h>

namespace Platform {
SystemClock::SystemClock() : m_frequency(static_cast<double>(SDL_GetPerformanceFrequency())) {}

double SystemClock::Now() const { return static_cast<double>(SDL_GetPerformanceCounter()) / m_frequency; }
}  // namespace Platform
