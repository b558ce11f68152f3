#include "Platform/SdlStart.h"

#include <SDL.h>

#include <cstdio>

#include "Platform/HangUp.h"

namespace Platform {
bool StartSDL()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "Could not start SDL: %s\n", SDL_GetError());
        return false;
    }
    // After SDL_Init, which installs SDL's own SIGINT and SIGTERM handlers.
    CatchHangUp();
    // The profile decides which GL library the video driver loads (EGL for
    // ES 1.x on X11), so it is set before the library is loaded once here.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        std::fprintf(stderr, "Could not load OpenGL ES: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    return true;
}
}  // namespace Platform
