/*
 * Runs the save and the shutdown steps at most once. Both entry points share m_done, so after
 * either has shut down, the other returns 0 without saving.
 */
#include "Platform/Shutdown.h"

#include <cstdio>
#include <utility>

namespace Platform {
namespace {
void Run(const std::function<void()>& step)
{
    if (step)
        step();
}
}  // namespace

Terminator::Terminator(std::function<void()> save, ShutdownSteps steps)
    : m_save(std::move(save)), m_steps(std::move(steps))
{
}

int Terminator::WillTerminate()
{
    if (m_done)
        return 0;
    Run(m_save);
    return ShutDown();
}

int Terminator::ShutDown()
{
    if (m_done)
        return 0;
    // Set before the steps, so one that calls back here returns at once.
    m_done = true;
    std::fflush(stdout);
    Run(m_steps.timer);
    Run(m_steps.particles);
    Run(m_steps.entities);
    Run(m_steps.collision);
    Run(m_steps.caches);
    Run(m_steps.sound);
    Run(m_steps.context);
    return 0;
}
}  // namespace Platform
