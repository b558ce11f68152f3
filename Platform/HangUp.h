#pragma once

namespace Platform {
// A closed terminal sends SIGHUP, which would kill the game unsaved; the
// loops treat it as a quit instead. SDL itself catches SIGINT and SIGTERM.
void CatchHangUp();
// Whether a SIGHUP has arrived since CatchHangUp.
bool HangUpReceived();
}  // namespace Platform
