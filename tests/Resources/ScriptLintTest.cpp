// The shipped mission script, read by the game's own reader: plain lines,
// every mission ends, every event kind appears, the skies and music ship, and
// the texts fit the HUD windows that show them in the HUD font.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Level.h"
#include "Game/LevelScript.h"
#include "GraphicsEngine/BMFont.h"
#include "GraphicsEngine/FontManager.h"
#include "support/FakeTexture.h"
#include "support/TestSupport.h"

namespace {

// Checks the mission script first as raw bytes, then as the levels the reader makes of it. Tests
// of the second kind call Parse for a fresh copy and walk each level's pairs of time and event, so
// no parsed state passes between tests. The last test measures texts through HudFont, which has an
// order of use: the constructor finds the font's table row, Load initialises the font, and only
// then can Width and Wrap measure.
const std::string kScript = std::string(FLAK_RESOURCE_DIR) + "/levels0.txt";

std::string ResourcePath(const std::string& name) { return std::string(FLAK_RESOURCE_DIR) + "/" + name; }

bool EndsWith(const std::string& s, const std::string& tail)
{
    // The size test guards the subtraction, which would wrap around for a string shorter than the
    // tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

LevelScript Parse()
{
    std::ifstream in(kScript, std::ios::binary);
    return ParseLevelScript(in);
}

TEST(ScriptLintTest, IsPlainAsciiLinesTheReaderTakesWhole)
{
    const std::string text = test::ReadFile(kScript);
    ASSERT_FALSE(text.empty()) << kScript << " is missing";
    EXPECT_EQ(text.back(), '\n') << "no line break after the last line";
    // The range leaves out tabs and carriage returns, so a script saved with CRLF line ends fails
    // here.
    for (char c : text)
        ASSERT_TRUE(c == '\n' || (c >= 32 && c <= 126)) << "byte " << int(static_cast<unsigned char>(c));
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        EXPECT_FALSE(line.empty()) << "line " << number << " is empty (it would add an ICBM at 0 s)";
        EXPECT_LE(line.size(), 511u) << "line " << number << " is split by the game's line buffer";
    }
    // The copy in the resource folder must match the one in the source tree byte for byte.
    EXPECT_EQ(test::ReadFile(kScript), test::ReadFile(std::string(FLAK_SOURCE_DIR) + "/resources/levels0.txt"));
}

TEST(ScriptLintTest, ReadsWithoutWarningsIntoAPlayableSet)
{
    LevelScript script = Parse();
    // Each reader warning becomes its own failure, so one run shows them all.
    for (const LevelScriptWarning& w : script.warnings)
        ADD_FAILURE() << "line " << w.line << ": " << w.message;
    // Fewer than three would leave no mission to loop over past the end.
    EXPECT_GE(script.levels.size(), 3u);
    EXPECT_LE(script.levels.size(), 12u);
}

TEST(ScriptLintTest, EveryMissionEnds)
{
    LevelScript script = Parse();
    // Without this, a script that gave no levels would pass, since the loop below would check
    // nothing.
    ASSERT_FALSE(script.levels.empty());
    for (size_t i = 0; i < script.levels.size(); ++i) {
        const CLevel& level = *script.levels[i];
        float last = 0.0f;
        bool boss = false;
        std::vector<float> wins;
        for (const auto& [time, e] : level.m_levelEvents) {
            if (e.m_type == kWin) {
                wins.push_back(e.m_time);
                EXPECT_EQ(e.m_repeats, 0) << level.m_title << ": Win never repeats";
                // A Win is kept out of last, or it would have to come a second after itself.
                continue;
            }
            // An event at 10 s with 3 repeats 5 s apart last fires at 25 s, so a Win counts as
            // timely from 26 s on.
            last = std::max(last, e.m_time + static_cast<float>(e.m_repeats) * e.m_delay);
            boss = boss || e.m_type == kSpawnBoss || e.m_type == kSpawnJetBoss;
        }
        // One late enough Win is enough, and earlier ones do not fail the test. A boss event of
        // either kind stands in for it.
        const bool timely = std::any_of(wins.begin(), wins.end(), [&](float w) { return w >= last + 1.0f; });
        EXPECT_TRUE(timely || boss) << "mission " << i + 1 << " \"" << level.m_title
                                    << "\" has neither a Win after its last event nor a boss";
    }
}

TEST(ScriptLintTest, UsesEveryEventKind)
{
    LevelScript script = Parse();
    // Kinds are pooled over all missions, so a single mission need not use each one.
    std::set<int> used;
    for (const auto& level : script.levels)
        for (const auto& entry : level->m_levelEvents)
            used.insert(entry.second.m_type);
    // The loop relies on kSpawnICBM being the first kind and kWin the last, with no gaps between.
    // A kind added outside that range would go unchecked.
    for (int kind = kSpawnICBM; kind <= kWin; ++kind)
        EXPECT_TRUE(used.count(kind)) << CLevel::GetEventTypeString(static_cast<kLevelEvent>(kind)) << " is never used";
}

TEST(ScriptLintTest, EventsAreWellFormed)
{
    LevelScript script = Parse();
    ASSERT_FALSE(script.levels.empty());
    for (const auto& level : script.levels) {
        // The reader splits on these; in a text they would shift the fields.
        for (const std::string* field : {&level->m_title, &level->m_subtitle})
            EXPECT_EQ(field->find_first_of(":|"), std::string::npos) << *field;
        for (const auto& [time, e] : level->m_levelEvents) {
            EXPECT_GE(time, 0.0f) << level->m_title;
            EXPECT_GE(e.m_repeats, 0) << level->m_title << " at " << time;
            // A repeat with no delay would fire in every frame.
            if (e.m_repeats > 0) {
                EXPECT_GT(e.m_delay, 0.0f) << level->m_title << " at " << time;
            }
            // For an announcement the delay is how long the text shows, so it must be positive
            // even without repeats. Other kinds must carry no text.
            if (e.m_type == kAnnounceString) {
                EXPECT_GT(e.m_delay, 0.0f) << level->m_title << " shows a text for no time at " << time;
                EXPECT_EQ(e.m_text.find_first_of(":|"), std::string::npos) << e.m_text;
            } else {
                EXPECT_TRUE(e.m_text.empty()) << level->m_title << " at " << time;
            }
        }
    }
}

TEST(ScriptLintTest, SkiesAndMusicShip)
{
    LevelScript script = Parse();
    ASSERT_FALSE(script.levels.empty());
    for (const auto& level : script.levels) {
        EXPECT_TRUE(EndsWith(level->m_skyTexture, ".png")) << level->m_skyTexture;
        EXPECT_TRUE(std::filesystem::is_regular_file(ResourcePath(level->m_skyTexture))) << level->m_skyTexture;
        // The word "none" marks a mission without music, so there is no file to look for.
        if (level->m_musicFile != "none") {
            EXPECT_TRUE(EndsWith(level->m_musicFile, ".wav")) << level->m_musicFile;
            EXPECT_TRUE(std::filesystem::is_regular_file(ResourcePath(level->m_musicFile))) << level->m_musicFile;
        }
    }
}

// The HUD face as the text windows use it, scaled from its nominal size.
class HudFont
{
public:
    // With no HUD row, m_file stays empty and m_nominal stays 0. Load then returns false, so
    // callers must stop there, before Width divides by that size.
    HudFont()
    {
        for (const FontEntry& entry : g_fontEntries)
            if (entry.m_name == "HUD") {
                m_file = entry.m_fontFile;
                m_nominal = entry.m_size;
            }
    }

    bool Load()
    {
        if (m_file.empty() || !std::filesystem::is_regular_file(ResourcePath(m_file)))
            return false;
        // The capture must be in place before Init so that the font's messages can be shown when
        // loading fails.
        test::LogCapture log;
        const bool ok = m_font.Init(ResourcePath(m_file).c_str(), "", nullptr) == 0;
        m_log = log.Text();
        return ok;
    }

    const std::string& File() const { return m_file; }
    const std::string& Log() const { return m_log; }

    float Width(const std::string& text, int size)
    {
        // With a nominal size of 48, for example, a text at 24 is measured at scale 0.5. The scale
        // goes back to 1 afterwards, so no measurement leaves its size on the font.
        m_font.m_scale = static_cast<float>(size) / static_cast<float>(m_nominal);
        const float width = m_font.GetTextWidth(text.c_str(), static_cast<int>(text.size()));
        m_font.m_scale = 1.0f;
        return width;
    }

    // The lines the text window breaks the text into: words go on a line
    // while they fit, a line feed always breaks.
    std::vector<std::string> Wrap(const std::string& text, float width, int size)
    {
        std::vector<std::string> lines;
        std::istringstream paragraphs(text);
        std::string paragraph;
        // An empty paragraph still adds an empty line, which counts towards the window's height.
        // An empty text gives no lines at all.
        while (std::getline(paragraphs, paragraph)) {
            std::istringstream words(paragraph);
            std::string word, line;
            while (words >> word) {
                const std::string longer = line.empty() ? word : line + " " + word;
                // If "AA BB" fits and "AA BB CC" does not, the result is "AA BB" and "CC". A word
                // wider than the window still gets a line to itself, without an empty one before
                // it, so callers must check the width of each returned line too.
                if (!line.empty() && Width(longer, size) > width) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = longer;
                }
            }
            lines.push_back(line);
        }
        return lines;
    }

private:
    // Members are destroyed in reverse order, so the factory guard and the fake textures, declared
    // ahead of m_font, are there before the font and outlive it.
    test::FactoryGuard m_factory;
    test::FakeTextures m_pages;
    BMFont m_font;
    std::string m_file;
    int m_nominal = 0;
    std::string m_log;
};

TEST(ScriptLintTest, TextsFitTheirHudWindows)
{
    HudFont hud;
    ASSERT_FALSE(hud.File().empty()) << "no HUD row in the font table";
    // A missing font file skips the test, while a missing table row, checked above, fails it.
    if (!std::filesystem::is_regular_file(ResourcePath(hud.File()))) {
        GTEST_SKIP() << "the HUD font " << hud.File() << " is not in the resource folder";
    }
    ASSERT_TRUE(hud.Load()) << hud.Log();
    // A font that measured everything as zero would pass each width limit below, so one letter
    // must have a width first.
    ASSERT_GT(hud.Width("W", 32), 0.0f);

    LevelScript script = Parse();
    ASSERT_FALSE(script.levels.empty());
    for (const auto& level : script.levels) {
        // Briefing title: one line in a 240-wide window at 36.
        EXPECT_EQ(level->m_title.find_first_of("^\n"), std::string::npos) << level->m_title;
        EXPECT_LE(hud.Width(level->m_title, 36), 240.0f) << level->m_title;
        // Briefing text: at most five lines of 240 at 24.
        EXPECT_EQ(level->m_subtitle.find('^'), std::string::npos) << level->m_subtitle;
        // The subtitle is wrapped as the window would do it, so its length is limited by lines,
        // not by characters.
        std::vector<std::string> lines = hud.Wrap(level->m_subtitle, 240.0f, 24);
        EXPECT_LE(lines.size(), 5u) << level->m_subtitle;
        for (const std::string& line : lines)
            EXPECT_LE(hud.Width(line, 24), 240.0f) << line;
        // Typed messages: up to three given lines, each within 260 at 36.
        for (const auto& [time, e] : level->m_levelEvents) {
            if (e.m_type != kAnnounceString)
                continue;
            EXPECT_FALSE(e.m_text.empty()) << level->m_title << " at " << time;
            std::vector<std::string> given;
            std::istringstream text(e.m_text);
            // These messages are split at line feeds only, not wrapped, so each line as written in
            // the script has to fit by itself.
            for (std::string line; std::getline(text, line);)
                given.push_back(line);
            EXPECT_LE(given.size(), 3u) << e.m_text;
            for (const std::string& line : given)
                EXPECT_LE(hud.Width(line, 36), 260.0f) << line;
        }
    }
}

}  // namespace
