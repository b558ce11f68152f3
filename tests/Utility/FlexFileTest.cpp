/*
 * Tests CFlexFile, a map of text keys and values kept on disk as length-prefixed records. The
 * helpers build records byte by byte, apart from the class's own writer, so that saving and
 * loading are each checked against known bytes. The tests go from the byte layout and the typed
 * getters to merging, damaged input, paths that are not plain files, failed saves and two
 * processes saving at once. Replaced operators new and delete record the largest allocation while
 * a load is being watched. Files live in a test::TempDir, and error lines are read back through
 * test::LogCapture.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Utility/FlexFile.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

// The largest single allocation while tracking is on: damaged lengths must
// never turn into big buffers.
namespace {
// Switched on just around a load, so that the test's own strings and buffers are not counted.
bool g_trackAllocations = false;
size_t g_largestAllocation = 0;
}  // namespace

// Replaces the allocator for the whole test program, not just this file. The size is noted before
// malloc is tried, so even a request that fails is seen.
void* operator new(size_t size)
{
    if (g_trackAllocations && size > g_largestAllocation)
        g_largestAllocation = size;
    // malloc(0) may return null, which would look like a failure here, so a zero size asks for one
    // byte.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
// Blocks come from malloc above, so both forms of delete must hand them to free.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }

namespace {

using Map = std::map<std::string, std::string>;

// Takes ints so that values such as 0xFF need no cast at the call. Zero bytes are kept, where a
// string built from a literal would end at the first one.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

// One record as Save writes it.
std::string Record(const std::string& key, const std::string& value)
{
    std::string bytes;
    // One byte holds the key length with its NUL, so the key may be at most 254 bytes: 254 + 1 =
    // 255. Record("a", "1") gives 02 61 00, then 02 00 00 00, then 31 00.
    bytes.push_back(static_cast<char>(key.size() + 1));
    bytes += key;
    bytes.push_back('\0');
    uint32_t size = static_cast<uint32_t>(value.size() + 1);
    // Lowest byte first, whatever the byte order of the machine.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>(size >> shift));
    bytes += value;
    bytes.push_back('\0');
    return bytes;
}

// Four bytes, lowest first: 0xFFFFFFF0 becomes F0 FF FF FF. Used to write value lengths that do
// not match the data after them.
std::string Le32(uint32_t v)
{
    return Bytes({static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF),
                  static_cast<int>(v >> 24)});
}

CFlexFile FileWith(const Map& values)
{
    CFlexFile file;
    for (const auto& [key, value] : values)
        file.SetValue(key, value);
    return file;
}

}  // namespace

TEST(FlexFile, GoldenBytes)
{
    test::TempDir dir;
    CFlexFile file;
    // Set in the order b, a, while the golden bytes start with a: records are written in key
    // order, so equal contents give equal files.
    file.SetValue<std::string>("b", "2");
    file.SetValue<std::string>("a", "1");
    const std::string golden =
        Bytes({0x02, 0x61, 0x00, 0x02, 0x00, 0x00, 0x00, 0x31, 0x00, 0x02, 0x62, 0x00, 0x02, 0x00, 0x00, 0x00, 0x32, 0x00});
    EXPECT_EQ(file.Serialize(), golden);
    ASSERT_TRUE(file.Save(dir.File("golden.flx")));
    EXPECT_EQ(test::ReadFile(dir.File("golden.flx")), golden);
    // The seed in the source tree must be regenerated together with the golden bytes whenever the
    // format changes.
    EXPECT_EQ(test::ReadFile(fs::path(FLAK_SOURCE_DIR) / "tests/fuzz/flexfile/golden.flx"), golden)
        << "the fuzz seed is the golden file";
}

TEST(FlexFile, RoundTrips)
{
    struct Row
    {
        const char* what;
        Map values;
        std::string expectedBytes;  // empty: not checked
    } rows[] = {
        {"no entries", {}, ""},
        {"empty value", {{"k", ""}}, Bytes({0x02, 'k', 0x00, 0x01, 0x00, 0x00, 0x00, 0x00})},
        {"200-byte key", {{std::string(200, 'K'), "v"}}, ""},
        {"254-byte key", {{std::string(254, 'L'), "v"}}, ""},
        {"bytes from 0x80", {{"\x80\xff\xe9", "\xc3\xa9\x90\xfe"}}, ""},
        {"line breaks", {{"Scr_0_0_Date", "Thu Jan  1 00:00:00 1970\n"}, {"\n", "\n\n"}}, ""},
        {"empty key", {{"", "nameless"}}, Bytes({0x01, 0x00, 0x09, 0x00, 0x00, 0x00}) + "nameless" + Bytes({0})},
        {"long value", {{"big", std::string(70000, 'v')}}, ""},
        {"many", {{"TiltSensitivity", "0.500000000"}, {"SoundEnabled", "1"}, {"VibrationEnabled", "0"},
                  {"DifficultyUnlocked", "2"}}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::TempDir dir;
        const std::string path = dir.File("round.flx");
        ASSERT_TRUE(FileWith(row.values).Save(path));
        std::string bytes = test::ReadFile(path);
        // The row without entries also has empty expectedBytes, but there it is a real
        // expectation: saving nothing gives a file of zero bytes.
        if (!row.expectedBytes.empty() || row.values.empty()) {
            EXPECT_EQ(bytes, row.expectedBytes);
        }
        CFlexFile loaded;
        test::LogCapture log;
        ASSERT_TRUE(loaded.Load(path));
        EXPECT_EQ(loaded.Values(), row.values);
        // Load's line for each key goes to stdout and is not part of this capture, so an intact
        // file must leave the log empty.
        EXPECT_EQ(log.Text(), "");
    }
}

TEST(FlexFile, KeyLengthByteCountsTheNul)
{
    CFlexFile file;
    file.SetValue<std::string>(std::string(200, 'K'), "v");
    std::string bytes = file.Serialize();
    // Length byte, 200 key bytes with their NUL, four bytes of value length, then "v" with its
    // NUL: 208 in all.
    ASSERT_EQ(bytes.size(), 1u + 201u + 4u + 2u);
    // Without the cast a signed char would read 201 as -55.
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 201);
    EXPECT_EQ(bytes[201], '\0');
    // The length field starts at 1 + 201 = 202 and counts the NUL of "v", hence 2.
    EXPECT_EQ(bytes.substr(202, 4), Le32(2));
}

TEST(FlexFile, GettersTable)
{
    CFlexFile file;
    const Map values = {{"one", "1"},           {"zero", "0"},         {"true", "true"},
                        {"mixed", "12abc"},     {"half", "0.500000000"}, {"huge", "99999999999"},
                        {"tiny", "-99999999999"}, {"spaced", "  42"},    {"quarter", "0.25"},
                        {"hugeFloat", "1e300"}, {"empty", ""},         {"word", "Military"}};
    for (const auto& [key, value] : values)
        file.SetValue(key, value);

    // Bools do not go through the number parsing: "12abc" reads as 12 for an int but as false
    // here, and so does the word "true".
    struct BoolRow
    {
        const char* key;
        bool value;
    } bools[] = {{"one", true}, {"zero", false}, {"true", false}, {"empty", false}, {"mixed", false}};
    for (const BoolRow& row : bools) {
        // Starts as the opposite of the expected value, so a getter that returns true without
        // writing is caught.
        bool out = !row.value;
        EXPECT_TRUE(file.GetValue(row.key, out)) << row.key;
        EXPECT_EQ(out, row.value) << row.key;
    }

    // Numbers are read as far as they go: leading spaces are skipped, "12abc" gives 12 and
    // "0.500000000" stops at the point and gives 0. Text with no number gives 0 and still counts
    // as found. Values outside the int range are clamped to INT_MAX or INT_MIN.
    struct IntRow
    {
        const char* key;
        int value;
    } ints[] = {{"one", 1},         {"mixed", 12},      {"huge", INT_MAX}, {"tiny", INT_MIN},
                {"spaced", 42},     {"half", 0},        {"word", 0},       {"empty", 0}};
    for (const IntRow& row : ints) {
        // No row expects -7, so an output left alone shows up.
        int out = -7;
        EXPECT_TRUE(file.GetValue(row.key, out)) << row.key;
        EXPECT_EQ(out, row.value) << row.key;
    }

    // Same leading-number rule as for ints, but 1e300 is too big for a float and becomes infinity
    // instead of being clamped to the largest finite value.
    struct FloatRow
    {
        const char* key;
        float value;
    } floats[] = {{"half", 0.5f}, {"quarter", 0.25f}, {"mixed", 12.0f}, {"word", 0.0f},
                  {"hugeFloat", INFINITY}, {"spaced", 42.0f}};
    for (const FloatRow& row : floats) {
        float out = -7.0f;
        EXPECT_TRUE(file.GetValue(row.key, out)) << row.key;
        EXPECT_EQ(out, row.value) << row.key;
    }

    std::string text;
    EXPECT_TRUE(file.GetValue("word", text));
    EXPECT_EQ(text, "Military");
}

TEST(FlexFile, AbsentKeyLeavesTheOutputUntouched)
{
    CFlexFile file;
    file.SetValue<std::string>("present", "1");
    // None of these four is its type's zero value, so a getter that resets its output on a failed
    // lookup would be noticed. Callers can thus preset a default and ignore the result.
    bool b = true;
    int i = 5;
    float f = 2.5f;
    std::string s = "kept";
    EXPECT_FALSE(file.GetValue("absent", b));
    EXPECT_FALSE(file.GetValue("absent", i));
    EXPECT_FALSE(file.GetValue("absent", f));
    EXPECT_FALSE(file.GetValue("absent", s));
    EXPECT_TRUE(b);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(s, "kept");
}

TEST(FlexFile, BoolsAreStoredAsOneAndZero)
{
    CFlexFile file;
    file.SetValue("SoundEnabled", true);
    file.SetValue("VibrationEnabled", false);
    EXPECT_EQ(file.Values(), (Map{{"SoundEnabled", "1"}, {"VibrationEnabled", "0"}}));
    // Setting a key again replaces its text; it does not need to be removed first.
    file.SetValue("SoundEnabled", false);
    EXPECT_EQ(file.Values().at("SoundEnabled"), "0");
}

TEST(FlexFile, LoadMergesIntoTheEntriesAlreadyThere)
{
    test::TempDir dir;
    const std::string path = dir.File("merge.flx");
    ASSERT_TRUE(test::WriteFile(path, Record("a", "new") + Record("b", "2")));
    CFlexFile file;
    file.SetValue<std::string>("a", "old");
    file.SetValue<std::string>("x", "keep");
    ASSERT_TRUE(file.Load(path));
    // "a" is in both and takes the file's value, "b" is added, and "x" stays because loading does
    // not clear the map first.
    EXPECT_EQ(file.Values(), (Map{{"a", "new"}, {"b", "2"}, {"x", "keep"}}));
}

TEST(FlexFile, RepeatedKeyKeepsItsLastValue)
{
    test::TempDir dir;
    const std::string path = dir.File("dup.flx");
    ASSERT_TRUE(test::WriteFile(path, Record("k", "first") + Record("z", "z") + Record("k", "last")));
    CFlexFile file;
    ASSERT_TRUE(file.Load(path));
    // Later records overwrite earlier ones as they enter the map, the same way a load overwrites
    // older entries.
    EXPECT_EQ(file.Values(), (Map{{"k", "last"}, {"z", "z"}}));
}

TEST(FlexFile, PrintsEveryKeyAndValue)
{
    test::TempDir dir;
    const std::string path = dir.File("print.flx");
    CFlexFile file = FileWith({{"b", "2"}, {"a", "1"}});
    // Capturing starts after the file is filled, so the text holds only what Save prints, in key
    // order.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(file.Save(path));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "KeyName: a\nKeyValue: 1\nKeyName: b\nKeyValue: 2\n");

    CFlexFile loaded;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Read Key Name: a\nRead Key Value: 1\nRead Key Name: b\nRead Key Value: 2\n");
}

TEST(FlexFile, MissingFileIsReportedAndChangesNothing)
{
    test::TempDir dir;
    const std::string path = dir.File("absent.flx");
    CFlexFile file;
    file.SetValue<std::string>("a", "1");
    test::LogCapture log;
    EXPECT_FALSE(file.Load(path));
    // For an absent file there is just this one line. The other refusals add a second line with
    // the reason, so the two cases can be told apart in the log.
    EXPECT_EQ(log.Text(), "Could not load FlexFile " + path + "!\n");
    EXPECT_EQ(file.Values(), (Map{{"a", "1"}}));
}

TEST(FlexFile, FolderInsteadOfAFileIsNotLoaded)
{
    test::TempDir dir;
    CFlexFile file;
    test::LogCapture log;
    EXPECT_FALSE(file.Load(dir.Path()));
    // The path exists, so the reason line follows the general one.
    EXPECT_EQ(log.Text(), "Could not load FlexFile " + dir.Path() + "!\nFlexFile " + dir.Path() +
                              ": is a folder, not a file\n");
    EXPECT_TRUE(file.Values().empty());
}

TEST(FlexFile, EmptyFileHoldsNoEntries)
{
    test::TempDir dir;
    const std::string path = dir.File("empty.flx");
    ASSERT_TRUE(test::WriteFile(path, ""));
    CFlexFile file;
    test::LogCapture log;
    // Zero bytes is the valid form of a file without entries, the same bytes that saving an empty
    // map gives, so it is no damage.
    EXPECT_TRUE(file.Load(path));
    EXPECT_TRUE(file.Values().empty());
    EXPECT_EQ(log.Text(), "");
}

TEST(FlexFile, DamagedFilesKeepTheRecordsBeforeTheDamage)
{
    const std::string good = Record("a", "1");
    // A record that runs past the end of the data stops the parse, and what came before it is
    // kept. In "value cut short" the length says 4 but only "ab" is left, so the record is
    // dropped. A length that fits is accepted even without the final NUL: length 2 with "ab" gives
    // "ab". A value ends at its first NUL, so "a", NUL, "bc" gives "a". The 255-byte key is
    // different: its extent is known, so only that record is skipped and the good one after it is
    // still read.
    struct Row
    {
        const char* what;
        std::string bytes;
        Map values;
        const char* damage;  // null: intact
    } rows[] = {
        {"key cut short", good + Bytes({0x05, 'k', 'e'}), {{"a", "1"}}, "a key is cut short"},
        {"length byte only", good + Bytes({0x02}), {{"a", "1"}}, "a key is cut short"},
        {"value length cut short", good + Bytes({0x02, 'k', 0x00, 0x03, 0x00}), {{"a", "1"}},
         "a value length is cut short"},
        {"huge value length in a small file", Bytes({0x02, 'k', 0x00}) + Le32(0xFFFFFFF0) + "abcd", {},
         "a value runs past the end of the file"},
        {"huge length after a good record", good + Bytes({0x02, 'k', 0x00}) + Le32(0xFFFFFFF0), {{"a", "1"}},
         "a value runs past the end of the file"},
        {"value cut short", good + Bytes({0x02, 'k', 0x00, 0x04, 0x00, 0x00, 0x00, 'a', 'b'}), {{"a", "1"}},
         "a value runs past the end of the file"},
        {"last value without its NUL", good + Bytes({0x02, 'k', 0x00, 0x02, 0x00, 0x00, 0x00, 'a', 'b'}),
         {{"a", "1"}, {"k", "ab"}}, nullptr},
        {"value with an inner NUL", Bytes({0x02, 'k', 0x00, 0x04, 0x00, 0x00, 0x00, 'a', 0x00, 'b', 'c'}),
         {{"k", "a"}}, nullptr},
        {"key without its NUL", Bytes({0x02, 'k', 'z'}) + Le32(2) + "v" + Bytes({0}), {{"kz", "v"}}, nullptr},
        {"key of 255 bytes is skipped", Bytes({0xFF}) + std::string(255, 'K') + Le32(2) + "v" + Bytes({0}) + good,
         {{"a", "1"}}, "a key is longer than 254 bytes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::TempDir dir;
        const std::string path = dir.File("damaged.flx");
        ASSERT_TRUE(test::WriteFile(path, row.bytes));
        CFlexFile file;
        test::LogCapture log;
        // Reset for each row, as the largest size seen would otherwise carry over from the row
        // before.
        g_largestAllocation = 0;
        g_trackAllocations = true;
        CFlexFile::LoadStatus status = file.LoadChecked(path);
        g_trackAllocations = false;
        // Damage has its own status although records were kept, so a caller can tell a partial
        // load from a full one.
        EXPECT_EQ(status, row.damage ? CFlexFile::LoadStatus::kDamaged : CFlexFile::LoadStatus::kLoaded);
        EXPECT_EQ(file.Values(), row.values);
        EXPECT_EQ(log.Text(), row.damage ? "Damaged FlexFile " + path + ": " + row.damage + "!\n" : "");
        // 0xFFFFFFF0 taken at its word would ask for almost 4 GiB. The length has to be compared
        // with the bytes left before memory is taken for the value.
        EXPECT_LT(g_largestAllocation, 64u * 1024u) << "no buffer sized from a damaged length";
    }
}

TEST(FlexFile, ParserStopsAtTheFirstRecordCutShort)
{
    // The second record stops after two of its four length bytes, 02 00. The parser takes the next
    // two from the start of the third, 02 63, and reads the length 0x63020002, far past the end.
    // There is no marker to find the next record by, so "c" is lost too.
    const std::string bytes = Record("a", "1") + Record("b", "2").substr(0, 5) + Record("c", "3");
    CFlexFile::Records records;
    EXPECT_FALSE(CFlexFile::ParseRecords(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), records));
    // The result is false, yet the records read before the damage are still in the output.
    EXPECT_EQ(records, (CFlexFile::Records{{"a", "1"}}));
}

TEST(FlexFile, ParserKeepsFileOrderAndRepeats)
{
    const std::string bytes = Record("z", "1") + Record("a", "2") + Record("z", "3");
    CFlexFile::Records records;
    EXPECT_TRUE(CFlexFile::ParseRecords(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), records));
    // The parser does not sort or merge. Both "z" records come out in file order, and it is that
    // order which lets the last one win when they go into the map.
    EXPECT_EQ(records, (CFlexFile::Records{{"z", "1"}, {"a", "2"}, {"z", "3"}}));
}

TEST(FlexFile, SaveReplacesTheOldFileAndLeavesNoTemporary)
{
    test::TempDir dir;
    const std::string path = dir.File("options.flx");
    // Much longer than the new contents, so old bytes left behind after the nine new ones would
    // show in the comparison.
    ASSERT_TRUE(test::WriteFile(path, std::string(500, 'o')));
    ASSERT_TRUE(FileWith({{"a", "1"}}).Save(path));
    EXPECT_EQ(test::ReadFile(path), Record("a", "1"));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(FlexFile, FailedSavesReportFalseAndKeepTheOldFile)
{
    const CFlexFile file = FileWith({{"a", "1"}, {"b", "2"}});
    struct Row
    {
        const char* what;
        bool folderAtTarget;
        // A printf format. %1$s is the POSIX positional form, which lets one path argument fill
        // two places.
        const char* message;
    } rows[] = {
        {"missing folder", false,
         "Could not open FlexFile %1$s for writing!\nFlexFile %1$s: No such file or directory\n"},
        {"folder at the target", true, "Could not write FlexFile %1$s: Is a directory\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::TempDir dir;
        // The folder "gone" is not created, so there is no place for the file to be opened in.
        std::string path = row.folderAtTarget ? dir.File("highscores.flx") : dir.File("gone/highscores.flx");
        if (row.folderAtTarget)
            fs::create_directory(path);

        test::LogCapture log;
        EXPECT_FALSE(file.Save(path));
        char expected[512];
        std::snprintf(expected, sizeof expected, row.message, path.c_str());
        const std::string text = log.Text();
        // Skips whatever the log holds ahead of the message. If the message is absent, find gives
        // npos and substr throws, which gtest reports as a failure.
        EXPECT_EQ(text.substr(text.find("Could not")), expected);
        EXPECT_EQ(fs::is_directory(path), row.folderAtTarget);
        // Save must not create the folder it could not find.
        EXPECT_FALSE(fs::exists(dir.File("gone")));
        size_t leftovers = std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator());
        // In the second row the one entry is the folder standing at the target itself.
        EXPECT_EQ(leftovers, row.folderAtTarget ? 1u : 0u) << "no temporary is left";
    }
}

// Whatever sits at a player file's path, the load returns at once, names the
// path and the reason, and holds no more than the size cap in memory.
TEST(FlexFile, ThingsThatAreNotAPlayerFileAreRefusedAtOnce)
{
    test::TempDir dir;
    const std::string good = Record("a", "1");
    ASSERT_TRUE(test::WriteFile(dir.File("real.flx"), good));
    // Opening a pipe for reading normally blocks until a writer comes, and none does here.
    ASSERT_EQ(mkfifo(dir.File("pipe.flx").c_str(), 0600), 0);
    fs::create_directory(dir.File("folder.flx"));
    ASSERT_EQ(symlink(dir.File("real.flx").c_str(), dir.File("link.flx").c_str()), 0);
    // A link to itself, so resolving it fails with the "Too many levels" error.
    ASSERT_EQ(symlink("loop.flx", dir.File("loop.flx").c_str()), 0);
    {
        std::FILE* big = std::fopen(dir.File("big.flx").c_str(), "wb");
        ASSERT_TRUE(big);
        // Sets the size without writing data, so the test can have a big file at little cost.
        ASSERT_EQ(ftruncate(fileno(big), 64 << 20), 0);  // 64 MiB of zeros
        std::fclose(big);
        // One byte over the cap, to pin the exact limit beside the file that is far over it.
        ASSERT_TRUE(test::WriteFile(dir.File("cap.flx"), std::string(CFlexFile::kMaxFileSize + 1, '\0')));
    }
    using Status = CFlexFile::LoadStatus;
    // What counts is what the path leads to: a link to a regular file loads like the file, while a
    // pipe, a device or a folder is refused. /dev/zero never ends, so reading until the end of the
    // file would not return.
    struct Row
    {
        std::string path;
        Status status;
        const char* reason;  // null: no line
    } rows[] = {
        {dir.File("pipe.flx"), Status::kNotAFile, "is not a regular file"},
        {"/dev/zero", Status::kNotAFile, "is not a regular file"},
        {dir.File("folder.flx"), Status::kNotAFile, "is a folder, not a file"},
        {dir.File("big.flx"), Status::kTooLarge, "is larger than 1048576 bytes"},
        {dir.File("cap.flx"), Status::kTooLarge, "is larger than 1048576 bytes"},
        {dir.File("loop.flx"), Status::kUnreadable, "Too many levels of symbolic links"},
        {dir.File("link.flx"), Status::kLoaded, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // A regression that blocks must fail here, not hang the run.
        alarm(10);
        CFlexFile file;
        test::LogCapture log;
        g_largestAllocation = 0;
        g_trackAllocations = true;
        Status status = file.LoadChecked(row.path);
        g_trackAllocations = false;
        // Cancels the timer, so a later row or test is not killed by it.
        alarm(0);
        EXPECT_EQ(status, row.status);
        // Also holds for the 64 MiB file, so its size has to be checked before its contents are
        // read into memory.
        EXPECT_LT(g_largestAllocation, 64u * 1024u);
        if (row.reason) {
            EXPECT_EQ(log.Text(), "Could not load FlexFile " + row.path + "!\nFlexFile " + row.path + ": " +
                                      row.reason + "\n");
            // A refusal leaves the map empty, unlike damage, where the good records stay.
            EXPECT_TRUE(file.Values().empty());
        } else {
            EXPECT_EQ(log.Text(), "");
            EXPECT_EQ(file.Values(), (Map{{"a", "1"}}));
        }
    }
}

// Root reads everything, so the reading runs as "nobody" in a child.
TEST(FlexFile, UnreadableFileIsToldFromAMissingOne)
{
    test::TempDir dir;
    const std::string path = dir.File("highscores.flx");
    ASSERT_TRUE(test::WriteFile(path, Record("a", "1")));
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    // The other user must be able to pass through the folder. Otherwise the error would come from
    // the folder and not from the file's own mode.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    test::LogCapture log;
    // Empties the stdio buffers before the fork. Text still waiting in them would be copied to the
    // child and written twice.
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, since after setuid the process no longer has the right to change
        // it. Exit code 3 tells the parent that the switch was refused. When not run as root, the
        // file's mode already blocks the reading.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        CFlexFile file;
        CFlexFile::LoadStatus status = file.LoadChecked(path);
        // _exit does not flush stdio, so the messages must be pushed out here for the parent to
        // find them in its capture.
        std::fflush(nullptr);
        _exit(status == CFlexFile::LoadStatus::kUnreadable && file.Values().empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Checked ahead of the real result, so a system that forbids the switch skips the test and
    // does not fail it.
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "cannot change to another user here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(log.Text(), "Could not load FlexFile " + path + "!\nFlexFile " + path + ": Permission denied\n");
}

// Two copies of the game saving one file at the same moment: the file is
// always one of the two saves whole, and no temporary outlives them.
TEST(FlexFile, TwoSaversAtOnceNeverTearTheFile)
{
    test::TempDir dir;
    const std::string path = dir.File("options.flx");
    // The two contents differ in length and in keys, so a file mixed from both, or a short one
    // with the tail of the long one, matches neither.
    const Map contents[2] = {{{"Who", std::string(3000, 'a')}, {"Z", "1"}},
                             {{"Who", std::string(5000, 'b')}, {"A", "2"}, {"Q", "3"}}};
    const std::string expected[2] = {FileWith(contents[0]).Serialize(), FileWith(contents[1]).Serialize()};
    int torn = 0;
    // Repeated because one pair may well miss the moment at which the two saves overlap.
    for (int pair = 0; pair < 300; ++pair) {
        // The pipe is a starting gate. Nothing is written to it: the children block in read until
        // the last write end is closed, and then both get end of file.
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        pid_t children[2];
        for (int which = 0; which < 2; ++which) {
            children[which] = fork();
            ASSERT_GE(children[which], 0);
            if (children[which] == 0) {
                // The child must close its own copy of the write end, or its read would wait for
                // itself forever.
                close(go[1]);
                char start;
                // Both wait here until the parent lets them go together.
                if (read(go[0], &start, 1) != 0)
                    _exit(2);
                // Save prints its keys and values, which would flood the test output 600 times
                // over.
                std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
                (void)quiet;
                _exit(FileWith(contents[which]).Save(path) ? 0 : 1);
            }
        }
        close(go[0]);
        // Opens the gate: with this the last write end is gone and both reads return 0.
        close(go[1]);
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // Both saves must report success. The one that finishes last replaces the other's
            // file, and that is no error.
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "pair " << pair;
        }
        const std::string bytes = test::ReadFile(path);
        // Adds 1 when the bytes are neither of the two whole saves.
        torn += bytes != expected[0] && bytes != expected[1];
    }
    EXPECT_EQ(torn, 0);
    CFlexFile file;
    ASSERT_EQ(file.LoadChecked(path), CFlexFile::LoadStatus::kLoaded);
    EXPECT_TRUE(file.Values() == contents[0] || file.Values() == contents[1]);
    size_t entries = std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator());
    // Only options.flx itself may remain after 300 pairs of savers.
    EXPECT_EQ(entries, 1u) << "no temporary is left";
}

TEST(FlexFileDeathTest, KeyOver254BytesStopsBeforeTheFileIsTouched)
{
    test::TempDir dir;
    const std::string path = dir.File("options.flx");
    const std::string oldBytes = Record("old", "bytes");
    ASSERT_TRUE(test::WriteFile(path, oldBytes));
    CFlexFile file;
    file.SetValue<std::string>("a", "1");
    // SetValue accepts the long key; the limit is enforced by Save. With its NUL the key takes 256
    // bytes, one more than the length byte can hold.
    file.SetValue<std::string>(std::string(255, 'K'), "v");
    // The save runs in a child process, but on the same folder, so the checks below see whatever
    // it did to the disk before it stopped.
    EXPECT_DEATH(file.Save(path), "longer than 254");
    EXPECT_EQ(test::ReadFile(path), oldBytes);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}
