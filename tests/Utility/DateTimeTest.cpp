/*
 * Checks the text that DateTime::CtimeText makes of a time_t, and that the engine's date string
 * follows a replaceable clock. The expected strings are in UTC, so each test first builds a
 * UtcZone that lasts for its scope. The last test also swaps the clock with SetClock and puts the
 * old one back before it checks the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "GameEngine/GameEngine.h"
#include "Utility/DateTime.h"

namespace {
// Runs the test body with TZ=UTC and puts the zone back after.
class UtcZone
{
public:
    UtcZone()
    {
        if (const char* tz = std::getenv("TZ"))
            m_saved = tz;
        setenv("TZ", "UTC", 1);
        // The C library picks up a changed TZ for certain only after tzset.
        tzset();
    }
    ~UtcZone()
    {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty means TZ was not set, which the destructor restores with unsetenv. It is a copy
    // because setenv may invalidate getenv's pointer.
    std::optional<std::string> m_saved;
};

time_t g_fixedTime = 0;
time_t FixedClock() { return g_fixedTime; }
}  // namespace

TEST(DateTime, CtimeLayoutTable)
{
    UtcZone utc;
    struct Row { time_t when; const char* text; };
    const Row rows[] = {{0, "Thu Jan  1 00:00:00 1970\n"},
                        {1000000000, "Sun Sep  9 01:46:40 2001\n"},
                        {1790000000, "Mon Sep 21 14:13:20 2026\n"}};
    for (const Row& row : rows)
        EXPECT_EQ(DateTime::CtimeText(row.when), row.text) << row.when;
}

TEST(DateTime, YearsBeyondFourDigitsStillFormat)
{
    UtcZone utc;
    // ctime gives up past year 9999; the text simply grows.
    std::string text = DateTime::CtimeText(static_cast<time_t>(253402300800LL));  // 10000-01-01
    EXPECT_EQ(text, "Sat Jan  1 00:00:00 10000\n");
}

TEST(DateTime, EngineUsesTheInjectedClock)
{
    UtcZone utc;
    g_fixedTime = 1000000000;
    DateTime::Clock previous = DateTime::SetClock(&FixedClock);
    CGameEngine engine;
    std::string text = engine.GetDateTimeString();
    DateTime::SetClock(previous);
    EXPECT_EQ(text, "Sun Sep  9 01:46:40 2001\n");
    // 24 characters of date plus the newline.
    EXPECT_EQ(text.size(), 25u);
}
