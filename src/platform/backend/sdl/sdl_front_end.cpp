// The window front end. See sdl_front_end.h.
#include "platform/backend/sdl/sdl_front_end.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/backend/sdl/sdl_audio.h"
#include "platform/backend/sdl/sdl_pictures.h"
#include "platform/backend/sdl/sdl_renderer.h"
#include "platform/backend/sdl/sdl_session.h"
#include "platform/input_recorder.h"
#include "platform/log.h"
#include "platform/world.h"

namespace engine {
namespace {

// The keys the developer tools answer.
std::optional<ToolKey> ToolKeyOf(SDL_Keycode key) {
    // Keys outside this list give no value, so Events passes them by the tool and on to its own
    // handling, as with F11 and Escape.
    switch (key) {
        case SDLK_F1: return ToolKey::F1;
        case SDLK_F2: return ToolKey::F2;
        case SDLK_F3: return ToolKey::F3;
        case SDLK_F4: return ToolKey::F4;
        case SDLK_UP: return ToolKey::Up;
        case SDLK_DOWN: return ToolKey::Down;
        case SDLK_LEFT: return ToolKey::Left;
        case SDLK_RIGHT: return ToolKey::Right;
        case SDLK_PAGEUP: return ToolKey::PageUp;
        case SDLK_PAGEDOWN: return ToolKey::PageDown;
        default: return std::nullopt;
    }
}

// Window points to renderer pixels (they differ on high-density displays).
Vec2 ToPixels(SDL_Window* window, float x, float y) {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    detail::DrawableSize(window, pw, ph);
    return {x * static_cast<float>(pw) / static_cast<float>(ww), y * static_cast<float>(ph) / static_cast<float>(wh)};
}

// The SDL backend's offer to start-up: the window, pictures without one, and the desktop's own
// handler for the URLs a run in the window opens.
[[maybe_unused]] const bool kRegistered = [] {
    RegisterFrontEnd({"window", &DisplayAvailable, [](const FrontEndOptions& options) { return std::make_unique<SdlWindowFrontEnd>(options); }});
    RegisterUrlOpener("window", {[](const std::string& url, std::string& error) {
                          if (SDL_OpenURL(url.c_str()) == 0) return true;
                          error = SDL_GetError();
                          return false;
                      },
                      {}});
    RegisterPictureMaker([](int width, int height, const std::string& fontPath) -> std::unique_ptr<PictureMaker> {
        return OffscreenPictures::Create(width, height, fontPath);
    });
    return true;
}();

}  // namespace

bool DisplayAvailable() {
    // A variable that is set but empty counts as no display. This only reads the environment, so a
    // true result does not promise that Open will succeed.
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

struct SdlWindowFrontEnd::Impl {
    // The schedule is built from the member, not from the parameter, which has been moved from by
    // then. That relies on options being declared before schedule.
    explicit Impl(FrontEndOptions o) : options(std::move(o)), schedule(options) {}

    // The pointer goes to the tool first; what it takes never reaches the game.
    bool ToTool(ToolPointer what, Vec2 p) { return options.tool && options.tool->Pointer(what, p, *world); }
    void Down(Vec2 p) {
        if (ToTool(ToolPointer::Down, p)) return;
        recorder.Down(world->Time().frameCount, p);
        world->GetInput().PointerDown(p);
    }
    void Move(Vec2 p) {
        if (ToTool(ToolPointer::Move, p)) return;
        recorder.Move(world->Time().frameCount, p);
        world->GetInput().PointerMove(p);
    }
    void Up(Vec2 p) {
        if (ToTool(ToolPointer::Up, p)) return;
        recorder.Up(world->Time().frameCount, p);
        world->GetInput().PointerUp(p);
    }
    void Pixels(int& width, int& height) const { detail::DrawableSize(sdl.window, width, height); }
    void Events();

    FrontEndOptions options;
    PictureSchedule schedule;
    World* world = nullptr;
    detail::SdlSession sdl;
    std::unique_ptr<SdlRenderer> renderer;
    MixerAudioDevice* mixer = nullptr;  // owned by the world's audio system
    FixedStepClock fixed;
    SteadyClock steady;
    FrameClock* clock = &steady;
    InputRecorder recorder;
    long frameLimit = -1;  // -1: until the player quits
    long frame = 0;
    bool picturesFailed = false;
    std::optional<int> driverResult;
    bool minimised = false;
    bool closed = false;  // the player closed the window
    bool fullscreen = false;
    FingerPointer fingers;  // the first finger down is the pointer
};

SdlWindowFrontEnd::SdlWindowFrontEnd(FrontEndOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

SdlWindowFrontEnd::~SdlWindowFrontEnd() = default;

bool SdlWindowFrontEnd::Open(World& world) {
    Impl& p = *impl_;
    const FrontEndOptions& o = p.options;
    p.world = &world;
    // One pointer: touches are folded in by hand, so SDL must not also turn them into mouse
    // presses, nor mouse presses into touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (!p.sdl.Start(false, "APP: cannot start the video system: ")) return false;
    if (!p.sdl.ttf) Log::Warning(std::string("RENDER: no font engine, texts are not drawn: ") + SDL_GetError());

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    p.sdl.window = SDL_CreateWindow("Shoe Atelier", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!p.sdl.window) {
        Log::Error(std::string("APP: cannot open a window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(p.sdl.window, 340, 192);
    p.sdl.gl = detail::CreateGlContext(p.sdl.window, true);
    if (!p.sdl.gl) {
        Log::Error("APP: no OpenGL ES 2 or OpenGL context; the game needs one to draw");
        return false;
    }
    p.renderer = std::make_unique<SdlRenderer>(p.sdl.window, p.sdl.gl, o.fontPath);
    if (!p.renderer->Ready()) return false;
    Log::Info(std::string("RENDER: video driver '") + SDL_GetCurrentVideoDriver() + "', renderer '" + p.renderer->Name() + "'");
    // A recording replays frame for frame only if every frame was the fixed step.
    if (!o.recordPath.empty() && !p.recorder.Open(o.recordPath, world, o.seed)) return false;
    if (p.recorder.IsOpen() || o.driver) p.clock = &p.fixed;

    if (!o.mute) {
        if (auto device = MixerAudioDevice::Open(world.GetAssets())) {
            p.mixer = device.get();
            world.GetSystem<AudioSystem>().SetDevice(std::move(device));
        }
    } else {
        Log::Info("AUDIO: muted (--mute); no audio device opened");
    }

    int pw = o.width, ph = o.height;
    p.Pixels(pw, ph);
    world.MainCamera().SetScreenSize(pw, ph);
    p.frameLimit = o.frames ? *o.frames : -1;
    p.fullscreen = o.fullscreen;
    return p.schedule.Prepare();
}

void SdlWindowFrontEnd::Impl::Events() {
    Input& input = world->GetInput();
    int pw = options.width, ph = options.height;
    Pixels(pw, ph);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closed = true;
                world->App().Quit();
                break;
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
                    Pixels(pw, ph);
                    world->MainCamera().SetScreenSize(pw, ph);
                }
                break;
            case SDL_KEYDOWN:
                if (options.tool) {
                    const std::optional<ToolKey> key = ToolKeyOf(e.key.keysym.sym);
                    // Held arrows repeat through the tree; the other keys act once per press.
                    const bool repeats = key == ToolKey::Up || key == ToolKey::Down || key == ToolKey::PageUp || key == ToolKey::PageDown;
                    if (key && (!e.key.repeat || repeats) && options.tool->KeyDown(*key, *world)) break;
                }
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11) {
                    fullscreen = !fullscreen;
                    SDL_SetWindowFullscreen(sdl.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                } else if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                    recorder.Back(world->Time().frameCount);
                    input.BackDown();
                }
                break;
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                    recorder.BackUp(world->Time().frameCount);
                    input.BackUp();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Down(ToPixels(sdl.window, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Up(ToPixels(sdl.window, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Move(ToPixels(sdl.window, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
                if (fingers.Down(static_cast<long long>(e.tfinger.fingerId), input.MultiTouchEnabled()))
                    Down({e.tfinger.x * static_cast<float>(pw), e.tfinger.y * static_cast<float>(ph)});
                break;
            case SDL_FINGERMOTION:
                if (fingers.Moves(static_cast<long long>(e.tfinger.fingerId))) Move({e.tfinger.x * static_cast<float>(pw), e.tfinger.y * static_cast<float>(ph)});
                break;
            case SDL_FINGERUP:
                if (fingers.Up(static_cast<long long>(e.tfinger.fingerId))) Up({e.tfinger.x * static_cast<float>(pw), e.tfinger.y * static_cast<float>(ph)});
                break;
            default: break;
        }
    }
}

bool SdlWindowFrontEnd::RunFrame() {
    Impl& p = *impl_;
    World& world = *p.world;
    if (p.driverResult || (p.frameLimit >= 0 && p.frame >= p.frameLimit)) return false;
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    FrontEndTool* tool = p.options.tool.get();
    if (tool) tool->BeforeFrame(world);
    if (p.options.driver && !p.minimised) {
        p.driverResult = p.options.driver(world, *this);
        if (p.driverResult) return false;
    }
    p.Events();
    // The game's own quit ends the run, unless a driver plays it: the driver sees it and ends.
    if (p.closed || (!p.options.driver && world.App().QuitRequested())) return false;
    if (p.minimised) {  // the whole game clock stands still, as on a phone in the background
        SDL_Delay(50);
        return true;
    }
    // The clock ticks every frame, so a frame after a hold is one frame long, not the hold's.
    const float step = p.clock->Tick();
    if (!tool || tool->StepThisFrame()) world.Step(step);
    ++p.frame;
    const bool lastFrame = p.frameLimit >= 0 && p.frame >= p.frameLimit;
    // The picture of the world as the frame left it, end of frame included.
    p.renderer->Draw(world);
    if (tool) p.renderer->DrawTool(world, *tool);
    for (const std::string& path : p.schedule.Due(world, lastFrame)) p.picturesFailed |= !p.renderer->SaveScreenshot(path);
    SDL_GL_SwapWindow(p.sdl.window);
    // Vsync paces us on most displays; this cap holds where it does not.
    const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / static_cast<double>(SDL_GetPerformanceFrequency());
    if (elapsed < 1.0 / 60.0) SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - elapsed) * 1000.0));
    return !lastFrame;
}

int SdlWindowFrontEnd::Close() {
    Impl& p = *impl_;
    World& world = *p.world;
    p.recorder.Close(world.Time().frameCount);
    // The mixer belongs to the world's audio system; hand the world a silent device again before
    // the mixer's subsystem goes with this front end.
    if (p.mixer) world.GetSystem<AudioSystem>().SetDevice(std::make_unique<HeadlessAudioDevice>());
    p.mixer = nullptr;
    Log::Info("APP: " + std::to_string(world.Time().frameCount) + " frames in scene '" + world.CurrentSceneName() + "'");
    p.renderer.reset();
    if (p.options.driver && !p.driverResult) {
        Log::Error("APP: the run ended before its driver finished");
        return 1;
    }
    if (p.driverResult && *p.driverResult != 0) return *p.driverResult;
    return p.picturesFailed ? 1 : 0;
}

bool SdlWindowFrontEnd::Picture(const std::string& path, FrontEndTool* tool) {
    Impl& p = *impl_;
    if (!p.renderer) return false;
    // Drawn again into the back buffer, not shown: the next frame draws over it.
    p.renderer->Draw(*p.world);
    if (FrontEndTool* over = tool ? tool : p.options.tool.get()) p.renderer->DrawTool(*p.world, *over);
    return p.renderer->SaveScreenshot(path);
}

}  // namespace engine
