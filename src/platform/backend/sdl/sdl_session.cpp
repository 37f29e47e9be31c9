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
    if (gl) SDL_GL_DeleteContext(gl);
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
    // Windows are made for GL with a stencil buffer; the context kind is chosen when it is made.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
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

void* CreateGlContext(SDL_Window* window, bool vsync) {
    struct Kind {
        const char* name;
        int profile, major, minor;
    };
    for (const Kind kind : {Kind{"OpenGL ES 2.0", SDL_GL_CONTEXT_PROFILE_ES, 2, 0}, Kind{"OpenGL 2.1", 0, 2, 1}}) {
#ifdef __EMSCRIPTEN__
        if (kind.profile != SDL_GL_CONTEXT_PROFILE_ES) break;  // the page has WebGL only
#endif
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
        if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
            SDL_GL_MakeCurrent(window, context);
#ifndef __EMSCRIPTEN__
            // The page's frames follow the browser's own clock.
            SDL_GL_SetSwapInterval(vsync ? 1 : 0);
#else
            (void)vsync;
#endif
            PinGlDriver();
            return context;
        }
        Log::Warning(std::string("RENDER: no ") + kind.name + " context: " + SDL_GetError());
    }
    return nullptr;
}

void DrawableSize(SDL_Window* window, int& width, int& height) { SDL_GL_GetDrawableSize(window, &width, &height); }

}  // namespace engine::detail
