// SDL sessions and the GL renderer. See sdl_session.h.
#include "platform/backend/sdl/sdl_session.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <string>

#include "platform/log.h"

namespace engine::detail {

SdlSession::~SdlSession() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    // Sub-systems count their users, so several sessions (a test's pictures at two sizes) can
    // live side by side.
    if (ttf) TTF_Quit();
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlSession::Start(bool offscreen, const char* what) {
    if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string(what) + SDL_GetError());
        return false;
    }
    video = true;
    image = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    ttf = TTF_Init() == 0;
    return true;
}

SDL_Renderer* CreateGlRenderer(SDL_Window* window, bool vsync) {
    // Naming a driver turns SDL's batching of draw calls off unless it is asked for.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    for (const char* driver : {"opengl", "opengles2"}) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
        Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
        if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
        if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags)) return r;
        Log::Warning(std::string("RENDER: no ") + driver + " renderer: " + SDL_GetError());
    }
    return nullptr;
}

}  // namespace engine::detail
