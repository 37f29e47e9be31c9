// What the window front end and the offscreen pictures share of SDL: the sub-systems they start
// and the GL renderer they need (custom blend modes for the sprite masks). Internal to this
// backend.
#pragma once

struct SDL_Window;
struct SDL_Renderer;

namespace engine::detail {

// Owns a window, its renderer and the sub-systems started for them; closes them in order.
struct SdlSession {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool video = false;
    bool image = false;
    bool ttf = false;

    SdlSession() = default;
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    ~SdlSession();

    // Starts video and events (on the offscreen driver when `offscreen`), images and fonts.
    // False, with a log line, when video cannot start.
    bool Start(bool offscreen, const char* what);
};

// A GL renderer for `window` (OpenGL, else OpenGL ES 2); null, with a log line per driver tried.
SDL_Renderer* CreateGlRenderer(SDL_Window* window, bool vsync);

}  // namespace engine::detail
