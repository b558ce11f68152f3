#pragma once
#include <string>
#include <vector>

namespace Platform {

// Frame times of a scripted run, written as a Markdown table: the machine,
// the GL driver and the build, then the frame statistics for all frames
// and for those drawn while the "Playing" screen was current.
class TimeDemo
{
public:
    // launchStart: seconds on the steady clock when main began.
    explicit TimeDemo(double launchStart);

    // One frame: from before the engine's update to after glFinish.
    void AddFrame(double startSeconds, double endSeconds, bool playing);
    // False, with a message on stderr, when the file cannot be written.
    bool Write(const std::string& path) const;
    // The table as Write stores it.
    std::string Table() const;

    // The steady clock in seconds.
    static double Now();

private:
    double m_launchStart;
    double m_firstFrameEnd = -1.0;
    std::string m_renderer = "unknown";
    std::string m_version = "unknown";
    std::vector<double> m_all;
    std::vector<double> m_playing;
};

}  // namespace Platform
