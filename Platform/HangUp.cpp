#include "Platform/HangUp.h"

#include <signal.h>

namespace Platform {
namespace {
volatile sig_atomic_t g_hangUp = 0;

// Only a flag: nothing else is safe inside a signal handler.
void OnHangUp(int) { g_hangUp = 1; }
}  // namespace

void CatchHangUp()
{
    struct sigaction action = {};
    action.sa_handler = OnHangUp;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

bool HangUpReceived() { return g_hangUp != 0; }
}  // namespace Platform
