// The game launched through the driver with the player's files and its
// resources damaged the ways a hostile machine damages them: it starts, says
// what is wrong in a line naming the file, and loses none of the player's bytes.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Driver/Process.h"
#include "Utility/FlexFile.h"
#include "support/BMFontBuilder.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

bool Contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Builds the bytes with the same CFlexFile class that the game's sources provide, so an undamaged
// row is a well-formed file and a damaged one differs only where a test changes it.
std::string Records(const std::vector<std::pair<std::string, std::string>>& values)
{
    CFlexFile file;
    for (const auto& [key, value] : values)
        file.SetValue(key, value);
    return file.Serialize();
}

// These are the 4 keys that the options file must hold, each with an accepted value. Rows derive
// their damage from this set, so a key added here also changes the "lacks 3 of its 4 keys" row.
const std::vector<std::pair<std::string, std::string>> kOptions = {
    {"DifficultyUnlocked", "1"}, {"SoundEnabled", "1"}, {"TiltSensitivity", "0.250000000"}, {"VibrationEnabled", "0"}};

// Makes 2 x 3 x 3 = 18 records. Only the "Scr_0_0_" entry gets the given score and a date; the
// other scores are "0" and their dates empty.
std::string ScoreTable(const std::string& firstScore)
{
    std::vector<std::pair<std::string, std::string>> values;
    for (int d = 0; d < 2; ++d) {
        for (int e = 0; e < 3; ++e) {
            std::string prefix = "Scr_" + std::to_string(d) + "_" + std::to_string(e) + "_";
            values.push_back({prefix + "Score", d == 0 && e == 0 ? firstScore : "0"});
            values.push_back({prefix + "Date", d == 0 && e == 0 ? "Mon Sep 21 14:13:20 2026\n" : ""});
            values.push_back({prefix + "Mission", "0"});
        }
    }
    return Records(values);
}

// For children the system reports the largest peak of any one child already waited for, in
// kilobytes on Linux. The number never falls, so a baseline has to be taken before the launch
// under test.
long PeakChildKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

class HostileFilesTest : public testing::Test
{
protected:
    // Must stay in step with the XDG_DATA_HOME value in Launch, to which the game adds
    // "/flakwatch". Otherwise the damaged files would lie where the game never looks.
    std::string Docs() const { return dir.File("data/flakwatch"); }
    std::string Options() const { return Docs() + "/options.flx"; }
    std::string Scores() const { return Docs() + "/highscores.flx"; }

    // The prefix is a command that runs the driver as its own arguments, such as one that changes
    // the user first. Without a prefix the driver starts directly.
    test::ProcessResult Launch(const std::vector<std::string>& prefix = {})
    {
        EXPECT_TRUE(test::WriteFile(dir.File("script.txt"), "frames 2\nstate\nquit\n"));
        std::vector<std::string> argv = prefix;
        argv.push_back(driver);
        argv.push_back(dir.File("script.txt"));
        // A pipe that blocked the launch would be killed here, long before
        // the test's own time runs out.
        return test::RunProcess(argv, {{"XDG_DATA_HOME", dir.File("data")}}, dir.Path(), "", 40);
    }

    test::TempDir dir;
    std::string driver = test::BuiltExecutable("flakwatch-driver");
};

}  // namespace

namespace {

enum class Kind { kFile, kFifo, kFolder, kLink, kHuge, kAbsent };

// One way of damaging one player file, with the outcome expected of it. The description also
// becomes the test's name, so it must stay unique once everything but letters and digits is
// removed.
struct PlayerFileRow
{
    std::string what;
    Kind kind;
    bool scoresFile;   // the row's bytes go to "highscores.flx", else "options.flx"
    std::string bytes;
    std::string line;  // expected piece of the line naming the fault; empty: no fault
    bool movedAside;
};

// GoogleTest finds this function by the argument's type and prints the description; otherwise it
// would dump the raw bytes of the struct.
void PrintTo(const PlayerFileRow& row, std::ostream* out) { *out << row.what; }

// GoogleTest does not accept spaces or punctuation in parameter names, so "10,000 records" becomes
// "10000records". The cast is needed because isalnum is undefined for negative char values.
std::string TestName(const std::string& what)
{
    std::string name;
    for (char c : what)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name.push_back(c);
    return name;
}

std::vector<PlayerFileRow> PlayerFileRows()
{
    const std::string whole = Records(kOptions);
    // A serialized file is a plain run of records, so further records can be appended to a whole
    // one. The result is well formed and only has keys too many.
    std::string manyRecords = whole;
    for (int i = 0; i < 10000; ++i)
        manyRecords += Records({{"Extra" + std::to_string(i), "x"}});
    // Changes one value in a copy of the valid options, so that the expected line can come from
    // that value alone.
    auto withOption = [](const std::string& key, const std::string& value) {
        auto values = kOptions;
        for (auto& entry : values)
            if (entry.first == key)
                entry.second = value;
        return Records(values);
    };
    // Pipes and folders are reported but stay in place, while regular files with a fault are moved
    // aside. Cutting one byte leaves the last value shorter than its stated length. The cut at
    // "SoundEnabled" goes one byte further back, before that key's length byte, so one intact
    // record remains and 3 keys are missing. The hand-made record needs its explicit size of 7,
    // since it contains zero bytes that would otherwise end the string early.
    return {
        {"absent", Kind::kAbsent, false, "", "", false},
        {"FIFO at options.flx", Kind::kFifo, false, "", ": is not a regular file\n", false},
        {"folder at options.flx", Kind::kFolder, false, "", ": is a folder, not a file\n", false},
        {"link to a whole options file", Kind::kLink, false, whole, "", false},
        {"64 MiB of zeros", Kind::kHuge, false, "", ": is larger than 1048576 bytes\n", true},
        {"cut inside a record", Kind::kFile, false, whole.substr(0, whole.size() - 1),
         ": a value runs past the end of the file!\n", true},
        {"cut at a record boundary", Kind::kFile, false, whole.substr(0, whole.find("SoundEnabled") - 1),
         " lacks 3 of its 4 keys\n", true},
        {"value length past the end", Kind::kFile, false,
         Records({{"DifficultyUnlocked", "1"}}) + std::string("\x02k\0\xff\xff\0\0", 7) + "ab",
         ": a value runs past the end of the file!\n", true},
        {"NaN tilt", Kind::kFile, false, withOption("TiltSensitivity", "nan"),
         ": TiltSensitivity \"nan\" is not a value the game writes; using 0.5\n", true},
        {"difficulty 7", Kind::kFile, false, withOption("DifficultyUnlocked", "7"),
         ": DifficultyUnlocked \"7\" is not a value the game writes; using 2\n", true},
        {"10,000 records", Kind::kFile, false, manyRecords, " holds 10000 keys the game does not use\n", true},
        {"score -5", Kind::kFile, true, ScoreTable("-5"),
         ": Scr_0_0_Score \"-5\" is not a value the game writes; using 0\n", true},
    };
}

// Adds the row parameter in a class of its own, so that plain tests can go on using
// HostileFilesTest without one.
class PlayerFileTable : public HostileFilesTest, public testing::WithParamInterface<PlayerFileRow>
{
};

}  // namespace

// Each row launches the game with both player files present (but for the
// first launch) and checks that it starts, what it prints, and what both
// files hold afterwards.
TEST_P(PlayerFileTable, StartsNamesTheFaultAndKeepsTheBytes)
{
    ASSERT_FALSE(driver.empty());
    const PlayerFileRow& row = GetParam();
    long normalPeak = 0;
    if (row.kind == Kind::kHuge) {
        // A normal launch first, for the memory it takes.
        ASSERT_TRUE(Launch().exited);
        normalPeak = PeakChildKilobytes();
        // The baseline launch left files of its own; removing them lets the measured launch start
        // from the row's files alone.
        fs::remove_all(dir.File("data"));
    }
    fs::create_directories(Docs());
    const std::string target = row.scoresFile ? Scores() : Options();
    const std::string other = row.scoresFile ? Options() : Scores();
    const std::string otherBytes = row.scoresFile ? Records(kOptions) : ScoreTable("700");
    if (row.kind != Kind::kAbsent) {
        ASSERT_TRUE(test::WriteFile(other, otherBytes));
    }
    switch (row.kind) {
    case Kind::kFile: ASSERT_TRUE(test::WriteFile(target, row.bytes)); break;
    // Opening a pipe to read blocks until something opens it to write, which never happens here. A
    // game that tried it would run into Launch's time limit and be reported as "hung".
    case Kind::kFifo: ASSERT_EQ(mkfifo(target.c_str(), 0600), 0); break;
    case Kind::kFolder: fs::create_directory(target); break;
    case Kind::kLink:
        ASSERT_TRUE(test::WriteFile(dir.File("elsewhere.flx"), row.bytes));
        fs::create_symlink(dir.File("elsewhere.flx"), target);
        break;
    case Kind::kHuge:
        ASSERT_TRUE(test::WriteFile(target, ""));
        // Growing an empty file gives 64 MiB that read as zeros without the test having to build
        // them in memory.
        fs::resize_file(target, 64u << 20);
        break;
    case Kind::kAbsent: break;
    }

    const test::ProcessResult result = Launch();
    ASSERT_TRUE(result.exited) << (result.timedOut ? "hung" : "killed") << "\n" << result.err;
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(Contains(result.out, "\nstate ")) << result.out;

    if (row.kind == Kind::kHuge) {
        // The allowance is 32 MiB, half the size of the file, so reading all 64 MiB into memory
        // would exceed it while normal variation between launches would not.
        EXPECT_LT(PeakChildKilobytes(), normalPeak + 32 * 1024) << "the big file was never held";
    }
    if (row.kind == Kind::kAbsent) {
        // The expected text is one unbroken piece, so it also fixes the order: the high scores are
        // loaded before the options, with nothing printed in between.
        EXPECT_TRUE(Contains(result.out, "Could not load FlexFile " + Scores() + "!\nCould not find high scores data.\n"
                                         "Could not load FlexFile " + Options() + "!\n"))
            << result.out;
        // On a first launch a missing file is normal. The "!" message above is allowed, but the
        // form with a colon, which gives a reason, is not.
        EXPECT_FALSE(Contains(result.out, "FlexFile " + Options() + ":")) << result.out;
        EXPECT_FALSE(Contains(result.out, "Moved ")) << result.out;
        return;
    }
    // The link row is the one that gets here, since the absent row has returned. The value read
    // back shows that the game followed the link to the real file.
    if (row.line.empty()) {
        EXPECT_FALSE(Contains(result.out, target + ":")) << result.out;
        EXPECT_TRUE(Contains(result.out, "Read Key Name: TiltSensitivity\nRead Key Value: 0.250000000\n"));
    } else {
        EXPECT_TRUE(Contains(result.out, target + row.line)) << result.out;
    }
    const std::string moved = "Moved " + target + " aside to " + target + ".damaged\n";
    // Comparing the two flags checks both directions: a row that should stay in place fails if the
    // message appears, just as a moved one fails without it.
    EXPECT_EQ(Contains(result.out, moved), row.movedAside) << result.out;
    if (row.movedAside && row.kind == Kind::kFile) {
        EXPECT_EQ(test::ReadFile(target + ".damaged"), row.bytes);
    }
    if (row.kind == Kind::kHuge) {
        EXPECT_EQ(fs::file_size(target + ".damaged"), 64u << 20);
    }
    if (row.kind == Kind::kFifo) {
        EXPECT_TRUE(fs::is_fifo(target)) << "not the player's file: left where it is";
    }
    EXPECT_EQ(test::ReadFile(other), otherBytes) << "the other file is untouched";
}

INSTANTIATE_TEST_SUITE_P(Rows, PlayerFileTable, testing::ValuesIn(PlayerFileRows()),
                         [](const testing::TestParamInfo<PlayerFileRow>& info) { return TestName(info.param.what); });

// Root reads every file, so the game runs as "nobody" here.
TEST_F(HostileFilesTest, UnreadableHighScoresAreKeptAside)
{
    ASSERT_FALSE(driver.empty());
    fs::create_directories(Docs());
    const std::string scores = ScoreTable("900");
    const std::string options = Records(kOptions);
    ASSERT_TRUE(test::WriteFile(Scores(), scores));
    ASSERT_TRUE(test::WriteFile(Options(), options));
    ASSERT_EQ(chmod(Scores().c_str(), 0), 0);
    // The game may run as another user, who must be able to pass through these folders, read the
    // options and rename inside the documents folder. Renaming needs rights on the folder and not
    // on the file, so the scores can be moved although their mode is 0.
    for (const std::string& path : {dir.Path(), dir.File("data"), Docs(), Options()})
        ASSERT_EQ(chmod(path.c_str(), 0777), 0);

    std::vector<std::string> prefix;
    if (getuid() == 0)
        prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    // Tries the user change on a harmless command first, so a machine without setpriv or the right
    // to use it skips the test instead of failing it. With an empty prefix this just runs
    // /bin/true.
    std::vector<std::string> probe = prefix;
    probe.push_back("/bin/true");
    const test::ProcessResult probed = test::RunProcess(probe, {}, dir.Path());
    if (!probed.exited || probed.status != 0)
        GTEST_SKIP() << "cannot run the game as another user here: " << probed.err;

    const test::ProcessResult result = Launch(prefix);
    ASSERT_TRUE(result.exited) << result.err;
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_TRUE(Contains(result.out, "Could not load FlexFile " + Scores() + "!\nFlexFile " + Scores() +
                                         ": Permission denied\n"))
        << result.out;
    EXPECT_TRUE(Contains(result.out, "Could not find high scores data.\n"));
    EXPECT_TRUE(Contains(result.out, "Moved " + Scores() + " aside to " + Scores() + ".damaged\n")) << result.out;
    EXPECT_FALSE(fs::exists(Scores()));
    EXPECT_EQ(test::ReadFile(Scores() + ".damaged"), scores) << "the player's bytes are kept";
    EXPECT_EQ(test::ReadFile(Options()), options);
}

// Under a file-size limit every write fails; the game must report it, not be
// killed by the signal the limit raises. The screenshot is written through the
// same replace as the player's files.
TEST_F(HostileFilesTest, FileSizeLimitFailsTheWriteInsteadOfKillingTheGame)
{
    ASSERT_FALSE(driver.empty());
    const std::string shot = dir.File("shot.png");
    // The old contents make a partial write visible: a game that opened the file in place would
    // leave it empty or cut short.
    ASSERT_TRUE(test::WriteFile(shot, "the old picture"));
    ASSERT_TRUE(test::WriteFile(dir.File("script.txt"), "frames 2\nscreenshot " + shot + "\nquit\n"));
    // The shell sets the limit and then replaces itself with the driver, which inherits it, so the
    // status seen is the driver's own. The two paths arrive as $0 and $1 and need no quoting
    // inside the command text. The limit applies to files and not to pipes, so the output is still
    // captured.
    const test::ProcessResult result =
        test::RunProcess({"/bin/sh", "-c", "ulimit -f 0; exec \"$0\" \"$1\"", driver, dir.File("script.txt")},
                         {{"XDG_DATA_HOME", dir.File("data")}}, dir.Path(), "", 60);
    ASSERT_TRUE(result.exited) << "killed: " << result.err;
    EXPECT_EQ(result.status, 1) << "a command that fails exits 1";
    EXPECT_EQ(test::ReadFile(shot), "the old picture");
    // The failed replace must also clear up after itself, leaving no temporary file beside the
    // screenshot.
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find("shot.png.tmp"), std::string::npos) << entry.path();
}

namespace {

// The resource folder beside a link to the driver, each file a link to the
// built one until a test damages it (a damaged file is replaced, never
// written through its link).
class ResourceCopy
{
public:
    ResourceCopy(const test::TempDir& dir, const std::string& driver) : m_dir(dir)
    {
        fs::create_directories(Resources());
        for (const auto& entry : fs::directory_iterator(FLAK_RESOURCE_DIR))
            Place(entry.path(), Resources() + "/" + entry.path().filename().string());
        Place(driver, Executable());
    }

    std::string Resources() const { return m_dir.File("game/resources"); }
    std::string Executable() const { return m_dir.File("game/flakwatch-driver"); }
    // Reads from the built resources and not from the copy, so the result stays the same after
    // Replace has damaged a file.
    std::string Original(const std::string& name) const { return test::ReadFile(std::string(FLAK_RESOURCE_DIR) + "/" + name); }

    void Replace(const std::string& name, const std::string& bytes) const
    {
        // Removing the name first separates the copy from the built file. Both names share one set
        // of bytes, so writing in place would damage the built resources for later tests.
        fs::remove(Resources() + "/" + name);
        ASSERT_TRUE(test::WriteFile(Resources() + "/" + name, bytes));
    }

private:
    static void Place(const fs::path& from, const std::string& to)
    {
        fs::create_directories(fs::path(to).parent_path());
        std::error_code error;
        // A hard link fails when the temporary folder is on another file system, and a real copy
        // then takes its place.
        fs::create_hard_link(from, to, error);
        if (error)
            fs::copy_file(from, to);
    }

    // Held by reference, so the folder must outlive this object; in the test it belongs to the
    // fixture.
    const test::TempDir& m_dir;
};

// The standard fixes the output of mt19937 for a given seed, so a failing run can be repeated with
// the same bytes.
std::string RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes;
    for (size_t i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>(random() & 0xFF));
    return bytes;
}

// Overwrites four bytes with the lowest first, so 0x7FFFFFF0 is stored as F0 FF FF 7F. The caller
// must make sure that at + 4 lies within the string, as the index is not checked.
std::string SetU32(std::string bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// The same with the highest byte first, the order PNG uses: 0x7FFFFFFF is stored as 7F FF FF FF.
std::string SetU32BigEndian(std::string bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * (3 - i))) & 0xFF);
    return bytes;
}

// Lines that report trouble, not the loaders' progress lines.
std::vector<std::string> TroubleLinesNaming(const std::string& output, const std::string& name)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        // A search from the right limited to position 0 matches only at the start of the line.
        // Without this filter a progress line naming the model or texture would pass for a report
        // of its damage.
        if (!Contains(line, name) || line.rfind("Loading model: ", 0) == 0 || line.rfind("Found texture name: ", 0) == 0)
            continue;
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

class DamagedResources : public HostileFilesTest, public testing::WithParamInterface<std::string>
{
};

// Each kind of resource damaged one way at once: the game runs its 120
// frames and quits as usual, and every damaged file is named with a reason.
TEST_P(DamagedResources, AreNamedAndTheGameRunsOn)
{
    ASSERT_FALSE(driver.empty());
    const std::string variant = GetParam();
    const ResourceCopy copy(dir, driver);
    const std::string wav = copy.Original("aaguncut.wav");
    const std::string fnt = copy.Original("Military32.fnt");
    // This font is built in the binary format, while Military32.fnt is damaged as text, so both
    // kinds of font file are covered.
    const std::string binaryFont = test::FixtureFont().Binary();
    const std::string png = copy.Original("MenuBackground.png");
    const std::string dae = copy.Original("f-22.dae");
    const std::string levels = copy.Original("levels0.txt");
    // These checks make sure that every offset used below exists. For the PNG, 33 bytes are the
    // 8-byte signature and the complete 25-byte header chunk.
    ASSERT_GT(wav.size(), 44u);
    ASSERT_GT(png.size(), 33u);
    const size_t wavData = wav.find("data");
    ASSERT_NE(wavData, std::string::npos);
    const size_t count = dae.find("count=\"");
    ASSERT_NE(count, std::string::npos);
    const size_t charsCount = fnt.find("chars count=");
    ASSERT_NE(charsCount, std::string::npos);

    // Returns the damaged bytes for one file. "lying" has no test of its own and is whatever falls
    // past the first three, so a new variant needs its branch above the sizes.
    auto damage = [&](const std::string& original, const std::string& name) -> std::string {
        if (variant == "truncated")
            return original.substr(0, original.size() / 2);
        if (variant == "empty")
            return "";
        if (variant == "random") {
            // The length of the name serves as the seed. The six names differ in length, so each
            // file gets different bytes, and the same ones on every run.
            std::string bytes = RandomBytes(4096, static_cast<unsigned>(name.size()));
            return name == "Verdana16.fnt" ? test::BMFontBuilder::Header() + bytes : bytes;
        }
        // A lying size.
        if (name == "aaguncut.wav")
            return SetU32(original, wavData + 4, 0x7FFFFFF0u);
        // Offset 5 follows the format's 4-byte header and the 1-byte type of the first block.
        if (name == "Verdana16.fnt")
            return SetU32(original, 5, 0x00FFFFFFu);  // the first block runs past the end
        if (name == "Military32.fnt")
            return original.substr(0, charsCount) + "chars count=9999" + original.substr(original.find('\n', charsCount));
        if (name == "MenuBackground.png")
            return SetU32BigEndian(original, 8, 0x7FFFFFFFu);  // the header chunk's length
        // The search for the closing quote starts 7 characters on, just past count=", so the old
        // number is dropped whatever its length.
        if (name == "f-22.dae")
            return original.substr(0, count) + "count=\"99999999\"" + original.substr(original.find('"', count + 7) + 1);
        // A script has no sizes; its counterpart is a script without a level.
        return "Time:0|Type:Win\n";
    };
    const std::pair<const char*, const std::string*> files[] = {
        {"aaguncut.wav", &wav},       {"Military32.fnt", &fnt}, {"Verdana16.fnt", &binaryFont},
        {"MenuBackground.png", &png}, {"f-22.dae", &dae},       {"levels0.txt", &levels},
    };
    for (const auto& [name, original] : files)
        copy.Replace(name, damage(*original, name));
    ASSERT_TRUE(test::WriteFile(dir.File("script.txt"), "frames 120\nstate\nquit\n"));
    // Starts the linked driver beside the damaged folder and not the fixture's own, which is why
    // Launch is not used here.
    const test::ProcessResult result = test::RunProcess(
        {copy.Executable(), dir.File("script.txt")}, {{"XDG_DATA_HOME", dir.File("data")}}, dir.Path(), "", 90);
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.status, 0) << result.err;
    // Sprites without their images log a line without a line break, so the
    // report may follow one on the same line.
    EXPECT_TRUE(Contains(result.out, "state TitleScreen ")) << result.out;
    // A loader may report on either stream, so both are searched together.
    const std::string output = result.out + result.err;
    for (const auto& [name, original] : files) {
        EXPECT_FALSE(TroubleLinesNaming(output, name).empty()) << name << " is not named:\n" << output;
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, DamagedResources, testing::Values("truncated", "empty", "random", "lying"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
