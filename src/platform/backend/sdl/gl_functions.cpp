// The renderer's GL calls. See gl_functions.h.
#include "platform/backend/sdl/gl_functions.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace engine::gl {

bool Functions::Load(const char*& missing) {
    missing = nullptr;
#ifdef __EMSCRIPTEN__
#define ATELIER_GL_LOAD(name) name = &::gl##name;
#else
    // A function pointer from the driver's untyped address; memcpy keeps the conversion defined.
#define ATELIER_GL_LOAD(name)                                          \
    if (void* address = SDL_GL_GetProcAddress("gl" #name)) {           \
        std::memcpy(&name, &address, sizeof(name));                    \
    } else if (!missing) {                                             \
        missing = "gl" #name;                                          \
    }
#endif
    ATELIER_GL_CALLS(ATELIER_GL_LOAD)
#undef ATELIER_GL_LOAD
    return missing == nullptr;
}

}  // namespace engine::gl
