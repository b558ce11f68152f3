#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {
// One checked line of a driver script.
struct DriverCommand
{
    enum class Kind { Frames, Seconds, Touch, Tap, Tilt, Resign, Activate, Seed, Screenshot, State, Push, Quit };

    Kind kind = Kind::Frames;
    int line = 0;
    uint32_t count = 0;  // frames, seed
    double seconds = 0.0;
    int phase = 0;  // touch: 0 begin, 1 move, 3 end
    double x = 0.0, y = 0.0, z = 0.0;  // touch and tap point, tilt reading
    std::string file;  // screenshot
    std::string name;  // push: the screen
};

struct DriverScript
{
    std::vector<DriverCommand> commands;
};

struct ScriptError
{
    int line = 0;
    std::string message;
};

// One command per line; "#" starts a comment; blank lines are fine. Every
// line is checked: false with the first error.
bool ParseDriverScript(const std::string& text, DriverScript& script, ScriptError& error);

// The script's text from the file, or standard input for "-"; false with
// a message when it cannot be read or is longer than kMaxScriptBytes.
constexpr size_t kMaxScriptBytes = 1 << 20;
bool ReadDriverScript(const std::string& path, std::string& text, std::string& error);
}  // namespace Platform
