/*
 * Runs the game through SDL, in a window or on the offscreen video driver, and also makes single
 * pictures and contact sheets. A normal pass of the run loop drains SDL's events into the world's
 * input, steps the world once, draws it and waits out the rest of the frame. Mouse and touch both
 * end up as one pointer in renderer pixels. The SDL handles belong to a session object whose
 * destructor releases them, so the drawing object built on top has to be destroyed first. The
 * picture maker shares that session and the GL set-up, but leaves stepping the world to its
 * caller.
 */
#include "platform/backend/sdl/sdl_app.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/backend/sdl/sdl_audio.h"
#include "platform/backend/sdl/sdl_renderer.h"
#include "platform/input_recorder.h"
#include "platform/log.h"
#include "platform/world.h"

namespace engine {
namespace {

// Owns the SDL handles of one run. Each is filled in or flagged as its step succeeds, so an early
// return releases just what was started. The order of release matters: the renderer goes before
// its window, and the video system last.
struct SdlSession {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool video = false;
    bool image = false;
    bool ttf = false;
    ~SdlSession() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        // Sub-systems count their users, so several sessions (a test's pictures at two sizes)
        // can live side by side.
        if (ttf) TTF_Quit();
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

// Tries the GL backends in order: custom blend modes (for masks) need them.
SDL_Renderer* CreateGlRenderer(SDL_Window* window, bool vsync) {
    // Naming a driver turns SDL's batching of draw calls off unless it is asked for.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    for (const char* driver : {"opengl", "opengles2"}) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
        Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
        // Callers ask for vsync only when there is a window on a display; an offscreen run should
        // go as fast as it can draw.
        if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
        // Index -1 leaves the choice to SDL, which tries the driver named in the hint first.
        if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags)) return r;
        Log::Warning(std::string("RENDER: no ") + driver + " renderer: " + SDL_GetError());
    }
    return nullptr;
}

// Window points to renderer pixels (they differ on high-density displays).
Vec2 ToPixels(SDL_Window* window, SDL_Renderer* renderer, float x, float y) {
    // The sizes start at 1 so that a query that leaves them unwritten cannot cause a division by
    // zero.
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &pw, &ph);
    // With a window of 850 x 480 points and an output of 1700 x 960 pixels, the point (100, 50)
    // becomes the pixel (200, 100).
    return {x * static_cast<float>(pw) / static_cast<float>(ww), y * static_cast<float>(ph) / static_cast<float>(wh)};
}

// Index 7 gives shot_0007.png. Four digits is a minimum, not a limit: 12345 gives shot_12345.png,
// and 32 bytes hold any int.
std::string ShotName(const std::string& dir, int index) {
    char name[32];
    std::snprintf(name, sizeof name, "shot_%04d.png", index);
    return (std::filesystem::path(dir) / name).string();
}

}  // namespace

// Looks at the environment alone and connects to nothing. A variable that is set but empty counts
// as no display.
bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// Returns 1 when the run cannot start or when a picture could not be saved, otherwise 0. A failed
// picture does not stop the run; it shows in the result at the end.
int RunWithSdl(World& world, const SdlRunOptions& o) {
    SdlSession sdl;
    // SDL picks its video driver during initialisation, so this hint has to be set before it.
    if (o.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // One pointer: touches are folded in by hand, so SDL must not also turn them into mouse
    // presses, nor mouse presses into touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Makes Android deliver the back button as the key SDLK_AC_BACK, handled below together with
    // Escape, instead of leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("APP: cannot start the video system: ") + SDL_GetError());
        return 1;
    }
    sdl.video = true;
    sdl.image = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    // A missing font engine is not fatal: the run goes on without texts.
    sdl.ttf = TTF_Init() == 0;
    if (!sdl.ttf) Log::Warning(std::string("RENDER: no font engine, texts are not drawn: ") + TTF_GetError());

    // High-density output means the renderer may have more pixels than the window has points, so
    // sizes below are asked of the renderer and mouse positions go through ToPixels.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!o.offscreen) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdl.window = SDL_CreateWindow("Shoe Atelier", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!sdl.window) {
        Log::Error(std::string("APP: cannot open a window: ") + SDL_GetError());
        return 1;
    }
    SDL_SetWindowMinimumSize(sdl.window, 340, 192);
    sdl.renderer = CreateGlRenderer(sdl.window, !o.offscreen);
    if (!sdl.renderer) {
        Log::Error("APP: no OpenGL or OpenGL ES 2 renderer; the game needs one to draw sprite masks");
        return 1;
    }
    // Declared after the session, so it is destroyed before the window and renderer it was given.
    SdlRenderer renderer(sdl.window, sdl.renderer, o.fontPath);
    Log::Info(std::string("RENDER: video driver '") + SDL_GetCurrentVideoDriver() + "', renderer '" + renderer.Name() + "'");

    // A borrowed pointer for pausing: ownership moves to the audio system. It stays null when
    // muted or when no device opens, so each use checks it.
    MixerAudioDevice* mixer = nullptr;
    if (!o.mute) {
        if (auto device = MixerAudioDevice::Open(world.GetAssets())) {
            mixer = device.get();
            world.GetSystem<AudioSystem>().SetDevice(std::move(device));
        }
    } else {
        Log::Info(o.offscreen ? "AUDIO: no audio device for a run without a window" : "AUDIO: muted (--mute); no audio device opened");
    }

    int pw = o.width, ph = o.height;
    SDL_GetRendererOutputSize(sdl.renderer, &pw, &ph);
    world.MainCamera().SetScreenSize(pw, ph);

    FixedStepClock fixed;
    SteadyClock steady;
    // A recording replays frame for frame only if every frame was the fixed step.
    InputRecorder recorder;
    if (!o.recordPath.empty() && !recorder.Open(o.recordPath, world, o.seed)) return 1;
    // The steady clock serves a plain windowed run; offscreen runs and recordings take the fixed
    // step.
    FrameClock& clock = (o.offscreen || recorder.IsOpen()) ? static_cast<FrameClock&>(fixed) : steady;
    const bool wantsPictures = !o.screenshot.empty() || !o.screenshotDir.empty();
    if (!o.screenshotDir.empty()) std::filesystem::create_directories(o.screenshotDir);
    // -1 means no limit. Offscreen runs have no window to close, so they get 600 frames unless
    // told otherwise.
    const long frameLimit = o.frames ? *o.frames : (o.offscreen ? 600 : -1);
    bool picturesFailed = false;
    int shotIndex = 0;
    double nextShot = 0;
    bool minimised = false;
    bool fullscreen = o.fullscreen;
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    Input& input = world.GetInput();
    // Mouse and finger both pass through these three helpers, so a recording holds the same pixel
    // positions the game receives. Events are handled before the step, so they carry the frame
    // count from before it.
    auto down = [&](Vec2 p) {
        recorder.Down(world.Time().frameCount, p);
        input.PointerDown(p);
    };
    auto move = [&](Vec2 p) {
        recorder.Move(world.Time().frameCount, p);
        input.PointerMove(p);
    };
    auto up = [&](Vec2 p) {
        recorder.Up(world.Time().frameCount, p);
        input.PointerUp(p);
    };

    for (long frame = 0; frameLimit < 0 || frame < frameLimit; ++frame) {
        // Taken before the events are read, so the pacing at the end covers the whole frame.
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                // Only a request: the loop checks it once the events are drained, the same way out
                // as when the game itself asks to quit.
                case SDL_QUIT: world.App().Quit(); break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                        minimised = true;
                        steady.SetPaused(true);
                        if (mixer) mixer->SetPaused(true);
                    } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
                        minimised = false;
                        steady.SetPaused(false);
                        if (mixer) mixer->SetPaused(false);
                    } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        // Asked of the renderer because the event reports window points. It also
                        // arrives after the F11 switch, so the camera follows that too.
                        SDL_GetRendererOutputSize(sdl.renderer, &pw, &ph);
                        world.MainCamera().SetScreenSize(pw, ph);
                    }
                    break;
                case SDL_KEYDOWN:
                    // A held key repeats, which would otherwise flip full screen back and forth or
                    // send many back presses.
                    if (e.key.repeat) break;
                    if (e.key.keysym.sym == SDLK_F11) {
                        fullscreen = !fullscreen;
                        SDL_SetWindowFullscreen(sdl.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                    } else if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                        recorder.Back(world.Time().frameCount);
                        input.BackDown();
                    }
                    break;
                case SDL_KEYUP:
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                        recorder.BackUp(world.Time().frameCount);
                        input.BackUp();
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                        down(ToPixels(sdl.window, sdl.renderer, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                        up(ToPixels(sdl.window, sdl.renderer, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                    break;
                case SDL_MOUSEMOTION:
                    // Motion is passed on with no button held as well.
                    if (e.motion.which != SDL_TOUCH_MOUSEID)
                        move(ToPixels(sdl.window, sdl.renderer, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                    break;
                case SDL_FINGERDOWN:
                    // The first finger is the pointer; with multi-touch off, the others are ignored.
                    if (fingerDown && (!input.MultiTouchEnabled() || e.tfinger.fingerId != finger)) break;
                    finger = e.tfinger.fingerId;
                    fingerDown = true;
                    // SDL gives finger positions as fractions of the window: 0.5 across an output
                    // 1700 pixels wide is pixel 850.
                    down({e.tfinger.x * static_cast<float>(pw), e.tfinger.y * static_cast<float>(ph)});
                    break;
                case SDL_FINGERMOTION:
                    if (fingerDown && e.tfinger.fingerId == finger) move({e.tfinger.x * static_cast<float>(pw), e.tfinger.y * static_cast<float>(ph)});
                    break;
                case SDL_FINGERUP:
                    if (fingerDown && e.tfinger.fingerId == finger) {
                        fingerDown = false;
                        up({e.tfinger.x * static_cast<float>(pw), e.tfinger.y * static_cast<float>(ph)});
                    }
                    break;
                default: break;
            }
        }
        if (world.App().QuitRequested()) break;
        if (minimised) {  // the whole game clock stands still, as on a phone in the background
            SDL_Delay(50);
            // Cancels the loop's own increment, so time spent minimised does not use up the frame
            // limit.
            --frame;
            continue;
        }
        world.Step(clock.Tick());

        const bool lastFrame = frameLimit >= 0 && frame + 1 >= frameLimit;
        // The tolerance covers rounding in the summed time: sixty steps of 1/60 s may land just
        // under 1.0, and the picture would slip a frame.
        const bool dirShot = !o.screenshotDir.empty() && world.Time().time + 1e-9 >= nextShot;
        // Tied to the frame limit: a run without one, or one that quits before reaching it, writes
        // no final picture.
        const bool finalShot = lastFrame && !o.screenshot.empty();
        // Offscreen frames are drawn only when a picture is due; the rest are just stepped.
        if (!o.offscreen || dirShot || finalShot) {
            renderer.Draw(world);
            if (dirShot) {
                picturesFailed |= !renderer.SaveScreenshot(ShotName(o.screenshotDir, shotIndex++));
                // Counts on from the due time, not the current time, so lateness does not add up:
                // 0.5 gives 0, 0.5, 1.0. Zero or less falls back to one second.
                nextShot += o.screenshotEvery > 0 ? o.screenshotEvery : 1.0;
            }
            if (finalShot) picturesFailed |= !renderer.SaveScreenshot(o.screenshot);
            // Comes after the saving, since SDL does not promise the back buffer's contents once
            // it is presented.
            SDL_RenderPresent(sdl.renderer);
        }
        if (!o.offscreen) {
            // Vsync paces us on most displays; this cap holds where it does not.
            const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / static_cast<double>(SDL_GetPerformanceFrequency());
            // A frame that took 5 ms leaves 11.67 ms, cut to a delay of 11 whole milliseconds.
            if (elapsed < 1.0 / 60.0) SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - elapsed) * 1000.0));
        }
    }
    (void)wantsPictures;
    recorder.Close(world.Time().frameCount);
    // The mixer belongs to the world's audio system; hand the world a silent device again before
    // the mixer's subsystem goes with this function.
    if (mixer) world.GetSystem<AudioSystem>().SetDevice(std::make_unique<HeadlessAudioDevice>());
    Log::Info("APP: " + std::to_string(world.Time().frameCount) + " frames in scene '" + world.CurrentSceneName() + "'");
    return picturesFailed ? 1 : 0;
}

}  // namespace engine

namespace engine {

// Members are destroyed in reverse order, so the session must stay declared before the renderer
// that uses its handles.
struct OffscreenPictures::Impl {
    SdlSession sdl;
    std::unique_ptr<SdlRenderer> renderer;
    int width = 0, height = 0;
};

// Returns null when video, window or renderer cannot be had; the half-built object then releases
// what it had already started. Missing fonts do not count as failure.
std::unique_ptr<OffscreenPictures> OffscreenPictures::Create(int width, int height, const std::string& fontPath) {
    std::unique_ptr<OffscreenPictures> pictures(new OffscreenPictures());
    pictures->impl_ = std::make_unique<Impl>();
    Impl& p = *pictures->impl_;
    // Takes effect only if this call is what starts SDL's video; when it is already running, the
    // driver in use stays.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("RENDER: no offscreen video: ") + SDL_GetError());
        return nullptr;
    }
    p.sdl.video = true;
    p.sdl.image = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    p.sdl.ttf = TTF_Init() == 0;
    p.sdl.window = SDL_CreateWindow("Shoe Atelier", 0, 0, width, height, SDL_WINDOW_OPENGL);
    if (!p.sdl.window) {
        Log::Error(std::string("RENDER: no offscreen window: ") + SDL_GetError());
        return nullptr;
    }
    p.sdl.renderer = CreateGlRenderer(p.sdl.window, false);
    if (!p.sdl.renderer) return nullptr;
    p.renderer = std::make_unique<SdlRenderer>(p.sdl.window, p.sdl.renderer, fontPath);
    p.width = width;
    p.height = height;
    Log::Info(std::string("RENDER: video driver '") + SDL_GetCurrentVideoDriver() + "', renderer '" + p.renderer->Name() + "'");
    return pictures;
}

OffscreenPictures::~OffscreenPictures() {
    if (impl_) impl_->renderer.reset();
}

SdlRenderer& OffscreenPictures::Renderer() { return *impl_->renderer; }

// Draws the world as it stands, without stepping it. The camera size is set on each call because
// the world may have been laid out for another size, and it is left at this one afterwards.
bool OffscreenPictures::Draw(World& world, std::vector<unsigned char>& rgba, int& width, int& height) {
    world.MainCamera().SetScreenSize(impl_->width, impl_->height);
    impl_->renderer->Draw(world);
    return impl_->renderer->ReadPixels(rgba, width, height);
}

bool OffscreenPictures::Capture(World& world, const std::string& path) {
    world.MainCamera().SetScreenSize(impl_->width, impl_->height);
    impl_->renderer->Draw(world);
    return impl_->renderer->SaveScreenshot(path);
}

}  // namespace engine

namespace engine {

// Scales the pictures into a grid, filled row by row, and saves it as a PNG. Returns false for an
// empty list or unusable sizes, and when nothing could be loaded or written.
bool WriteContactSheet(const std::vector<std::string>& pictures, const std::string& path, int columns, int thumbWidth) {
    if (pictures.empty() || columns < 1 || thumbWidth < 8) return false;
    // Thumbnails have a fixed 85:48 shape, and pictures of another shape are stretched to it. The
    // least width allowed, 8, still gives a height of 4.
    const int thumbHeight = thumbWidth * 48 / 85;
    const int gap = 8;
    const int count = static_cast<int>(pictures.size());
    // Rounds up, so a part-filled last row gets its space: 5 pictures in 2 columns take 3 rows.
    // With thumbnails 170 wide and 96 high, the sheet is 364 x 320.
    const int rows = (count + columns - 1) / columns;
    const int width = columns * (thumbWidth + gap) + gap, height = rows * (thumbHeight + gap) + gap;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sheet) return false;
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 0x2A, 0x1B, 0x2E, 255));
    int drawn = 0;
    for (int i = 0; i < count; ++i) {
        SDL_Surface* picture = IMG_Load(pictures[static_cast<size_t>(i)].c_str());
        if (!picture) {
            Log::Warning("RENDER: contact sheet skips '" + pictures[static_cast<size_t>(i)] + "': " + IMG_GetError());
            // The cell stays empty and later pictures keep their places, since the position
            // follows from the index, not from the number drawn.
            continue;
        }
        // In that same sheet, index 3 is column 1, row 1, and lands at (186, 112).
        SDL_Rect to{gap + (i % columns) * (thumbWidth + gap), gap + (i / columns) * (thumbHeight + gap), thumbWidth, thumbHeight};
        SDL_BlitScaled(picture, nullptr, sheet, &to);
        SDL_FreeSurface(picture);
        ++drawn;
    }
    const bool ok = drawn > 0 && IMG_SavePNG(sheet, path.c_str()) == 0;
    SDL_FreeSurface(sheet);
    if (!ok) Log::Error("RENDER: cannot write contact sheet '" + path + "'");
    return ok;
}

}  // namespace engine
