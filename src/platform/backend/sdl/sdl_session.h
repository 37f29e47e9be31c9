// What the window front end, the page and the offscreen pictures share of SDL: the sub-systems
// they start and the GL context the renderer draws with (OpenGL ES 2.0 with a stencil buffer for
// the sprite masks). Internal to this backend.
#pragma once

struct SDL_Window;

namespace engine::detail {

// Owns a window, its GL context and the sub-systems started for them; closes them in order.
struct SdlSession {
    SDL_Window* window = nullptr;
    void* gl = nullptr;  // SDL_GLContext
    bool video = false;
    bool image = false;
    bool ttf = false;

    SdlSession() = default;
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    ~SdlSession();

    // Starts video and events (on the offscreen driver when `offscreen`), images and fonts, and
    // asks for the GL context the renderer needs, so that windows made after it can have one.
    // False, with a log line, when video cannot start.
    bool Start(bool offscreen, const char* what);
};

// A GL context for `window`, made current: OpenGL ES 2.0, else desktop OpenGL 2.1 (the renderer
// uses the ES 2.0 calls of either). Null, with a log line per kind tried.
void* CreateGlContext(SDL_Window* window, bool vsync);

// The window's drawable size in pixels (more than its size in points on high-density displays).
void DrawableSize(SDL_Window* window, int& width, int& height);

}  // namespace engine::detail
