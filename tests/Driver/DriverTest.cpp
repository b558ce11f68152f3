/*
 * Runs the built driver, and in one test the game itself, as child processes and judges them from
 * outside: by exit status, captured output and the files left behind. A test supplies a script,
 * the fixture stores it in a temporary folder and starts the driver with its data home in that
 * same folder, and the result brings status, stdout and stderr back. Status 0 stands for a
 * finished run, 1 for a run that failed, and 2 for a script or command line refused before launch.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <string>

#include "Driver/Process.h"
#include "IPhoneGraphicsEngine/PngDecoder.h"
#include "support/TestSupport.h"

namespace {

class DriverTest : public testing::Test
{
protected:
    // Runs the driver on the script text with a private documents folder.
    test::ProcessResult RunScript(const std::string& script, const test::Environment& extra = {})
    {
        // The ASSERT_ macros return without a value, so a helper that returns a result has to use
        // EXPECT_ and carry on after a failure.
        EXPECT_TRUE(test::WriteFile(dir.File("script.txt"), script));
        return RunDriver({dir.File("script.txt")}, extra);
    }

    test::ProcessResult RunDriver(const std::vector<std::string>& args, const test::Environment& extra = {},
                                  const std::string& stdinText = "")
    {
        std::vector<std::string> argv{driver};
        argv.insert(argv.end(), args.begin(), args.end());
        // Pointing the data home into the temporary folder keeps a test from reading or changing
        // the saved files of the user or of another test.
        test::Environment env{{"XDG_DATA_HOME", dir.File("data")}};
        env.insert(env.end(), extra.begin(), extra.end());
        return test::RunProcess(argv, env, dir.Path(), stdinText);
    }

    // GoogleTest builds a new fixture for each test, so no script, data or screenshot carries over
    // from one test to the next.
    test::TempDir dir;
    std::string driver = test::BuiltExecutable("flakwatch-driver");
};

bool Contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

}  // namespace

TEST_F(DriverTest, SmokeFramesStateScreenshotQuit)
{
    ASSERT_FALSE(driver.empty());
    const std::string png = dir.File("shot.png");
    const test::ProcessResult result = RunScript("frames 2\nstate\nscreenshot " + png + "\nquit\n");
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(Contains(result.out, "Initializing accel\n")) << result.out;
    EXPECT_TRUE(Contains(result.out, "\nstate ")) << result.out;
    EXPECT_TRUE(Contains(result.out, "DataPath: ")) << result.out;

    // An RGBA PNG of 8 bits per channel, 320 x 480.
    const std::string bytes = test::ReadFile(png);
    // The PNG signature takes 8 bytes, the header chunk's length and type 8 more, and width and
    // height 4 each. That puts the bit depth at offset 24 and the colour type at 25, so at least
    // 26 bytes must be there before they are read.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_EQ(static_cast<int>(bytes[24]), 8);
    EXPECT_EQ(static_cast<int>(bytes[25]), 6);
    auto image = DecodePngFile(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 320u);
    EXPECT_EQ(image->height, 480u);
    // Counts the pixels that are not opaque pure green. A frame of nothing but that colour would
    // give 0, so a single other pixel is enough to pass.
    size_t notGreen = 0;
    for (size_t i = 0; i < image->rgba.size(); i += 4)
        notGreen += !(image->rgba[i] == 0 && image->rgba[i + 1] == 255 && image->rgba[i + 2] == 0 &&
                      image->rgba[i + 3] == 255);
    EXPECT_GT(notGreen, 0u) << "the title screen draws";
}

// The first row has a valid "frames 1" ahead of its bad line, yet "DataPath:" must not appear. The
// script therefore has to be checked to its end before the game starts, not command by command
// while it runs.
TEST_F(DriverTest, ScriptErrorsStopBeforeLaunch)
{
    ASSERT_FALSE(driver.empty());
    struct Row
    {
        const char* script;
        const char* where;
    } rows[] = {
        {"frames 1\njump\n", ":2: unknown command"},
        {"frames\n", ":1: frames takes 1 argument, got 0"},
        {"# fine\nstate extra\n", ":2: state takes 0 arguments, got 1"},
        {"tilt 0 x 1\n", ":1: tilt: \"x\""},
        {"frames -1\n", ":1: frames: \"-1\""},
        {"seconds nan\n", ":1: seconds: \"nan\""},
        {"touch press 1 2\n", ":1: touch: \"press\""},
        {"push\n", ":1: push takes 1 argument, got 0"},
    };
    for (const Row& row : rows) {
        const test::ProcessResult result = RunScript(row.script);
        ASSERT_TRUE(result.exited) << row.script;
        EXPECT_EQ(result.status, 2) << row.script;
        EXPECT_TRUE(Contains(result.err, dir.File("script.txt") + row.where)) << row.script << result.err;
        EXPECT_FALSE(Contains(result.out, "DataPath:")) << row.script;
    }
}

TEST_F(DriverTest, BadInvocationsExitTwo)
{
    // In all three cases no script argument follows the folder: the option alone, the option with
    // a path that is not a folder, and the option with a real folder. Each must be refused with
    // status 2.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--data"},
                                                 std::vector<std::string>{"--data", dir.File("script.txt")},
                                                 std::vector<std::string>{"--data", dir.Path()}}) {
        const test::ProcessResult result = RunDriver(args);
        EXPECT_EQ(result.status, 2) << args.size();
        EXPECT_FALSE(Contains(result.out, "DataPath:"));
    }
    ASSERT_FALSE(driver.empty());
    const test::ProcessResult none = RunDriver({});
    EXPECT_EQ(none.status, 2);
    EXPECT_TRUE(Contains(none.err, "usage:")) << none.err;
    EXPECT_EQ(RunDriver({"a", "b"}).status, 2);
    const test::ProcessResult missing = RunDriver({dir.File("missing.txt")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(Contains(missing.err, dir.File("missing.txt") + ": ")) << missing.err;
    EXPECT_FALSE(Contains(missing.out, "DataPath:"));
}

TEST_F(DriverTest, TimedemoWritesTheFrameTable)
{
    // The table must show 5 frames under "all" and 0 under "Playing", because so short a script
    // never leaves the opening screens.
    ASSERT_TRUE(test::WriteFile(dir.File("script.txt"), "frames 5\nquit\n"));
    const std::string table = dir.File("times.md");
    const test::ProcessResult result = RunDriver({"--timedemo", table, dir.File("script.txt")});
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string text = test::ReadFile(table);
    for (const char* row : {"| CPU | ", "| GL_RENDERER | ", "| GL_VERSION | ", "| LP_NUM_THREADS | ",
                            "| compiler | ", "| build | ", "| first frame ms | ", "| launch to first frame ms | ",
                            "| peak RSS MiB | ", "| Playing | 0 | 0.000 |"})
        EXPECT_TRUE(Contains(text, row)) << row << "\n" << text;
    EXPECT_FALSE(Contains(text, "| GL_RENDERER | unknown")) << text;
    // Five frames were timed, each taking some time.
    const size_t all = text.find("| all | 5 | ");
    ASSERT_NE(all, std::string::npos) << text;
    EXPECT_NE(text.substr(all, 24), "| all | 5 | 0.000 |") << text;

    // A table that cannot be written fails the run; bad invocations exit 2.
    const test::ProcessResult unwritable =
        RunDriver({"--timedemo", dir.File("no/such/folder/t.md"), dir.File("script.txt")});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_TRUE(Contains(unwritable.err, "could not write the frame-time table")) << unwritable.err;
    EXPECT_EQ(RunDriver({"--timedemo", table}).status, 2);
    EXPECT_EQ(RunDriver({"--other", table, dir.File("script.txt")}).status, 2);
}

TEST_F(DriverTest, InputCommandsAndTheScriptFromStandardInput)
{
    ASSERT_FALSE(driver.empty());
    // The argument "-" makes the driver read its script from standard input. The second "touch
    // end" and the last "touch move" come when no touch is down, and must not fail the run.
    const test::ProcessResult result = RunDriver({"-"}, {},
                                                 "tap 160 240\n"
                                                 "touch begin 10 20\ntouch move 30 40\n"
                                                 "resign\nseconds 0.5\nactivate\n"
                                                 "touch end 30 40\ntouch end 1 1\ntouch move 1 1\n"
                                                 "tilt 0.5 0 -0.8\nseed 7\nframes 3\n");
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.status, 0) << "a script may end without quit";
    EXPECT_TRUE(Contains(result.out, "Touch: (160.00,240.00) 1 0 0\n")) << result.out;
    EXPECT_TRUE(Contains(result.out, "Touch: (10.00,20.00) 1 0 0\n")) << result.out;
}

TEST_F(DriverTest, SecondsAndFramesMoveTheClock)
{
    ASSERT_FALSE(driver.empty());
    // The timestamp of a touch is the clock's whole seconds: 150 frames of
    // 1/60 s, then 0.2 s frames while resigned.
    const test::ProcessResult result =
        RunScript("frames 150\ntouch begin 1 1\nresign\nseconds 1.0\nactivate\ntouch begin 2 2\n");
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(Contains(result.out, "Touch: (1.00,1.00) 1 2 0\n")) << result.out;
    EXPECT_TRUE(Contains(result.out, "Touch: (2.00,2.00) 1 3 0\n")) << result.out;
}

TEST_F(DriverTest, DataFolderReplacesTheResourceFolder)
{
    ASSERT_FALSE(driver.empty());
    // The new folder stays empty, so the font cannot be opened. The message with the full path
    // shows that the driver looked in this folder, and status 0 shows that a missing resource does
    // not end the run.
    const std::string data = dir.File("res");
    ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
    ASSERT_TRUE(test::WriteFile(dir.File("script.txt"), "frames 1\nstate\n"));
    const test::ProcessResult result = RunDriver({"--data", data, dir.File("script.txt")});
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(Contains(result.out, "DataPath: " + data + "\n")) << result.out;
    EXPECT_TRUE(Contains(result.out, "could not open " + data + "/Military54.fnt")) << result.out;
    EXPECT_TRUE(Contains(result.out, "state ")) << result.out;
}

TEST_F(DriverTest, PushOfAnUnknownScreenExitsOne)
{
    ASSERT_FALSE(driver.empty());
    // The name passes the script check and fails only when the command runs, hence status 1
    // instead of 2. The message still gives the script line, here 2.
    const test::ProcessResult result = RunScript("frames 1\npush NoSuchScreen\nframes 1\n");
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Contains(result.err, ":2: push: no screen is registered as \"NoSuchScreen\"")) << result.err;
}

TEST_F(DriverTest, ScreenshotThatCannotBeWrittenExitsOne)
{
    ASSERT_FALSE(driver.empty());
    const test::ProcessResult result = RunScript("frames 1\nscreenshot " + dir.File("none/shot.png") + "\nquit\n");
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Contains(result.err, ":2: could not write the screenshot")) << result.err;
}

TEST_F(DriverTest, NoGLGivesAMessageAndExitOne)
{
    ASSERT_FALSE(driver.empty());
    // SDL's dummy video driver offers no OpenGL, which stands in for a machine without it. The run
    // must end by itself with a message.
    const test::ProcessResult result = RunScript("frames 1\n", {{"SDL_VIDEODRIVER", "dummy"}});
    ASSERT_TRUE(result.exited) << "no crash: " << result.err;
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Contains(result.err, "OpenGL")) << result.err;
}

TEST_F(DriverTest, TerminationSignalActsAsQuit)
{
    ASSERT_FALSE(driver.empty());
    // A million seconds of frames far outlast the 5 s wait below, so a timely end with status 0
    // comes from the signal and not from the script running out.
    ASSERT_TRUE(test::WriteFile(dir.File("long.txt"), "seconds 1000000\n"));
    test::Process process({driver, dir.File("long.txt")}, {{"XDG_DATA_HOME", dir.File("data")}}, dir.Path());
    // The signal is sent only after the game has printed a startup line, so it arrives during the
    // run and not while the process is still being created.
    ASSERT_TRUE(process.WaitForOutput("Initializing accel", 30)) << process.Out();
    kill(process.Pid(), SIGTERM);
    const test::ProcessResult result = process.Wait(5);
    EXPECT_FALSE(result.timedOut);
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.status, 0) << result.err;
}

TEST(Flakwatch, TerminationSignalSavesAndExitsCleanly)
{
    // The game takes no script, so nothing but the signal ends this run. It does not use the
    // driver fixture and therefore sets up its own folder and data home.
    const std::string game = test::BuiltExecutable("flakwatch");
    ASSERT_FALSE(game.empty());
    test::TempDir dir;
    const std::string data = dir.File("data");
    test::Process process({game}, {{"XDG_DATA_HOME", data}}, dir.Path());
    ASSERT_TRUE(process.WaitForOutput("Initializing accel", 30)) << process.Out();
    kill(process.Pid(), SIGTERM);
    const test::ProcessResult result = process.Wait(5);
    EXPECT_FALSE(result.timedOut) << "the game must be gone within 5 s";
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(Contains(result.out, "Doc Path:" + data + "/flakwatch\n")) << result.out;

    struct stat info;
    ASSERT_EQ(stat((data + "/flakwatch").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask drops the file type bits and leaves the permissions: the game must create its
    // documents folder open to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}
