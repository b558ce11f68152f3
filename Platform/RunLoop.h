#pragma once

namespace Platform {
class Application;
class Shell;

// The game's own loop: SDL's events are pumped until the frame timer's
// deadline, then the due readings go out and one frame is drawn. The quit
// event (a window close, SIGINT or SIGTERM) and a hang-up terminate.
// Returns the exit status.
int RunLoop(Shell& shell, Application& app);
}  // namespace Platform
