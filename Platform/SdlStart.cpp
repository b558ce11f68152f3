#include "Platform/SdlStart.h"

#include <SDL.h>

#include <cstdio>

namespace Platform {
bool StartSDL()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "Could not start SDL: %s\n", SDL_GetError());
        return false;
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        std::fprintf(stderr, "Could not load OpenGL ES: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    return true;
}
}  // namespace Platform
