/*
 * Checks a message that types its text into a child text window, byte by byte, with a typewriter
 * sound, and takes itself out of its parent when its time is up. The helper Type runs one message
 * under a root window with scripted random draws and a recording sound manager, and returns the
 * text after each update with the counts of plays and stops. Most timing tests read that record.
 * Others drive the windows themselves to look at the setup, at sounds that end early and at the
 * pause drawn for a byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Game/TypedMessage.h"
#include "GraphicsEngine/TextWindow.h"
#include "GraphicsEngine/Window.h"
#include "support/RecordingSound.h"
#include "support/ScriptedRandom.h"
#include "support/TestSupport.h"

namespace {

struct Typing
{
    std::vector<std::string> shown;  // the text after each update
    int removedAt = 0;               // 1-based update that took it out, 0 if none
    int plays = 0;
    int stops = 0;
};

Typing Type(const std::string& text, float duration, float dt, int updates, bool soundOn = true)
{
    test::FactoryGuard factory;
    std::vector<std::string> log;
    test::RecordingSounds sounds(log);
    // Keeps each playback alive, so a second play would mean that the message started the sound
    // again while it was still running.
    sounds.Sustain();
    sounds.Manager().m_enabled = soundOn;
    // Draws of zero give the shortest pause for every byte, which makes the reveal times
    // predictable.
    test::ScriptedRandom random(std::vector<int>(64, 0));

    auto root = std::make_shared<CWindow>();
    auto message = std::make_shared<CTypedMessage>();
    root->AddWindow(message);
    message->Init(text, CRectangle(30, 320, 260, 120), duration);
    // Held here so that the text can still be read after the message has left the root.
    const std::shared_ptr<CTextWindow> window = message->m_textWindow;

    Typing run;
    for (int i = 1; i <= updates; ++i) {
        root->Update(dt);
        run.shown.push_back(window->m_text);
        // Only the first update that finds the message gone is noted; later ones leave the number
        // alone.
        if (!run.removedAt && std::find(root->m_children.begin(), root->m_children.end(), message) ==
                                  root->m_children.end())
            run.removedAt = i;
    }
    run.plays = static_cast<int>(std::count(log.begin(), log.end(), "play TypewriterLong.wav"));
    run.stops = static_cast<int>(std::count(log.begin(), log.end(), "stop TypewriterLong.wav"));
    return run;
}

TEST(TypedMessage, TheTextWindowTakesTheBoundsColoursAndFont)
{
    test::FactoryGuard factory;
    auto root = std::make_shared<CWindow>();
    auto message = std::make_shared<CTypedMessage>();
    root->AddWindow(message);
    EXPECT_TRUE(message->Init("HELLO", CRectangle(30, 320, 260, 120), 3));
    const CTextWindow& text = *message->m_textWindow;
    EXPECT_EQ(text.GetParent(), message);
    EXPECT_EQ(text.m_bounds.m_x, 30);
    EXPECT_EQ(text.m_bounds.m_y, 320);
    EXPECT_EQ(text.m_bounds.m_width, 260);
    EXPECT_EQ(text.m_bounds.m_height, 120);
    EXPECT_EQ(message->m_bounds.m_width, 0) << "the message's own bounds stay empty";
    EXPECT_EQ(text.m_textColor, 0xC400C420u);
    EXPECT_EQ(text.m_bottomRightColor, 0x60000000u);
    EXPECT_EQ(text.m_topLeftColor >> 24, 0u) << "no top-left copy";
    EXPECT_EQ(text.m_embossOffset, 2);
    EXPECT_EQ(text.m_fontName, "HUD");
    EXPECT_EQ(text.m_fontSize, 36);
    EXPECT_EQ(text.m_alignment, CBitmappedFont::kAlignLeft);
    EXPECT_EQ(text.m_text, "");
}

TEST(TypedMessage, RevealsOneByteAtATimeAndLeavesAtItsTime)
{
    // Draw 0 gives the shortest pause, 0.05 s: at 1/64 s that is a byte
    // every fifth update (four updates count the pause down).
    const Typing run = Type("AB\nC", 2.0f, 1.0f / 64, 140);
    EXPECT_EQ(run.shown[0], "A");
    EXPECT_EQ(run.shown[3], "A");
    EXPECT_EQ(run.shown[4], "A");
    // The list counts from 0, so this is update 6: update 1 shows A, and updates 2 to 5 wear down
    // the pause.
    EXPECT_EQ(run.shown[5], "AB");
    EXPECT_EQ(run.shown[10], "AB\n") << "a line break is one byte";
    EXPECT_EQ(run.shown[15], "AB\nC");
    EXPECT_EQ(run.plays, 1) << "the sound starts once while it plays";
    EXPECT_EQ(run.removedAt, 128) << "2 s at 1/64 s";
    EXPECT_EQ(run.stops, 1);
}

TEST(TypedMessage, Table)
{
    struct Row
    {
        const char* name;
        std::string text;
        float duration;
        float dt;
        int updates;
        std::vector<int> newBytesAt;  // 1-based updates that revealed a byte
        int plays;
        int removedAt;
        std::string last;
    };
    // A duration of 0.45 s in steps of 0.1 s ends at update 5, the first to reach it. With no time
    // at all the message leaves in its first update before showing a byte. In the "too short" row
    // a fourth byte would be due at update 16, but 16/64 s is the whole 0.25 s, so removal comes
    // first and ABC stays. A step of 0.1 s outlasts the pause of 0.05 s, yet one update still goes
    // to counting it down, hence bytes at 1, 3 and 5.
    const Row rows[] = {
        {"empty text", "", 0.45f, 0.1f, 8, {}, 0, 5, ""},
        {"zero duration", "HI", 0.0f, 0.1f, 3, {}, 0, 1, ""},
        {"negative duration", "HI", -1.0f, 0.1f, 3, {}, 0, 1, ""},
        {"too short", "ABCDEFGH", 0.25f, 1.0f / 64, 30, {1, 6, 11}, 1, 16, "ABC"},
        {"steps longer than the pause", "ABC", 0.95f, 0.1f, 12, {1, 3, 5}, 1, 10, "ABC"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Typing run = Type(row.text, row.duration, row.dt, row.updates);
        std::vector<int> grew;
        size_t previous = 0;
        for (size_t i = 0; i < run.shown.size(); ++i) {
            // A longer text than before marks a reveal; adding 1 turns the index into the update
            // number.
            if (run.shown[i].size() > previous)
                grew.push_back(static_cast<int>(i) + 1);
            EXPECT_LE(run.shown[i].size(), previous + 1) << "one byte per update at most";
            previous = run.shown[i].size();
        }
        EXPECT_EQ(grew, row.newBytesAt);
        EXPECT_EQ(run.plays, row.plays);
        EXPECT_EQ(run.removedAt, row.removedAt);
        EXPECT_EQ(run.shown.back(), row.last);
        EXPECT_EQ(run.stops, row.plays) << "a live typewriter is stopped when the message goes";
    }
}

TEST(TypedMessage, WithSoundOffItTriesAgainAtEveryByteAndTypesOn)
{
    const Typing run = Type("ABC", 0.95f, 0.1f, 12, false);
    // By update 5 all three bytes are out, just as with sound, so typing does not wait for a
    // playback.
    EXPECT_EQ(run.shown[4], "ABC");
    EXPECT_EQ(run.plays, 0);
    EXPECT_EQ(run.removedAt, 10);
}

TEST(TypedMessage, ARemovedPlaybackIsStartedAgainForTheNextByte)
{
    test::FactoryGuard factory;
    std::vector<std::string> log;
    test::RecordingSounds sounds(log);  // not sustained: the manager drops each playback
    test::ScriptedRandom random(std::vector<int>(8, 0));
    auto root = std::make_shared<CWindow>();
    auto message = std::make_shared<CTypedMessage>();
    root->AddWindow(message);
    message->Init("ABC", CRectangle(30, 320, 260, 120), 5);
    for (int i = 0; i < 12; ++i) {
        root->Update(0.1f);
        // Updating the manager after each window update lets it drop the playback before the next
        // byte, so each of the three bytes has to start a new one.
        sounds.Manager().Update(0.1f);
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), "play TypewriterLong.wav"), 3);
}

TEST(TypedMessage, ThePauseIsFivePacesFromTheDraw)
{
    const int draws[] = {0, 1, 2, 3, 4, 9};
    // Draws 4 and 9 give the same pause, 4/148 + 0.05 or about 0.077 s, so the range of draws
    // folds into five pauses.
    const float pauses[] = {0.05f, 1 / 148.0f + 0.05f, 2 / 148.0f + 0.05f, 3 / 148.0f + 0.05f, 4 / 148.0f + 0.05f,
                            4 / 148.0f + 0.05f};
    for (size_t i = 0; i < std::size(draws); ++i) {
        test::FactoryGuard factory;
        std::vector<std::string> log;
        test::RecordingSounds sounds(log);
        test::ScriptedRandom random({draws[i]});
        auto root = std::make_shared<CWindow>();
        auto message = std::make_shared<CTypedMessage>();
        root->AddWindow(message);
        message->Init("AB", CRectangle(30, 320, 260, 120), 5);
        // One short update shows the first byte and draws its pause. The full pause is still there
        // afterwards, so the update that reveals a byte does not also count down.
        root->Update(0.01f);
        EXPECT_FLOAT_EQ(message->m_charDelay, pauses[i]) << draws[i];
        EXPECT_EQ(random.Calls(), 1);
    }
}

}  // namespace
