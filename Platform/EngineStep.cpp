/*
 * Takes the step even when there is no engine, so the time without one does not pile up into the
 * engine's first step.
 */
#include "Platform/EngineStep.h"

#include "GameEngine/GameEngine.h"
#include "Platform/FrameTimer.h"

namespace Platform {
float StepEngine(FrameTimer& timer, CGameEngine* engine)
{
    const float step = timer.TakeStep(engine ? engine->m_timeScale : 1.0f);
    if (engine)
        engine->Update(step);
    return step;
}
}  // namespace Platform
