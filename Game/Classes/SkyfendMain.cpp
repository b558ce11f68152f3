#include "Game/Classes/SkyfendMain.h"

#include <malloc.h>

#include "Game/Classes/SkyfendAppDelegate.h"
#include "Platform/Shell.h"
#include "Utility/AtomicFile.h"

int SkyfendMain(Platform::Clock& clock, const SkyfendInput& input, const std::string& dataFolder)
{
    // A file-size limit must fail a save, not kill the game halfway through it.
    AtomicFile::IgnoreFileSizeSignal();
    // Large blocks (decoded images, sound data) go back to the system when
    // freed, so the launch's passing buffers do not stay resident.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // One arena for every thread: the launch's decode workers would each
    // keep an arena of freed blocks resident, and the threads allocate
    // little once the game runs.
    mallopt(M_ARENA_MAX, 1);
    Platform::Shell shell(clock);
    SkyfendAppDelegate app(shell, dataFolder);
    if (!app.applicationDidFinishLaunching()) {
        app.ShutDown();
        return 1;
    }
    // What the launch freed goes back before the first frame adds its own.
    malloc_trim(0);
    app.glView()->layoutSubviews();
    // Off the way to the first frame: the controllers plugged in at launch
    // are announced by added events all the same, and handled from the
    // first event pump on, as before.
    shell.GameControllers().Start();
    // From the first frame on, a frame's large blocks are reused, not mapped
    // anew each frame (about what the allocator settles on by itself).
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
    return input(shell, app);
}
