/*
 * Starts a child process with its standard streams tied to files, then collects what it wrote and
 * how it ended. The constructor forks and execs; WaitForOutput and Wait poll with waitpid against
 * a monotonic deadline, and the destructor kills a child that neither of them has collected. They
 * share m_pid, m_reaped and m_rawStatus: once one call has reaped the child, Wait uses the stored
 * status, because a child can be collected just once.
 */
#include "Driver/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace test {

namespace {
double Seconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

void Pause()
{
    const timespec pause{0, 2000000};
    nanosleep(&pause, nullptr);
}
}  // namespace

Process::Process(const std::vector<std::string>& argv, const Environment& env, const std::string& dir,
                 const std::string& stdinText)
    : m_outPath(dir + "/stdout.txt"), m_errPath(dir + "/stderr.txt")
{
    const std::string inPath = dir + "/stdin.txt";
    WriteFile(inPath, stdinText);

    // Everything is prepared before the fork: the child only redirects and execs.
    std::vector<std::string> variables;
    // Inherited entries whose name appears in env are dropped here, so an old DISPLAY does not
    // survive beside the new one, and a name with an empty value ends up unset.
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        bool replaced = false;
        for (const auto& [key, value] : env)
            replaced |= key == name;
        if (!replaced)
            variables.push_back(variable);
    }
    for (const auto& [key, value] : env)
        if (!value.empty())
            variables.push_back(key + "=" + value);
    // The pointers are taken once variables is complete, since a growing vector would move its
    // strings and leave them dangling.
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    const int in = open(inPath.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = open(m_outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = open(m_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::fflush(stdout);
    std::fflush(stderr);
    // If a file did not open, m_pid stays -1, and the check after the closes covers that case and
    // a failed fork alike.
    if (in >= 0 && out >= 0 && err >= 0)
        m_pid = fork();
    if (m_pid == 0) {
        // The copies made by dup2 lack O_CLOEXEC and stay open across execve, while the original
        // descriptors close there.
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execve(args[0], args.data(), envp.data());
        // Reached when execve fails; _exit keeps the child from running the test program's exit
        // handlers.
        _exit(127);
    }
    for (int fd : {in, out, err})
        if (fd >= 0)
            close(fd);
    if (m_pid < 0) {
        ADD_FAILURE() << "could not start " << argv[0];
        m_reaped = true;
    }
}

Process::~Process()
{
    // A reaped pid may already belong to another process, so it must not be signalled.
    if (m_pid > 0 && !m_reaped) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

std::string Process::Out() const { return ReadFile(m_outPath); }

bool Process::WaitForOutput(const std::string& text, double seconds)
{
    const double end = Seconds() + seconds;
    while (m_pid > 0 && Seconds() < end) {
        if (Out().find(text) != std::string::npos)
            return true;
        if (!m_reaped && waitpid(m_pid, &m_rawStatus, WNOHANG) == m_pid) {
            m_reaped = true;
            // The child may have written the text between the read above and its exit, so the file
            // is read again.
            return Out().find(text) != std::string::npos;
        }
        Pause();
    }
    return false;
}

ProcessResult Process::Wait(double seconds)
{
    ProcessResult result;
    if (m_pid < 0)
        return result;
    const double end = Seconds() + seconds;
    while (!m_reaped) {
        if (waitpid(m_pid, &m_rawStatus, WNOHANG) == m_pid) {
            m_reaped = true;
            break;
        }
        if (Seconds() >= end) {
            result.timedOut = true;
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &m_rawStatus, 0);
            m_reaped = true;
            break;
        }
        Pause();
    }
    // A child killed at the deadline gives exited false and status -1, as does one ended by a
    // signal.
    result.exited = !result.timedOut && WIFEXITED(m_rawStatus);
    result.status = result.exited ? WEXITSTATUS(m_rawStatus) : -1;
    result.out = ReadFile(m_outPath);
    result.err = ReadFile(m_errPath);
    return result;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const Environment& env, const std::string& dir,
                         const std::string& stdinText, double seconds)
{
    Process process(argv, env, dir, stdinText);
    return process.Wait(seconds);
}

std::string BuiltExecutable(const char* name)
{
    const std::string path = std::string(FLAK_BINARY_DIR) + "/" + name;
    if (access(path.c_str(), X_OK) != 0) {
        ADD_FAILURE() << path << " is missing: build the whole project before these tests";
        return {};
    }
    return path;
}

}  // namespace test
