/*
 * Collects frame durations during a run and renders them as Markdown at the end. AddFrame stores
 * milliseconds and, on its first call, the GL strings, so that call needs a current GL context.
 * Table makes no GL calls; it joins the stored figures with facts about the machine, the build and
 * the process, and Write hands the text to AtomicFile.
 */
#include "Platform/TimeDemo.h"

#include <GLES/gl.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "Platform/FrameStats.h"
#include "Utility/AtomicFile.h"

namespace Platform {
namespace {
std::string CpuName()
{
    // The first "model name" line stands for all cores; a system whose cpuinfo has no such line
    // gives "unknown".
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line))
        if (line.rfind("model name", 0) == 0)
            if (size_t colon = line.find(':'); colon != std::string::npos)
                return line.substr(line.find_first_not_of(' ', colon + 1));
    return "unknown";
}

std::string GLString(GLenum name)
{
    // glGetString returns null on an error, and a std::string must not be built from null.
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "unknown";
}

// Markdown cells hold no '|' or line breaks.
std::string Cell(std::string text)
{
    for (char& c : text)
        if (c == '|' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// Arguments beyond those the format names are ignored, so one function serves rows of one to five
// figures. The format must use only floating-point conversions, and text past 255 characters is
// cut.
std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0, double e = 0)
{
    char line[256];
    std::snprintf(line, sizeof line, format, a, b, c, d, e);
    return line;
}

std::string StatsRow(const char* name, const std::vector<double>& frames)
{
    const FrameStats s = SummariseFrames(frames);
    return "| " + std::string(name) + " | " + std::to_string(s.count) +
           Format(" | %.3f | %.3f | %.3f | %.3f | %.3f |\n", s.median, s.p95, s.p99, s.max, s.mean);
}
}  // namespace

TimeDemo::TimeDemo(double launchStart) : m_launchStart(launchStart) {}

double TimeDemo::Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void TimeDemo::AddFrame(double startSeconds, double endSeconds, bool playing)
{
    // The negative start value marks that no frame has come yet, so this block runs once, given
    // end times of 0 or more.
    if (m_firstFrameEnd < 0.0) {
        // Read while the context is current; the table is written after it is gone.
        m_firstFrameEnd = endSeconds;
        m_renderer = GLString(GL_RENDERER);
        m_version = GLString(GL_VERSION);
    }
    const double millis = (endSeconds - startSeconds) * 1000.0;
    // Frames of the "Playing" screen go into both lists, so the "all" row includes them.
    m_all.push_back(millis);
    if (playing)
        m_playing.push_back(millis);
}

std::string TimeDemo::Table() const
{
    // Mesa's llvmpipe takes its number of rendering threads from this variable, which affects the
    // frame times.
    const char* threads = std::getenv("LP_NUM_THREADS");
#if defined(__clang__)
    const char* compiler = "clang " __clang_version__;
#else
    const char* compiler = "GCC " __VERSION__;
#endif
#ifdef FLAK_BUILD_TYPE
    const char* build = FLAK_BUILD_TYPE;
#else
    const char* build = "unknown";
#endif
    // Stays zeroed if the call fails, which would show a peak of 0.0.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    std::string table = "| machine | |\n|---|---|\n";
    table += "| CPU | " + Cell(CpuName()) + " |\n";
    table += "| GL_RENDERER | " + Cell(m_renderer) + " |\n";
    table += "| GL_VERSION | " + Cell(m_version) + " |\n";
    table += "| LP_NUM_THREADS | " + Cell(threads ? threads : "unset") + " |\n";
    table += "| compiler | " + Cell(compiler) + " |\n";
    table += "| build | " + Cell(build) + " |\n\n";
    table += "| frames | count | median ms | p95 ms | p99 ms | max ms | mean ms |\n|---|---|---|---|---|---|---|\n";
    table += StatsRow("all", m_all);
    table += StatsRow("Playing", m_playing);
    table += "\n| run | |\n|---|---|\n";
    // The first frame's own duration, also counted in "all"; 0 when no frame was added.
    table += Format("| first frame ms | %.3f |\n", m_all.empty() ? 0.0 : m_all.front());
    // Both times must come from the same steady clock: a launch at 12.0 and a first frame ending
    // at 12.35 give 350 ms.
    table += Format("| launch to first frame ms | %.3f |\n",
                    m_firstFrameEnd < 0.0 ? 0.0 : (m_firstFrameEnd - m_launchStart) * 1000.0);
    // Linux reports ru_maxrss in KiB, so 204800 becomes 200.0 MiB.
    table += Format("| peak RSS MiB | %.1f |\n", double(usage.ru_maxrss) / 1024.0);
    return table;
}

bool TimeDemo::Write(const std::string& path) const
{
    if (AtomicFile::Replace(path, Table()) == AtomicFile::Result::kWritten)
        return true;
    std::fprintf(stderr, "could not write the frame-time table %s\n", path.c_str());
    return false;
}

}  // namespace Platform
