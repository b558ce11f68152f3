/*
 * Reads a driver script into memory and turns its text into a list of checked commands.
 * ParseDriverScript cuts the text into lines, strips line ends and comments, splits the rest into
 * words and hands them to a LineParser, which looks the first word up in kCommands and converts
 * the arguments. Parsing stops at the first bad line, whose number and message go to the
 * ScriptError. Because numbers, argument counts and touch phases are settled here, whoever runs
 * the commands need not check them again.
 */
#include "Platform/DriverScript.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace Platform {
namespace {
using Kind = DriverCommand::Kind;

struct CommandShape
{
    const char* name;
    Kind kind;
    size_t arguments;
};

// The argument count here must match the words that Parse reads for the same kind, since its
// switch indexes them without a further check.
constexpr CommandShape kCommands[] = {
    {"frames", Kind::Frames, 1},    {"seconds", Kind::Seconds, 1},       {"touch", Kind::Touch, 3},
    {"tap", Kind::Tap, 2},          {"tilt", Kind::Tilt, 3},             {"resign", Kind::Resign, 0},
    {"activate", Kind::Activate, 0}, {"seed", Kind::Seed, 1},            {"screenshot", Kind::Screenshot, 1},
    {"state", Kind::State, 0},      {"push", Kind::Push, 1},             {"quit", Kind::Quit, 0},
};

// Splits at runs of spaces and tabs, so no word is ever empty. The views point into the script's
// text and are valid only as long as it is.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        size_t end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        if (end > pos)
            words.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

bool ParseCount(std::string_view word, uint32_t& out)
{
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    // Requiring ptr to reach the end rejects trailing text such as "12x". A sign is refused too,
    // and 4294967296 fails as out of range rather than wrapping.
    return ec == std::errc() && ptr == end;
}

bool ParseFinite(std::string_view word, double& out)
{
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    // from_chars accepts "inf" and "nan" as numbers, so finiteness needs its own test.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

std::string Quoted(std::string_view word) { return "\"" + std::string(word) + "\""; }

// Carries the line number and the error target, so that every failure on a line is reported with
// its place.
class LineParser
{
public:
    LineParser(int line, ScriptError& error) : m_line(line), m_error(error) {}

    // Returns false in every case, so a caller can record the error and leave in one statement.
    bool Fail(const std::string& message)
    {
        m_error.line = m_line;
        m_error.message = message;
        return false;
    }

    bool Count(const char* command, std::string_view word, uint32_t& out)
    {
        if (ParseCount(word, out))
            return true;
        return Fail(std::string(command) + ": " + Quoted(word) + " is not a whole number from 0 to 4294967295");
    }

    bool Number(const char* command, std::string_view word, double& out)
    {
        if (ParseFinite(word, out))
            return true;
        return Fail(std::string(command) + ": " + Quoted(word) + " is not a finite number");
    }

    // Needs at least one word; ParseDriverScript skips lines without any.
    bool Parse(const std::vector<std::string_view>& words, DriverCommand& command)
    {
        const CommandShape* shape = nullptr;
        for (const CommandShape& candidate : kCommands)
            if (words[0] == candidate.name)
                shape = &candidate;
        if (!shape)
            return Fail("unknown command " + Quoted(words[0]));
        const size_t given = words.size() - 1;
        // From here on words[1] up to the command's last argument exist. "touch begin 10" stops
        // here, with 3 arguments expected and 2 given.
        if (given != shape->arguments)
            return Fail(std::string(shape->name) + " takes " + std::to_string(shape->arguments) +
                        (shape->arguments == 1 ? " argument" : " arguments") + ", got " + std::to_string(given));

        command.kind = shape->kind;
        command.line = m_line;
        switch (shape->kind) {
        case Kind::Frames: return Count("frames", words[1], command.count);
        case Kind::Seed: return Count("seed", words[1], command.count);
        case Kind::Seconds:
            if (!ParseFinite(words[1], command.seconds) || command.seconds < 0.0)
                return Fail("seconds: " + Quoted(words[1]) + " is not a finite number of 0 or more");
            return true;
        case Kind::Touch:
            if (words[1] == "begin")
                command.phase = 0;
            else if (words[1] == "move")
                command.phase = 1;
            else if (words[1] == "end")
                command.phase = 3;
            else
                return Fail("touch: " + Quoted(words[1]) + " is not begin, move or end");
            return Number("touch", words[2], command.x) && Number("touch", words[3], command.y);
        case Kind::Tap: return Number("tap", words[1], command.x) && Number("tap", words[2], command.y);
        case Kind::Tilt:
            return Number("tilt", words[1], command.x) && Number("tilt", words[2], command.y) &&
                   Number("tilt", words[3], command.z);
        case Kind::Screenshot: command.file = std::string(words[1]); return true;
        case Kind::Push: command.name = std::string(words[1]); return true;
        case Kind::Resign:
        case Kind::Activate:
        case Kind::State:
        case Kind::Quit: return true;
        }
        return Fail("unknown command " + Quoted(words[0]));
    }

private:
    int m_line;
    ScriptError& m_error;
};
}  // namespace

bool ParseDriverScript(const std::string& text, DriverScript& script, ScriptError& error)
{
    // Starts from an empty list. After an error the script still holds the commands of the lines
    // before it.
    script.commands.clear();
    std::string_view rest(text);
    int lineNumber = 0;
    while (!rest.empty()) {
        ++lineNumber;
        const size_t newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        // A final line without a newline is still parsed, and a newline at the very end adds no
        // extra line.
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);

        LineParser parser(lineNumber, error);
        // Checked before comments are cut, so a NUL inside a comment is an error as well.
        if (line.find('\0') != std::string_view::npos)
            return parser.Fail("the line holds a NUL byte");
        // Lets scripts with CRLF line ends through; otherwise the carriage return would stick to
        // the last word and "quit" would be unknown.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // The "#" counts even in the middle of a word, and there is no quoting: "push a#b" becomes
        // "push a". File and screen names can therefore hold neither "#" nor blanks.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const std::vector<std::string_view> words = Words(line);
        if (words.empty())
            continue;
        DriverCommand command;
        if (!parser.Parse(words, command))
            return false;
        script.commands.push_back(std::move(command));
    }
    return true;
}

bool ReadDriverScript(const std::string& path, std::string& text, std::string& error)
{
    text.clear();
    std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::string("cannot open the script: ") + std::strerror(errno);
        return false;
    }
    // Standard input is not ours to close, so the pointer is null for it, and unique_ptr calls no
    // deleter on null.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file == stdin ? nullptr : file, std::fclose);
    char buffer[8192];
    for (;;) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file);
        text.append(buffer, got);
        // Tested after every block, so an endless input is given up at most one buffer past the
        // limit. A script of exactly kMaxScriptBytes is accepted.
        if (text.size() > kMaxScriptBytes) {
            error = "the script is longer than " + std::to_string(kMaxScriptBytes) + " bytes";
            return false;
        }
        if (got < sizeof buffer)
            break;
    }
    // A short read means either the end or a failure, and only ferror tells them apart. On failure
    // text keeps what was read so far.
    if (std::ferror(file)) {
        error = std::string("cannot read the script: ") + std::strerror(errno);
        return false;
    }
    return true;
}
}  // namespace Platform
