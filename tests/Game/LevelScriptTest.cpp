/*
 * Feeds short scripts as text to the level script parser and checks the levels, events and
 * warnings that come out. A level line opens a level, and the lines after it become that level's
 * events, held in order of time. The tests separate input that is dropped from input that is
 * repaired with a default, and count the warnings for each. The number readers are also called
 * directly, because their handling of odd text decides what the event fields hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "Game/LevelScript.h"

namespace {
LevelScript Parse(const std::string& text)
{
    std::istringstream in(text);
    return ParseLevelScript(in);
}

// Copies the events out in the container's order, which is by time and not by line, so tests can
// index them.
std::vector<CLevelEvent> Events(const CLevel& level)
{
    std::vector<CLevelEvent> events;
    for (const auto& [time, event] : level.m_levelEvents)
        events.push_back(event);
    return events;
}
}  // namespace

TEST(LevelScript, LevelLineHasFourFields)
{
    LevelScript script = Parse("Level:Title:Brief text:clouds.png:music.wav\n");
    ASSERT_EQ(script.levels.size(), 1u);
    const CLevel& level = *script.levels[0];
    EXPECT_EQ(level.m_title, "Title");
    EXPECT_EQ(level.m_subtitle, "Brief text");
    EXPECT_EQ(level.m_skyTexture, "clouds.png");
    EXPECT_EQ(level.m_musicFile, "music.wav");
    EXPECT_TRUE(level.m_levelEvents.empty());
    EXPECT_TRUE(script.warnings.empty());
}

TEST(LevelScript, ParserTable)
{
    // eventsInLast counts the events of the last level alone; warnings counts those of the whole
    // script.
    struct Row
    {
        const char* name;
        const char* script;
        size_t levels;
        size_t eventsInLast;
        size_t warnings;
    };
    // An empty line after a level is an event with default fields, while the newline that ends the
    // last line adds none. Lines before the first level vanish without a warning, so the last row
    // expects zeros throughout. An unknown type costs the event and gives a warning, whereas an
    // unknown key such as Colour is passed over silently and the event stays.
    const Row rows[] = {
        {"four fields", "Level:a:b:sky.png:none\nTime:1|Type:SpawnMirv\n", 1, 1, 0},
        {"empty line is an ICBM at 0", "Level:a:b:sky.png:none\n\n", 1, 1, 0},
        {"line before any level dropped", "Time:3|Type:SpawnBomber\nLevel:a:b:sky.png:none\n", 1, 0, 0},
        {"level line with event keys adds no event", "Level:a:b:sky.png:none|Time:4|Type:Win\n", 1, 0, 0},
        {"two level tokens, two levels", "Level:a:b:sky.png:none|Level:c:d:sky.png:none\n", 2, 0, 0},
        {"unknown type dropped", "Level:a:b:sky.png:none\nType:SpawnDragon\n", 1, 0, 1},
        {"CRLF with Type last dropped", "Level:a:b:sky.png:none\r\nTime:1|Type:SpawnICBM\r\n", 1, 0, 3},
        {"nan time dropped", "Level:a:b:sky.png:none\nTime:nan\n", 1, 0, 1},
        {"inf delay dropped", "Level:a:b:sky.png:none\nDelay:inf|Repeats:2\n", 1, 0, 1},
        {"unknown and duplicate keys", "Level:a:b:sky.png:none\nColour:red|Time:1|Time:2\n", 1, 1, 0},
        {"fewer than three separators", "Level:only title\n", 1, 0, 1},
        {"escaping sky", "Level:a:b:../../etc/passwd:none\n", 1, 0, 1},
        {"absolute music", "Level:a:b:sky.png:/tmp/x.wav\n", 1, 0, 1},
        {"no level at all", "Time:1\n\n", 0, 0, 0},
    };
    for (const Row& row : rows) {
        LevelScript script = Parse(row.script);
        ASSERT_EQ(script.levels.size(), row.levels) << row.name;
        // back() on an empty vector is undefined, and one row expects no levels.
        if (row.levels > 0) {
            EXPECT_EQ(script.levels.back()->m_levelEvents.size(), row.eventsInLast) << row.name;
        }
        EXPECT_EQ(script.warnings.size(), row.warnings) << row.name;
    }
}

TEST(LevelScript, EventFields)
{
    // The lines are deliberately out of time order, and the second has a time that is no number.
    // It is kept at time 0 and so comes first.
    LevelScript script = Parse(
        "Level:a:b:sky.png:none\n"
        "Time:12.5|Type:SpawnBomber|Repeats:3|Delay:10\n"
        "Time:abc|Type:AnnounceString|Text:Two^lines|Delay:4\n"
        "Time:3\n");
    ASSERT_EQ(script.levels.size(), 1u);
    std::vector<CLevelEvent> events = Events(*script.levels[0]);
    ASSERT_EQ(events.size(), 3u);
    // Ordered by time: "abc" reads as 0, then 3, then 12.5.
    EXPECT_EQ(events[0].m_type, kAnnounceString);
    EXPECT_EQ(events[0].m_time, 0.0f);
    // In an event's text a caret stands for a line break.
    EXPECT_EQ(events[0].m_text, "Two\nlines");
    EXPECT_EQ(events[0].m_delay, 4.0f);
    // This line gives just a time, so the type is the default.
    EXPECT_EQ(events[1].m_type, kSpawnICBM);
    EXPECT_EQ(events[1].m_time, 3.0f);
    EXPECT_EQ(events[2].m_type, kSpawnBomber);
    EXPECT_EQ(events[2].m_time, 12.5f);
    EXPECT_EQ(events[2].m_repeats, 3);
    EXPECT_EQ(events[2].m_delay, 10.0f);
}

// The value is split at its first three colons and the fourth field takes the rest, which keeps
// track:with:colons.wav whole. Carets stay as they are here, unlike in an event's Text.
TEST(LevelScript, LevelValueKeepsCaretAndExtraColons)
{
    LevelScript script = Parse("Level:Mission^One:Brief^text:sky.png:track:with:colons.wav\n");
    ASSERT_EQ(script.levels.size(), 1u);
    EXPECT_EQ(script.levels[0]->m_title, "Mission^One");
    EXPECT_EQ(script.levels[0]->m_subtitle, "Brief^text");
    EXPECT_EQ(script.levels[0]->m_musicFile, "track:with:colons.wav");
}

// Both the sky and the music are missing, yet there is one warning: it is counted for the line and
// not for each field.
TEST(LevelScript, MissingLevelFieldsGetDefaults)
{
    LevelScript script = Parse("Level:Title:Brief\n");
    ASSERT_EQ(script.levels.size(), 1u);
    EXPECT_EQ(script.levels[0]->m_title, "Title");
    EXPECT_EQ(script.levels[0]->m_subtitle, "Brief");
    EXPECT_EQ(script.levels[0]->m_skyTexture, "sky.png");
    EXPECT_EQ(script.levels[0]->m_musicFile, "none");
    EXPECT_EQ(script.warnings.size(), 1u);
}

TEST(LevelScript, EscapingNamesAreReplaced)
{
    LevelScript script = Parse("Level:a:b:..:sub/dir.wav\n");
    ASSERT_EQ(script.levels.size(), 1u);
    EXPECT_EQ(script.levels[0]->m_skyTexture, "sky.png");
    EXPECT_EQ(script.levels[0]->m_musicFile, "none");
}

// A negative delay is repaired with a warning and the event stays, with its three repeats. An
// infinite delay, in the table above, costs the whole event.
TEST(LevelScript, NegativeDelayClampsToZero)
{
    LevelScript script = Parse("Level:a:b:sky.png:none\nDelay:-2|Repeats:3\n");
    std::vector<CLevelEvent> events = Events(*script.levels[0]);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_delay, 0.0f);
    EXPECT_EQ(events[0].m_repeats, 3);
    EXPECT_EQ(script.warnings.size(), 1u);
}

TEST(LevelScript, LongLinesAreReadWhole)
{
    std::string text(600, 'x');
    LevelScript script = Parse("Level:a:b:sky.png:none\nTime:7|Text:" + text + "\n");
    std::vector<CLevelEvent> events = Events(*script.levels[0]);
    ASSERT_EQ(events.size(), 1u);  // one event, no phantom from the tail
    EXPECT_EQ(events[0].m_time, 7.0f);
    EXPECT_EQ(events[0].m_text, text);

    // Ten characters over the limit, so the line is dropped. Had it been read as a line with an
    // unknown key, it would have left a second event with default fields.
    std::string huge(kMaxLevelScriptLine + 10, 'y');
    LevelScript dropped = Parse("Level:a:b:sky.png:none\n" + huge + "\nTime:1\n");
    EXPECT_EQ(dropped.levels[0]->m_levelEvents.size(), 1u);
    ASSERT_EQ(dropped.warnings.size(), 1u);
    EXPECT_EQ(dropped.warnings[0].line, 2);
}

TEST(LevelScript, NumbersReadLikeTheCLibrary)
{
    struct FloatRow { const char* text; float value; };
    // Leading spaces, a sign, an exponent and hex are accepted, and reading stops at the first
    // character that doesn't fit: +2.5x gives 2.5. The expected values are exact in binary, so
    // plain equality holds.
    const FloatRow floats[] = {{"12.5", 12.5f}, {"  3", 3.0f}, {"+2.5x", 2.5f}, {"-1e1", -10.0f},
                               {"abc", 0.0f},   {"", 0.0f},    {"0x10", 16.0f}, {".5", 0.5f}};
    for (const FloatRow& row : floats)
        EXPECT_EQ(ParseScriptFloat(row.text), row.value) << row.text;
    // NaN is unequal even to itself, hence isnan. The reader lets NaN and infinity through; it is
    // ParseLevelScript that drops events holding them, as the table shows. 1e999 is too large for
    // a float and becomes infinity.
    EXPECT_TRUE(std::isnan(ParseScriptFloat("nan")));
    EXPECT_TRUE(std::isinf(ParseScriptFloat("inf")));
    EXPECT_TRUE(std::isinf(ParseScriptFloat("1e999")));

    struct IntRow { const char* text; int value; };
    // Reading stops at the decimal point, so 2.9 gives 2 and is not rounded. Values beyond the
    // range of int are held at its ends instead of wrapping.
    const IntRow ints[] = {{"3", 3},       {" -4", -4},           {"12abc", 12},          {"x", 0},
                           {"2.9", 2},     {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"+7", 7}};
    for (const IntRow& row : ints)
        EXPECT_EQ(ParseScriptInt(row.text), row.value) << row.text;
}

TEST(LevelScript, EventTypeNames)
{
    EXPECT_EQ(CLevel::GetEventTypeString(kSpawnJetBoss), "SpawnJetBoss");
    // Numbers outside the known types, negative ones included, must give Error and not index past
    // the names.
    EXPECT_EQ(CLevel::GetEventTypeString(static_cast<kLevelEvent>(10)), "Error");
    EXPECT_EQ(CLevel::GetEventTypeString(static_cast<kLevelEvent>(-1)), "Error");
    EXPECT_EQ(CLevel::GetEventType("HealPlayer"), kHealPlayer);
}
