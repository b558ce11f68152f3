#pragma once
// Runs the built executables as child processes for the end-to-end tests.
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace test {

using Environment = std::vector<std::pair<std::string, std::string>>;

struct ProcessResult
{
    bool exited = false;  // false: killed by a signal or timed out
    int status = -1;      // the exit status when exited
    bool timedOut = false;
    std::string out;
    std::string err;
};

// A started child whose output goes to files in `dir`.
class Process
{
public:
    // argv[0] is the executable's path; env entries are set (an empty
    // value unsets). stdinText is fed as standard input.
    Process(const std::vector<std::string>& argv, const Environment& env, const std::string& dir,
            const std::string& stdinText = "");
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return m_pid; }
    // What the child has written so far.
    std::string Out() const;
    // Polls until the text shows on standard output; false on timeout or exit.
    bool WaitForOutput(const std::string& text, double seconds);
    // Waits for the exit; a child still running after the time is killed.
    ProcessResult Wait(double seconds);

private:
    std::string m_outPath;
    std::string m_errPath;
    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_rawStatus = 0;
};

// Runs to the end (at most `seconds`).
ProcessResult RunProcess(const std::vector<std::string>& argv, const Environment& env, const std::string& dir,
                         const std::string& stdinText = "", double seconds = 60);

// The executable in the build folder; empty (with a test failure) when missing.
std::string BuiltExecutable(const char* name);

}  // namespace test
