#pragma once
#include <functional>

namespace Platform {
// The orderly shutdown, one slot per stage, run in this order: every
// object that holds GL, AL or collision handles goes while its library
// still runs, rather than in static destructors after it has gone.
struct ShutdownSteps
{
    std::function<void()> timer;      // stdout is flushed just before
    std::function<void()> particles;
    std::function<void()> entities;
    std::function<void()> collision;  // collision nodes, then the space and the library
    std::function<void()> caches;     // meshes and textures
    std::function<void()> sound;
    std::function<void()> context;    // GL context, window, SDL
};

// Runs the steps once: a save first when the application terminates.
class Terminator
{
public:
    Terminator(std::function<void()> save, ShutdownSteps steps);

    // Saves, then shuts down; 0. Later calls do nothing.
    int WillTerminate();
    // Shuts down without saving; 0. Later calls do nothing.
    int ShutDown();
    bool IsDone() const { return m_done; }

private:
    std::function<void()> m_save;
    ShutdownSteps m_steps;
    bool m_done = false;
};
}  // namespace Platform
