#pragma once

class CGameEngine;

namespace Platform {
class FrameTimer;

// The engine's part of a frame: the measured step times the engine's time
// scale goes to its Update. Returns the step.
float StepEngine(FrameTimer& timer, CGameEngine* engine);
}  // namespace Platform
