#include "Game/Classes/SkyfendMain.h"

#include "Game/Classes/SkyfendAppDelegate.h"
#include "Platform/Shell.h"
#include "Utility/AtomicFile.h"

int SkyfendMain(Platform::Clock& clock, const SkyfendInput& input, const std::string& dataFolder)
{
    // A file-size limit must fail a save, not kill the game halfway through it.
    AtomicFile::IgnoreFileSizeSignal();
    Platform::Shell shell(clock);
    SkyfendAppDelegate app(shell, dataFolder);
    if (!app.applicationDidFinishLaunching()) {
        app.ShutDown();
        return 1;
    }
    app.glView()->layoutSubviews();
    return input(shell, app);
}
