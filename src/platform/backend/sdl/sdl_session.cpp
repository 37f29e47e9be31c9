// SDL sessions and the GL renderer. See sdl_session.h.
#include "platform/backend/sdl/sdl_session.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#endif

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

namespace {

#ifdef __EMSCRIPTEN__
// In the browser GL is WebGL: there is no driver library to pin.
void PinGlDriver() {}
#else
// The GL driver (Mesa's EGL/GLX front, its dri module, LLVM) keeps allocations for the life of
// the process and is unloaded at exit. Unloaded, the leak checker of the sanitizer build cannot
// name the code that made them and reports them as the game's. Pinned in memory, they are named,
// and tools/sanitizer/lsan.supp suppresses them by library; nothing else changes.
int PinGlLibrary(struct dl_phdr_info* info, size_t, void*) {
    const std::string name = info->dlpi_name ? info->dlpi_name : "";
    for (const char* part : {"/dri/", "EGL", "GLX", "libGL", "glapi", "gallium", "LLVM", "libdrm"}) {
        if (name.find(part) == std::string::npos) continue;
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);  // takes no new reference
        break;
    }
    return 0;
}

void PinGlDriver() { dl_iterate_phdr(PinGlLibrary, nullptr); }
#endif

}  // namespace

SDL_Renderer* CreateGlRenderer(SDL_Window* window, bool vsync) {
    // Naming a driver turns SDL's batching of draw calls off unless it is asked for.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    for (const char* driver : {"opengl", "opengles2"}) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
        Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
        if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
        if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags)) {
            PinGlDriver();
            return r;
        }
        Log::Warning(std::string("RENDER: no ") + driver + " renderer: " + SDL_GetError());
    }
    return nullptr;
}

}  // namespace engine::detail
