#pragma once

namespace Platform {
// SDL's video, events, timer and controller parts, and the GL library kept
// loaded for the whole run, with SIGHUP caught. False, with a message
// naming SDL's error, on failure.
bool StartSDL();
}  // namespace Platform
