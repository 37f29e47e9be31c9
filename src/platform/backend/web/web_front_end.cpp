// The browser's front end. See web_front_end.h.
#include "platform/backend/web/web_front_end.h"

#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/sdl/sdl_audio.h"
#include "platform/backend/sdl/sdl_renderer.h"
#include "platform/backend/sdl/sdl_session.h"
#include "platform/backend/web/web_storage.h"
#include "platform/data_file.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"

// The page's own drawing of the SVG picture `file` scaled to fit `width` x `height` as the SVG loader
// scales (app/web/index.html, atelierPictures): 1 with its size in size[0], size[1], 0 when the
// page has not read that picture. Its pixels are then copied by PagePicturePixels.
EM_JS(int, PagePicture, (const char* file, int width, int height, int* size), {
    const pictures = Module.atelierPictures;
    const drawn = pictures ? pictures.draw(UTF8ToString(file), width, height) : null;
    if (!drawn) return 0;
    HEAP32[size >> 2] = drawn.width;
    HEAP32[(size >> 2) + 1] = drawn.height;
    return 1;
});
EM_JS(void, PagePicturePixels, (unsigned char* to), { HEAPU8.set(Module.atelierPictures.pixels(), to); });

// A touch of one finger (identifier 1) on the canvas, `phase` 0 down, 1 moved, 2 up, at (x, y) in
// the canvas's pixels: built and dispatched as the browser dispatches a finger's.
EM_JS(void, PageTouch, (int phase, float x, float y), {
    const canvas = Module.canvas;
    const rect = canvas.getBoundingClientRect();
    const cx = rect.left + x * rect.width / canvas.width;
    const cy = rect.top + y * rect.height / canvas.height;
    const touch = new Touch({identifier : 1, target : canvas, clientX : cx, clientY : cy, pageX : cx + window.scrollX,
                             pageY : cy + window.scrollY, screenX : cx, screenY : cy, radiusX : 10, radiusY : 10, force : 1});
    const lifted = phase == 2;
    canvas.dispatchEvent(new TouchEvent([ "touchstart", "touchmove", "touchend" ][phase], {
        bubbles : true,
        cancelable : true,
        touches : lifted ? [] : [touch],
        targetTouches : lifted ? [] : [touch],
        changedTouches : [touch]
    }));
});

// Opens `url` in a new tab: 1 when the browser gave one (a blocked pop-up gives none). The new
// tab gets no handle on the game's page.
EM_JS(int, PageOpenTab, (const char* url), {
    const tab = window.open(UTF8ToString(url), "_blank");
    if (!tab) return 0;
    tab.opener = null;
    return 1;
});

// The page's origin ("https://host:port"), as a text the caller frees.
EM_JS(char*, PageOrigin, (), { return allocateUTF8(window.location.origin); });

// 1 when the page wrote the later part of the content in before the game started.
EM_JS(int, PageLaterIn, (), { return Module.atelierLaterIn ? 1 : 0; });

// Asks the page for the later part of the content again, after it failed to come.
EM_JS(void, PageFetchLater, (), {
    if (Module.atelierFetchLater) Module.atelierFetchLater();
});

EM_JS(void, PageDriverEnded, (int code), {
    if (Module.onDriverEnded) Module.onDriverEnded(code);
});

namespace engine {

struct WebFrontEnd::Impl {
    explicit Impl(FrontEndOptions o) : options(std::move(o)) {}
    void Events();
    void Pixels(int& width, int& height) const { detail::DrawableSize(sdl.window, width, height); }
    // The canvas's size on the page, in the page's units.
    static void PageSize(int& width, int& height) {
        double w = 0, h = 0;
        if (emscripten_get_element_css_size("#canvas", &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w < 1 || h < 1) return;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
    }
    // The browser keeps the sound suspended until the player first touches the page; the page
    // resumes it then, and the music that was started plays from there.
    void OpenSound() {
        soundPending = false;
        if (auto device = MixerAudioDevice::Open(world->GetAssets())) {
            mixer = device.get();
            if (hidden) mixer->SetPaused(true);
            world->GetSystem<AudioSystem>().SetDevice(std::move(device));
        }
    }
    // The scenes that need the later part of the content, from the list the build packaged
    // with the first part.
    void ReadWaitingScenes() {
        static constexpr const char* kList = "/web/waiting.json";
        std::error_code ec;
        if (!std::filesystem::exists(kList, ec)) return;
        DataValue list;
        std::string error;
        const DataValue* scenes = nullptr;
        if (ParseDataFile(kList, list, error) && list.IsRecord()) scenes = list.Get("scenes");
        if (!scenes || !scenes->IsList()) {
            Log::Error(std::string("APP: ") + (error.empty() ? std::string(kList) + ": expected {\"scenes\": [...]}" : error) +
                       "; every scene waits for the rest of the content");
            waitForAll = true;
            return;
        }
        for (const DataValue& name : scenes->AsList()) {
            if (name.IsString()) waiting.insert(name.AsString());
        }
    }
    World::SceneFiles SceneFilesOf(const std::string& scene, std::string& why) const {
        if (later == Later::In || (!waitForAll && !waiting.contains(scene))) return World::SceneFiles::Ready;
        if (later == Later::Coming) return World::SceneFiles::Waiting;
        why = "its files could not be downloaded (" + laterProblem + ")";
        return World::SceneFiles::Failed;
    }
    // Follows the page: a turned phone or a resized window gives the canvas a new size.
    void FollowPage() {
        int w = 0, h = 0, ww = 0, wh = 0;
        PageSize(w, h);
        SDL_GetWindowSize(sdl.window, &ww, &wh);
        if (w < 1 || h < 1 || (w == ww && h == wh)) return;
        SDL_SetWindowSize(sdl.window, w, h);
        int pw = w, ph = h;
        Pixels(pw, ph);
        world->MainCamera().SetScreenSize(pw, ph);
    }

    FrontEndOptions options;
    World* world = nullptr;
    detail::SdlSession sdl;
    std::unique_ptr<SdlRenderer> renderer;
    MixerAudioDevice* mixer = nullptr;  // owned by the world's audio system
    SteadyClock clock;
    bool hidden = false;
    bool soundPending = false;
    bool soundsIn = false;  // the page wrote the whole sound files (SoundsIn)
    // The later part of the content: on its way, written in (LaterIn), or failed (LaterFailed).
    enum class Later { Coming, In, Failed };
    Later later = Later::Coming;
    std::string laterProblem;
    std::set<std::string> waiting;  // the scenes that need it
    bool waitForAll = false;        // the list was unreadable: every scene needs it
    bool failureTold = false;       // a scene was refused since it failed: time to try again
    bool quit = false;
    bool driverDone = false;
    FingerPointer fingers;  // the first finger down is the pointer
    // The cost of RunFrame in milliseconds, for the page: the last frame's and a running sum.
    double lastFrameMs = 0;
    double sumFrameMs = 0;
    long frames = 0;
};

namespace {

// The one front end the page drives; the exported functions below reach it.
WebFrontEnd* thePage = nullptr;
WebFrontEnd::Impl* thePageImpl = nullptr;

[[maybe_unused]] const bool kRegistered = [] {
    RegisterFrontEnd({"page", nullptr, [](const FrontEndOptions& options) { return std::make_unique<WebFrontEnd>(options); }, &RunInPage,
                      [] { return std::make_shared<WebStorageMedium>(); }});
    // The shipped pages (content/site) are served beside the game's page, at the root of its
    // origin.
    RegisterUrlOpener("page", {[](const std::string& url, std::string& error) {
                                   if (PageOpenTab(url.c_str())) return true;
                                   error = "the browser opened no tab (a pop-up blocker?)";
                                   return false;
                               },
                               [](const std::string&) {
                                   char* origin = PageOrigin();
                                   std::string text = origin ? origin : "";
                                   std::free(origin);
                                   return text + "/about.html";
                               }});
    return true;
}();

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (thePage) thePage->PageHidden(event->hidden != 0);
    return EM_FALSE;
}

}  // namespace

WebFrontEnd::WebFrontEnd(FrontEndOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

WebFrontEnd::~WebFrontEnd() {
    if (thePage == this) {
        thePage = nullptr;
        thePageImpl = nullptr;
    }
}

bool WebFrontEnd::Open(World& world) {
    Impl& p = *impl_;
    p.world = &world;
    // One pointer: touches are folded in by hand, so SDL must not also turn them into mouse
    // presses, nor mouse presses into touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!p.sdl.Start(false, "APP: cannot start the video system: ")) return false;
    if (!p.sdl.ttf) Log::Warning(std::string("RENDER: no font engine, texts are not drawn: ") + SDL_GetError());

    // The canvas fills the page (the page's style); the game letterboxes itself inside it.
    int cssWidth = p.options.width, cssHeight = p.options.height;
    p.PageSize(cssWidth, cssHeight);
    p.sdl.window = SDL_CreateWindow("Shoe Atelier", 0, 0, cssWidth, cssHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!p.sdl.window) {
        Log::Error(std::string("APP: cannot use the page's canvas: ") + SDL_GetError());
        return false;
    }
    p.sdl.gl = detail::CreateGlContext(p.sdl.window, true);
    if (!p.sdl.gl) {
        Log::Error("APP: no WebGL context; the game needs one to draw");
        return false;
    }
    p.renderer = std::make_unique<SdlRenderer>(p.sdl.window, p.sdl.gl, p.options.fontPath);
    if (!p.renderer->Ready()) return false;
    Log::Info(std::string("RENDER: video driver '") + SDL_GetCurrentVideoDriver() + "', renderer '" + p.renderer->Name() + "'");
    // The browser draws SVG as the loader does, and several times faster: where the page has read a
    // picture, its drawing is taken; the loader draws the rest.
    p.renderer->SetPictureSource([](const std::string& file, int width, int height, std::vector<unsigned char>& rgba, int& w, int& h) {
        int size[2] = {0, 0};
        if (!PagePicture(file.c_str(), width, height, size)) return false;
        w = size[0];
        h = size[1];
        rgba.resize(static_cast<size_t>(w) * h * 4);
        PagePicturePixels(rgba.data());
        return true;
    });
    // The sound opens after the first frame (RunFrame), once the page has written the whole sound
    // files: the browser keeps it suspended until the player's first touch anyway, and opening
    // it, with the music the menu starts, costs the first frame a good share of its time on a
    // phone. Until then the voices play on the timing model alone.
    p.soundPending = !p.options.mute;
    // A scene that needs the later part of the content waits for it (the loading screen stands
    // meanwhile), or fails with the download's problem, after which the page tries again.
    if (PageLaterIn()) {
        p.later = Impl::Later::In;
    } else {
        p.ReadWaitingScenes();
    }
    world.SetSceneGate([&p](const std::string& scene, std::string& why) {
        const World::SceneFiles files = p.SceneFilesOf(scene, why);
        if (files == World::SceneFiles::Failed) p.failureTold = true;
        return files;
    });
    int pw = cssWidth, ph = cssHeight;
    p.Pixels(pw, ph);
    world.MainCamera().SetScreenSize(pw, ph);
    thePage = this;
    thePageImpl = impl_.get();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibility);
    return true;
}

void WebFrontEnd::PageHidden(bool hidden) {
    Impl& p = *impl_;
    if (hidden == p.hidden) return;
    p.hidden = hidden;
    p.clock.SetPaused(hidden);
    if (p.mixer) p.mixer->SetPaused(hidden);
    Log::Info(hidden ? "APP: the page is hidden, the game clock stands still" : "APP: the page is shown again");
}

void WebFrontEnd::SoundsIn() { impl_->soundsIn = true; }

void WebFrontEnd::LaterIn() {
    impl_->later = Impl::Later::In;
    Log::Info("APP: the rest of the content is in");
}

void WebFrontEnd::LaterFailed(const std::string& problem) {
    Impl& p = *impl_;
    if (p.later == Impl::Later::In) return;
    p.later = Impl::Later::Failed;
    p.laterProblem = problem;
    p.failureTold = false;
    Log::Error("APP: the rest of the content could not be downloaded: " + problem);
}

void WebFrontEnd::PageBack() {
    if (impl_->world) impl_->world->GetInput().BackKey();
}

void WebFrontEnd::Impl::Events() {
    Input& input = world->GetInput();
    int pw = options.width, ph = options.height, ww = 1, wh = 1;
    Pixels(pw, ph);
    SDL_GetWindowSize(sdl.window, &ww, &wh);
    // Mouse positions come in the page's units, the picture is in device pixels.
    const auto mousePoint = [&](int x, int y) {
        return Vec2{static_cast<float>(x) * static_cast<float>(pw) / static_cast<float>(ww), static_cast<float>(y) * static_cast<float>(ph) / static_cast<float>(wh)};
    };
    const auto fingerPoint = [&](const SDL_TouchFingerEvent& f) { return Vec2{f.x * static_cast<float>(pw), f.y * static_cast<float>(ph)}; };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    Pixels(pw, ph);
                    SDL_GetWindowSize(sdl.window, &ww, &wh);
                    world->MainCamera().SetScreenSize(pw, ph);
                }
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) input.BackDown();
                break;
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) input.BackUp();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.PointerDown(mousePoint(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.PointerUp(mousePoint(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) input.PointerMove(mousePoint(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
                if (fingers.Down(static_cast<long long>(e.tfinger.fingerId), input.MultiTouchEnabled())) input.PointerDown(fingerPoint(e.tfinger));
                break;
            case SDL_FINGERMOTION:
                if (fingers.Moves(static_cast<long long>(e.tfinger.fingerId))) input.PointerMove(fingerPoint(e.tfinger));
                break;
            case SDL_FINGERUP:
                if (fingers.Up(static_cast<long long>(e.tfinger.fingerId))) input.PointerUp(fingerPoint(e.tfinger));
                break;
            default: break;
        }
    }
}

bool WebFrontEnd::RunFrame() {
    Impl& p = *impl_;
    World& world = *p.world;
    const double start = emscripten_get_now();
    p.FollowPage();
    if (p.options.driver && !p.driverDone && !p.hidden) {
        if (const std::optional<int> result = p.options.driver(world, *this)) {
            p.driverDone = true;
            PageDriverEnded(*result);
        }
    }
    p.Events();
    if (p.quit || world.App().QuitRequested()) return false;
    if (p.hidden) return true;  // the whole game clock stands still
    if (p.soundPending && p.soundsIn && p.frames > 0) p.OpenSound();
    world.Step(p.clock.Tick());
    // The player was told the files could not be downloaded: fetch them again for the next try.
    if (p.later == Impl::Later::Failed && p.failureTold) {
        p.later = Impl::Later::Coming;
        p.failureTold = false;
        Log::Info("APP: asking for the rest of the content again");
        PageFetchLater();
    }
    // The picture of the world as the frame left it; the browser shows it when the frame returns.
    p.renderer->Draw(world);
    SDL_GL_SwapWindow(p.sdl.window);
    p.lastFrameMs = emscripten_get_now() - start;
    p.sumFrameMs += p.lastFrameMs;
    ++p.frames;
    if (p.frames == 1) EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
    return true;
}

bool WebFrontEnd::Touch(TouchPhase phase, Vec2 pixels) {
    PageTouch(static_cast<int>(phase), pixels.x, pixels.y);
    return true;
}

int WebFrontEnd::Close() {
    Impl& p = *impl_;
    World& world = *p.world;
    if (p.mixer) world.GetSystem<AudioSystem>().SetDevice(std::make_unique<HeadlessAudioDevice>());
    p.mixer = nullptr;
    world.SetSceneGate(nullptr);  // it asks this front end
    Log::Info("APP: " + std::to_string(world.Time().frameCount) + " frames in scene '" + world.CurrentSceneName() + "'");
    p.renderer.reset();
    return 0;
}

namespace {

struct PageRun {
    FrontEnd* frontEnd;
};

void PageFrame(void* arg) {
    auto* run = static_cast<PageRun*>(arg);
    if (run->frontEnd->RunFrame()) return;
    emscripten_cancel_main_loop();
    run->frontEnd->Close();
    EM_ASM({ if (Module.onRunEnded) Module.onRunEnded(); });
}

}  // namespace

int RunInPage(FrontEnd& frontEnd, World& world) {
    if (!frontEnd.Open(world)) {
        EM_ASM({ if (Module.onCannotStart) Module.onCannotStart(); });
        return 1;
    }
    static PageRun run;
    run.frontEnd = &frontEnd;
    // Frames on the page's animation frame (fps 0); main's stack, and the world on it, stays.
    emscripten_set_main_loop_arg(&PageFrame, &run, 0, EM_TRUE);
    return 0;
}

}  // namespace engine

// For the page's script: the Back of the browser's back gesture, and what a test asks of the game.
extern "C" {

EMSCRIPTEN_KEEPALIVE void atelier_back() {
    if (engine::thePage) engine::thePage->PageBack();
}

// The page has written the whole sound files over the cut-down ones of the first download.
EMSCRIPTEN_KEEPALIVE void atelier_sounds_in() {
    if (engine::thePage) engine::thePage->SoundsIn();
}

// The page has written the rest of the content in (atelier.content), or could not download it.
EMSCRIPTEN_KEEPALIVE void atelier_content_in() {
    if (engine::thePage) engine::thePage->LaterIn();
}
EMSCRIPTEN_KEEPALIVE void atelier_content_failed(const char* problem) {
    if (engine::thePage) engine::thePage->LaterFailed(problem ? problem : "");
}

// The current scene's name (a static buffer, valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* atelier_scene() {
    static std::string name;
    name = engine::thePageImpl && engine::thePageImpl->world ? engine::thePageImpl->world->CurrentSceneName() : std::string();
    return name.c_str();
}

// Where the object at `path` is on the canvas, in canvas pixels: x and y into out[0], out[1].
// 0 when there is no such object.
EMSCRIPTEN_KEEPALIVE int atelier_locate(const char* path, float* out) {
    if (!engine::thePageImpl || !engine::thePageImpl->world) return 0;
    const engine::ObjectHandle o = engine::thePageImpl->world->Find(path);
    if (!o) return 0;
    const engine::Vec2 point = engine::TouchPoint(*engine::thePageImpl->world, *o);
    out[0] = point.x;
    out[1] = point.y;
    return 1;
}

// 1 when the object at `path` is active in the hierarchy.
EMSCRIPTEN_KEEPALIVE int atelier_active(const char* path) {
    if (!engine::thePageImpl || !engine::thePageImpl->world) return 0;
    const engine::ObjectHandle o = engine::thePageImpl->world->Find(path);
    return o && o->ActiveInHierarchy() ? 1 : 0;
}

// Frames run, the last one's cost and the sum of all their costs in milliseconds: out[0..2].
// The cost is RunFrame's: input, the step and the draw calls handed to WebGL.
EMSCRIPTEN_KEEPALIVE void atelier_frame_stats(double* out) {
    const engine::WebFrontEnd::Impl* p = engine::thePageImpl;
    out[0] = p ? static_cast<double>(p->frames) : 0;
    out[1] = p ? p->lastFrameMs : 0;
    out[2] = p ? p->sumFrameMs : 0;
}

}  // extern "C"
