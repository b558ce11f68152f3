/*
 * Checks the driver script parser and the bounded file reader that supplies its text. Parsing
 * turns text into a list of commands, each with its kind, arguments and source line, or fails with
 * a line number and a message. Reading is separate and reports its errors as a plain string. The
 * tests therefore give the parser strings directly and use files only for the size limit and
 * unreadable paths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Platform/DriverScript.h"
#include "support/TestSupport.h"

using Kind = Platform::DriverCommand::Kind;

namespace {
// Uses EXPECT because a gtest ASSERT can only return from a void function. After a failure the
// script is still returned, so callers that index into it check its size first where that matters.
Platform::DriverScript MustParse(const std::string& text)
{
    Platform::DriverScript script;
    Platform::ScriptError error;
    EXPECT_TRUE(Platform::ParseDriverScript(text, script, error)) << error.line << ": " << error.message;
    return script;
}
}  // namespace

TEST(DriverScript, EveryCommand)
{
    // Fifteen lines give thirteen commands, as the comment and the blank line give none. Leading
    // blanks, a tab, a trailing comment and a carriage return before the line break are mixed in
    // and must not change the result.
    const Platform::DriverScript script = MustParse(
        "# a comment\n"
        "\n"
        "frames 2\n"
        "  seconds 1.5   # trailing comment\r\n"
        "touch begin 10 20.5\n"
        "touch move -1 1e3\n"
        "touch end 0 0\n"
        "tap 160 240\n"
        "tilt 0.1 -0.2 -0.9\n"
        "resign\n"
        "activate\n"
        "seed 4294967295\n"
        "screenshot out/a.png\n"
        "state\n"
        "\tquit\n");
    ASSERT_EQ(script.commands.size(), 13u);
    const auto& c = script.commands;
    EXPECT_EQ(c[0].kind, Kind::Frames);
    EXPECT_EQ(c[0].count, 2u);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].kind, Kind::Seconds);
    EXPECT_EQ(c[1].seconds, 1.5);
    EXPECT_EQ(c[2].kind, Kind::Touch);
    // begin, move and end are stored as 0, 1 and 3; no word in this script gives 2.
    EXPECT_EQ(c[2].phase, 0);
    EXPECT_EQ(c[2].x, 10.0);
    EXPECT_EQ(c[2].y, 20.5);
    EXPECT_EQ(c[3].phase, 1);
    EXPECT_EQ(c[3].x, -1.0);
    // Coordinates may be negative or use an exponent: 1e3 is read as 1000.
    EXPECT_EQ(c[3].y, 1000.0);
    EXPECT_EQ(c[4].phase, 3);
    EXPECT_EQ(c[5].kind, Kind::Tap);
    EXPECT_EQ(c[5].x, 160.0);
    EXPECT_EQ(c[6].kind, Kind::Tilt);
    EXPECT_EQ(c[6].z, -0.9);
    EXPECT_EQ(c[7].kind, Kind::Resign);
    EXPECT_EQ(c[8].kind, Kind::Activate);
    EXPECT_EQ(c[9].kind, Kind::Seed);
    // The largest 32-bit unsigned value, which must come through unchanged.
    EXPECT_EQ(c[9].count, 4294967295u);
    EXPECT_EQ(c[10].kind, Kind::Screenshot);
    EXPECT_EQ(c[10].file, "out/a.png");
    EXPECT_EQ(c[11].kind, Kind::State);
    EXPECT_EQ(c[12].kind, Kind::Quit);
    EXPECT_EQ(c[12].line, 15);
}

TEST(DriverScript, EmptyScriptsAreFine)
{
    EXPECT_TRUE(MustParse("").commands.empty());
    EXPECT_TRUE(MustParse("\n\n# nothing\n   \n").commands.empty());
    EXPECT_EQ(MustParse("frames 0").commands.size(), 1u) << "no final line break";
    EXPECT_EQ(MustParse("seconds 0\n").commands[0].seconds, 0.0);
}

TEST(DriverScript, ErrorsNameTheLine)
{
    struct Row
    {
        const char* text;
        int line;
        const char* message;
    } rows[] = {
        {"frames 1\nfly 2\n", 2, "unknown command \"fly\""},
        {"FRAMES 1\n", 1, "unknown command \"FRAMES\""},
        {"frames\n", 1, "frames takes 1 argument, got 0"},
        {"frames 1 2\n", 1, "frames takes 1 argument, got 2"},
        {"state now\n", 1, "state takes 0 arguments, got 1"},
        {"touch begin 1\n", 1, "touch takes 3 arguments, got 2"},
        {"frames x\n", 1, "frames: \"x\" is not a whole number from 0 to 4294967295"},
        {"frames -1\n", 1, "frames: \"-1\" is not a whole number from 0 to 4294967295"},
        {"frames 1.5\n", 1, "frames: \"1.5\" is not a whole number from 0 to 4294967295"},
        {"frames +1\n", 1, "frames: \"+1\" is not a whole number from 0 to 4294967295"},
        {"frames 4294967296\n", 1, "frames: \"4294967296\" is not a whole number from 0 to 4294967295"},
        {"seed -3\n", 1, "seed: \"-3\" is not a whole number from 0 to 4294967295"},
        {"seconds nan\n", 1, "seconds: \"nan\" is not a finite number of 0 or more"},
        {"seconds inf\n", 1, "seconds: \"inf\" is not a finite number of 0 or more"},
        {"seconds -0.5\n", 1, "seconds: \"-0.5\" is not a finite number of 0 or more"},
        {"seconds 1s\n", 1, "seconds: \"1s\" is not a finite number of 0 or more"},
        {"touch press 1 2\n", 1, "touch: \"press\" is not begin, move or end"},
        {"touch begin 1 y\n", 1, "touch: \"y\" is not a finite number"},
        {"tap nan 2\n", 1, "tap: \"nan\" is not a finite number"},
        {"tilt 0 0 1e999\n", 1, "tilt: \"1e999\" is not a finite number"},
        {"# ok\n\nquit\nframes 1 # ok\nscreenshot\n", 5, "screenshot takes 1 argument, got 0"},
    };
    for (const Row& row : rows) {
        // New for each row, so a message left by the row before cannot satisfy the checks.
        Platform::DriverScript script;
        Platform::ScriptError error;
        EXPECT_FALSE(Platform::ParseDriverScript(row.text, script, error)) << row.text;
        EXPECT_EQ(error.line, row.line) << row.text;
        EXPECT_EQ(error.message, row.message) << row.text;
    }
}

TEST(DriverScript, NulBytesAreRefused)
{
    Platform::DriverScript script;
    Platform::ScriptError error;
    // The length is given because a string built from a plain literal would stop at the NUL. The
    // first line has 9 bytes with its break, the second 7 including the NUL, 16 in all.
    EXPECT_FALSE(Platform::ParseDriverScript(std::string("frames 1\nsta\0te\n", 16), script, error));
    EXPECT_EQ(error.line, 2);
}

TEST(DriverScript, ReadingIsBounded)
{
    test::TempDir dir;
    std::string text;
    std::string error;
    ASSERT_TRUE(test::WriteFile(dir.File("ok.txt"), "frames 1\n"));
    EXPECT_TRUE(Platform::ReadDriverScript(dir.File("ok.txt"), text, error)) << error;
    EXPECT_EQ(text, "frames 1\n");

    // One byte over the limit is refused and the exact limit, further down, is accepted, which
    // fixes the boundary from both sides. Line breaks alone would parse as an empty script, so
    // size is the only thing wrong here.
    ASSERT_TRUE(test::WriteFile(dir.File("big.txt"), std::string(Platform::kMaxScriptBytes + 1, '\n')));
    EXPECT_FALSE(Platform::ReadDriverScript(dir.File("big.txt"), text, error));
    EXPECT_NE(error.find("longer than"), std::string::npos) << error;

    ASSERT_TRUE(test::WriteFile(dir.File("full.txt"), std::string(Platform::kMaxScriptBytes, '\n')));
    EXPECT_TRUE(Platform::ReadDriverScript(dir.File("full.txt"), text, error)) << "exactly the limit";

    EXPECT_FALSE(Platform::ReadDriverScript(dir.File("missing.txt"), text, error));
    EXPECT_FALSE(error.empty());
    // A folder is a path that exists but is not a readable file, a different case from the missing
    // file above.
    EXPECT_FALSE(Platform::ReadDriverScript(dir.Path(), text, error)) << "a folder";
}
