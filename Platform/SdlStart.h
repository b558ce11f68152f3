#pragma once

namespace Platform {
// SDL's video, events and timer parts, and the GL library kept loaded for
// the whole run, with SIGHUP caught. False, with a message naming SDL's
// error, on failure. The controller part starts after the first frame
// (Platform::Controllers::Start).
bool StartSDL();
}  // namespace Platform
