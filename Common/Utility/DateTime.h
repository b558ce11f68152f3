#pragma once
#include <ctime>
#include <string>

namespace DateTime {
// "Thu Jan  1 00:00:00 1970\n": the C library's ctime layout for the local
// time, built from localtime_r with fixed English names so neither the locale
// nor an out-of-range year can break it. Empty when the time cannot be
// converted.
std::string CtimeText(time_t when);

using Clock = time_t (*)();
// The current time; tests may replace the clock (nullptr restores time()).
time_t Now();
Clock SetClock(Clock clock);
}  // namespace DateTime
