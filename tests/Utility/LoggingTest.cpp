/*
 * Checks the console logger by running it with its global filter and log file swapped for the
 * length of a test. ConsoleLog formats a line, sends the same text to standard output and to the
 * log file, and returns the length written, or -1 when the filter drops it. LogCapture reads back
 * what reached the file, while Logging::Capture holds a thread's lines until Replay writes them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Utility/Logging.h"
#include "support/TestSupport.h"

TEST(ConsoleLog, FilterTable)
{
    struct Row
    {
        uint8_t filter;
        uint8_t level;
        bool printed;
    } rows[] = {
        {0, 0, true}, {0, 1, true}, {0, 3, true}, {2, 1, false},
        {2, 2, true}, {2, 3, true}, {3, 0, false}, {255, 254, false},
    };
    for (const Row& row : rows) {
        // Set anew for each row and put back when the iteration ends, which the last check relies
        // on. A level prints when it is at least the filter: 2 against 2 prints, 1 against 2 does
        // not.
        test::ScopedGlobal<uint8_t> filter(Logging::filter, row.filter);
        test::LogCapture capture;
        int result = Logging::ConsoleLog(row.level, "line %d\n", 7);
        std::string text = capture.Text();
        SCOPED_TRACE("filter " + std::to_string(row.filter) + " level " + std::to_string(row.level));
        if (row.printed) {
            EXPECT_EQ(result, 7);
            EXPECT_EQ(text, "line 7\n");
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(text, "");
        }
    }
    EXPECT_EQ(Logging::filter, 0);
}

TEST(ConsoleLog, WritesTheSameTextToStandardOutput)
{
    test::LogCapture capture;
    testing::internal::CaptureStdout();
    int result = Logging::ConsoleLog(3, "Could not load %s!\n", "x.flx");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Could not load x.flx!\n");
    EXPECT_EQ(capture.Text(), out);
    EXPECT_EQ(result, static_cast<int>(out.size()));
}

TEST(ConsoleLog, PercentFromAnArgumentIsPrintedAsIs)
{
    test::LogCapture capture;
    int result = Logging::ConsoleLog(1, "name %s\n", "%d%s%n");
    EXPECT_EQ(capture.Text(), "name %d%s%n\n");
    // 5 for "name ", 6 for the argument's own percent signs and letters, 1 for the line break.
    EXPECT_EQ(result, 12);
}

TEST(ConsoleLog, LongMessageIsCutAt511Characters)
{
    test::LogCapture capture;
    const std::string longText(2000, 'x');
    int result = Logging::ConsoleLog(1, "%s", longText.c_str());
    // The result counts what was kept, not the 2000 characters asked for.
    EXPECT_EQ(result, 511);
    EXPECT_EQ(capture.Text(), std::string(511, 'x'));
}

TEST(ConsoleLog, ExactlyFullBufferIsKept)
{
    test::LogCapture capture;
    const std::string text(511, 'y');
    EXPECT_EQ(Logging::ConsoleLog(1, "%s", text.c_str()), 511);
    EXPECT_EQ(capture.Text(), text);
}

TEST(LogCapture, RestoresThePreviousLogFile)
{
    FILE* before = Logging::fp;
    {
        test::LogCapture outer;
        FILE* outerFile = Logging::fp;
        EXPECT_NE(outerFile, before);
        {
            test::LogCapture inner;
            Logging::ConsoleLog(3, "inner\n");
            EXPECT_EQ(inner.Text(), "inner\n");
        }
        // The inner capture hands back the outer one's file, not the one from before both.
        EXPECT_EQ(Logging::fp, outerFile);
        EXPECT_EQ(outer.Text(), "");
    }
    EXPECT_EQ(Logging::fp, before);
}

TEST(ConsoleLog, CapturedLinesWaitForTheirReplay)
{
    test::ScopedGlobal<uint8_t> filter(Logging::filter, 2);
    test::LogCapture capture;
    std::vector<Logging::Line> lines;
    {
        // Holds lines only until the block closes, so "after" below is written at once and lands
        // ahead of the replayed lines.
        Logging::Capture keep(lines);
        EXPECT_EQ(Logging::ConsoleLog(3, "first %d\n", 1), 8);
        // Still takes a place in the list, as entry 1 of 3, but the replay prints nothing for it.
        Logging::ConsoleLog(1, "below the filter\n");
        // Another thread's lines are not this capture's.
        std::thread([] { Logging::ConsoleLog(3, "elsewhere\n"); }).join();
        Logging::ConsoleLog(2, "%s", std::string(600, 'x').c_str());
    }
    EXPECT_EQ(capture.Text(), "elsewhere\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].text.size(), 511u);

    Logging::ConsoleLog(3, "after\n");
    Logging::Replay(lines);
    EXPECT_EQ(capture.Text(), "elsewhere\nafter\nfirst 1\n" + std::string(511, 'x'));
}
