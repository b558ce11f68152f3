/*
 * Picks the whole-number window scale from the display's usable size.
 */
#include "Platform/ScreenScale.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace Platform {
// 1920 x 1080 gives min(6, 2) = 2; 300 x 400 gives 0, raised to 1.
int ScaleToFit(int width, int height) { return std::max(1, std::min(width / 320, height / 480)); }

int WindowScale()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0)
        return 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return 1;
    return ScaleToFit(usable.w, usable.h);
}
}  // namespace Platform
