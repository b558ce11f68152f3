/*
 * Formats a time as ctime-style text and supplies the current time through a replaceable clock.
 */
#include "Utility/DateTime.h"

#include <cstdio>

namespace DateTime {
namespace {
const char kDays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

time_t SystemClock() { return time(nullptr); }
Clock g_clock = &SystemClock;
}  // namespace

std::string CtimeText(time_t when)
{
    struct tm local;
    if (!localtime_r(&when, &local))
        return {};
    // Both fields index the name tables below, so a value outside them gives empty text.
    if (local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 || local.tm_mon > 11)
        return {};
    char text[64];
    // Widened before adding 1900, because the sum can overflow an int for a very distant year.
    long long year = static_cast<long long>(local.tm_year) + 1900;
    int written = std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %lld\n", kDays[local.tm_wday],
                                kMonths[local.tm_mon], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, year);
    // snprintf returns the length it needed, so 64 or more means the text was cut.
    if (written < 0 || written >= static_cast<int>(sizeof text))
        return {};
    return text;
}

time_t Now() { return g_clock(); }

Clock SetClock(Clock clock)
{
    Clock previous = g_clock;
    g_clock = clock ? clock : &SystemClock;
    // Returned so that the caller can put the earlier clock back.
    return previous;
}
}  // namespace DateTime
