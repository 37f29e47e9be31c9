// atelier: the game's entry point. Parses the command line, builds the world, registers the
// game's types and scenes, picks a front end (the window where there is a display and one was
// built, the page in the browser build, else headless at the fixed step) and runs the frame loop
// through it.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "autoplay.h"
#include "game_start.h"
#include "game_registry.h"
#include "platform/ads/ad_overlay.h"
#include "platform/ads/ad_script.h"
#include "platform/ads/ad_service.h"
#include "platform/front_end.h"
#include "platform/log.h"
#include "platform/scene_file.h"
#include "platform/script_driver.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace {

struct Options {
    bool headless = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::optional<unsigned long long> seed;
    std::string settingsFile;
    std::string logFile;
    std::string scene;
    bool offline = false;
    bool mute = false;
    bool fullscreen = false;
    std::string script;
    std::string autoplay;
    std::string record;
    std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::string adsItems;
    std::string adsFile;
    std::string screenshot;
    std::string screenshotDir;
    double screenshotEvery = 1.0;
    int width = 1360;
    int height = 768;
    bool watch = false;      // developer tools: reload content changed on disk
    bool inspector = false;  // developer tools: the inspector shown from the start
    bool inWindow = false;   // a script or the bot plays in the window, not headless
};

const char* kUsage =
    "usage: atelier [options]\n"
    "  --headless          run without a window at the fixed 1/60 s step\n"
    "  --frames N          stop after N frames\n"
    "  --seconds S         stop after S seconds of game time\n"
    "  --seed N            seed of the game's random source\n"
    "  --scene NAME        start in this scene instead of the build's first\n"
    "  --settings FILE     the settings file (default: the user's data folder)\n"
    "  --log FILE          also write the debug log to FILE\n"
    "  --offline           start with the network unreachable\n"
    "  --mute              no sound\n"
    "  --ads ITEMS         the stand-in ad network's behaviour, e.g. fill=0,latency=0.2,reward=close\n"
    "  --ads-file FILE     the same items, one per line ('#' comments); --ads wins over the file\n"
    "  --autoplay LINE     a bot plays sneaker, heel, all or round-trips (both lines twice, back to the\n"
    "                      Selection each time) headless (pictures with --screenshot-dir); in the\n"
    "                      browser build on the page, by touch (?autoplay=LINE)\n"
    "  --record FILE       in the window, record the input as a script that --script replays\n"
    "  --in-window         with --script or --autoplay: play in the window at the fixed step, the\n"
    "                      inspector a key away (F1), instead of headless\n"
    "  --script FILE       play a script headless (docs/scripting.md); exit 1 if it fails\n"
    "  --screenshot FILE   write a PNG of the last frame (with --headless: offscreen GL)\n"
    "  --screenshot-dir D  write a PNG every --screenshot-every seconds (default 1) into D\n"
    "  --screenshot-every S\n"
    "  --window WxH        window (or picture) size in pixels, default 1360x768\n"
    "  --font FILE         the UI font (default DejaVu Sans Bold from fonts-dejavu-core)\n"
    "  --fullscreen        start full screen (F11 toggles)\n"
    "  --watch             reload scenes, prefabs, clips and SVG art when they change on disk\n"
    "  --inspector         start with the inspector shown (F1 toggles it in the window);\n"
    "                      --watch and --inspector are in builds with the developer tools\n"
    "  --help              this text\n";

bool ParseInteger(std::string_view text, long long min, long long max, long long& out) {
    if (text.empty()) return false;
    const std::string s(text);
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

// Returns the options, or an error message naming the flag.
std::optional<Options> Parse(int argc, char** argv, std::string& error) {
    Options o;
    std::vector<std::string_view> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                error = std::string(a) + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string_view v;
        long long n = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!ParseInteger(v, 0, 1'000'000'000, n)) return error = "--frames: '" + std::string(v) + "' is not a whole number from 0", std::nullopt;
            o.frames = static_cast<long>(n);
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            const std::string s(v);
            const double d = std::strtod(s.c_str(), &end);
            if (s.empty() || *end != '\0' || !std::isfinite(d) || d < 0 || d > 1e7)
                return error = "--seconds: '" + s + "' is not a number of seconds from 0 to 10000000", std::nullopt;
            o.seconds = d;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!ParseInteger(v, 0, INT64_MAX, n)) return error = "--seed: '" + std::string(v) + "' is not a whole number from 0", std::nullopt;
            o.seed = static_cast<unsigned long long>(n);
        } else if (a == "--settings") {
            if (!value(v)) return std::nullopt;
            // An empty name would mean the player's own file: say so instead of using it.
            if (v.empty()) return error = "--settings needs a file name", std::nullopt;
            o.settingsFile = v;
        } else if (a == "--log") {
            if (!value(v)) return std::nullopt;
            o.logFile = v;
        } else if (a == "--scene") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) return error = "--scene needs a scene name", std::nullopt;
            o.scene = v;
        } else if (a == "--autoplay") {
            if (!value(v)) return std::nullopt;
            if (v != "sneaker" && v != "heel" && v != "all" && v != "round-trips")
                return error = "--autoplay: '" + std::string(v) + "' is not sneaker, heel, all or round-trips", std::nullopt;
            o.autoplay = v;
        } else if (a == "--ads") {
            if (!value(v)) return std::nullopt;
            o.adsItems = v;
        } else if (a == "--ads-file") {
            if (!value(v)) return std::nullopt;
            o.adsFile = v;
        } else if (a == "--font") {
            if (!value(v)) return std::nullopt;
            o.font = v;
        } else if (a == "--record") {
            if (!value(v)) return std::nullopt;
            o.record = v;
        } else if (a == "--script") {
            if (!value(v)) return std::nullopt;
            o.script = v;
            o.headless = true;
        } else if (a == "--in-window") {
            o.inWindow = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--screenshot-dir") {
            if (!value(v)) return std::nullopt;
            o.screenshotDir = v;
        } else if (a == "--screenshot-every") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            const std::string s(v);
            const double d = std::strtod(s.c_str(), &end);
            if (s.empty() || *end != '\0' || !std::isfinite(d) || d <= 0) return error = "--screenshot-every: '" + s + "' is not a number of seconds above 0", std::nullopt;
            o.screenshotEvery = d;
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            const std::string s(v);
            const size_t x = s.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ParseInteger(std::string_view(s).substr(0, x), 64, 8192, w) ||
                !ParseInteger(std::string_view(s).substr(x + 1), 64, 8192, h))
                return error = "--window: '" + s + "' is not a size like 1360x768 (64 to 8192 each)", std::nullopt;
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--watch" || a == "--inspector") {
            if (!engine::DevToolsBuilt()) return error = std::string(a) + ": this build has no developer tools (the players' build)", std::nullopt;
            (a == "--watch" ? o.watch : o.inspector) = true;
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else {
            error = "unknown option '" + std::string(a) + "'";
            return std::nullopt;
        }
    }
    // Both limits given: the run stops at whichever comes first.
    if (o.seconds) {
        const long fromSeconds = static_cast<long>(std::ceil(*o.seconds / engine::TimeState::kFixedStep - 1e-6));
        o.frames = o.frames ? std::min(*o.frames, fromSeconds) : fromSeconds;
    }
    return o;
}

// Builds a world for one run of the game on the front end `frontEnd` (see game_start.h): the
// settings live where that front end keeps them, unless a file is named, and URLs open the way
// that front end opens them.
bool StartWorld(engine::World& world, const Options& o, const std::string& frontEnd = "headless") {
    // The window and the page open URLs for real; every other run records them.
    world.SetAppServices(engine::MakeAppServices(frontEnd));
    game::StartOptions start;
    if (o.seed) start.seed = *o.seed;
    start.settingsFile = o.settingsFile;
    if (o.settingsFile.empty()) start.settingsMedium = engine::SettingsMediumOf(frontEnd);
    start.scene = o.scene;
    start.offline = o.offline;
    std::string error;
    if (game::StartGameWorld(world, start, error)) return true;
    std::fprintf(stderr, "atelier: %s\n", error.c_str());
    return false;
}

engine::FrontEndOptions FrontEndOptionsOf(const Options& o) {
    engine::FrontEndOptions f;
    f.width = o.width;
    f.height = o.height;
    f.fullscreen = o.fullscreen;
    f.mute = o.mute;
    f.frames = o.frames;
    f.screenshot = o.screenshot;
    f.screenshotDir = o.screenshotDir;
    f.screenshotEvery = o.screenshotEvery;
    f.fontPath = o.font;
    f.recordPath = o.record;
    f.seed = o.seed.value_or(0x5EED);
    return f;
}

// The runs a script or the headless bot drives are the desktop's: the page plays the game, or the
// bot by touch, and their code stays out of its download.
#ifndef __EMSCRIPTEN__
// Where a script or the bot plays: headless, or the window when asked for and there is one. The
// front end's options: the run's size and font, no frame limit or pictures of its own (the
// driver takes its pictures through it), and the developer tools as asked (in the window always,
// F1 away, as in any window).
std::string DriverFrontEnd(const Options& o) {
    if (!o.inWindow) return "headless";
    if (engine::FrontEndAvailable("window")) return "window";
    engine::Log::Warning("APP: no display here (DISPLAY and WAYLAND_DISPLAY are unset), so no window; playing headless");
    return "headless";
}

engine::FrontEndOptions DriverFrontEndOptions(engine::World& world, const Options& o, const std::string& frontEnd) {
    engine::FrontEndOptions f = FrontEndOptionsOf(o);
    f.frames.reset();
    f.screenshot.clear();
    f.screenshotDir.clear();
    f.recordPath.clear();
    if (frontEnd == "window" || o.watch || o.inspector) f.tool = engine::MakeFrontEndTool(world, {o.watch, o.inspector, false});
    return f;
}

// The autoplay plays each line in a run of its own, as a player starts the game again to play
// the other line: what the first run stored (the unlock, the first-run marker) carries over.
// Round trips play both lines twice over, in one run as far as the lines come back to the
// Selection.
int Autoplay(const Options& o, const std::string& lines, const std::string& pictureDir) {
    std::vector<std::string> order;
    if (lines == "sneaker" || lines == "all") order.push_back("sneaker");
    if (lines == "heel" || lines == "all") order.push_back("heel");
    if (lines == "round-trips") order.push_back(lines);
    std::vector<std::string> taken;
    const auto startWorld = [&o]() {
        auto world = std::make_unique<engine::World>();
        if (!StartWorld(*world, o)) world.reset();
        return world;
    };
    // The bot's pictures are the headless front end's; with the developer tools, one a line
    // shows the inspector over a station, every collider and mask outlined. --watch and
    // --inspector ride along as in any headless run.
    const std::string frontEnd = DriverFrontEnd(o);
    const auto frontEndOf = [&](engine::World& world, game::AutoplayOptions& options) {
        if (!pictureDir.empty()) options.inspector = engine::MakeFrontEndTool(world, {false, true, true});
        return DriverFrontEndOptions(world, o, frontEnd);
    };
    for (const std::string& line : order) {
        game::AutoplayOptions options;
        options.lines = line;
        if (engine::PicturesAvailable()) options.screenshotDir = pictureDir;
        const int result = game::RunAutoplayLegs(options, startWorld, frontEndOf, taken, frontEnd);
        if (result != 0) return result;
    }
    if (!taken.empty()) {
        const std::string sheet = pictureDir + "/contact_sheet.png";
        const std::unique_ptr<engine::PictureMaker> pictures = engine::MakePictures(o.width, o.height, o.font);
        if (pictures && pictures->WriteContactSheet(taken, sheet)) engine::Log::Info("AUTOPLAY: pictures in " + pictureDir + "/ (all of them in " + sheet + ")");
    }
    engine::Log::Info(lines == "round-trips" ? "AUTOPLAY: both lines played twice over, to the end of what exists"
                                             : "AUTOPLAY: every line played to the end of what exists");
    return 0;
}

// A script's start-settings become the whole contents of the run's settings file before the
// world opens it. Only a file named with --settings is written: a script never changes the
// player's own settings.
bool WriteStartSettings(const std::vector<engine::ScriptLine>& lines, const Options& o) {
    std::map<std::string, int> values;
    bool present = false;
    std::string error;
    if (!engine::ReadStartSettings(lines, o.script, values, present, error)) {
        std::fprintf(stderr, "atelier: script failed: %s\n", error.c_str());
        return false;
    }
    if (!present) return true;
    if (o.settingsFile.empty()) {
        std::fprintf(stderr, "atelier: script failed: %s: start-settings needs --settings FILE (a script never writes the player's settings)\n",
                     o.script.c_str());
        return false;
    }
    engine::SettingsStore store = engine::SettingsStore::Open(o.settingsFile);
    std::vector<std::string> keys;
    for (const auto& [key, value] : store.Values()) keys.push_back(key);
    for (const std::string& key : keys) store.DeleteKey(key);
    for (const auto& [key, value] : values) store.SetInt(key, value);
    if (store.Save()) return true;
    std::fprintf(stderr, "atelier: script failed: %s: cannot write the start settings to %s\n", o.script.c_str(), o.settingsFile.c_str());
    return false;
}

int RunScript(const Options& o) {
    std::vector<engine::ScriptLine> lines;
    std::string failure;
    if (!engine::LoadScript(o.script, lines, failure)) {
        std::fprintf(stderr, "atelier: script failed: %s\n", failure.c_str());
        return 1;
    }
    if (!WriteStartSettings(lines, o)) return 1;
    engine::World world;
    if (!StartWorld(world, o)) return 1;
    engine::ScriptDriver driver(world);
    engine::ads::AddScriptCommands(driver);
    driver.startSettingsApplied = true;
    driver.Start(std::move(lines), o.script);
    // At the fixed step, its pictures the front end's; the developer tools ride along when asked
    // (--watch reloads what the script plays).
    const std::string frontEnd = DriverFrontEnd(o);
    const int code = engine::RunDriven(world, driver.AsFrameDriver(), DriverFrontEndOptions(world, o, frontEnd), frontEnd);
    if (code != 0) {
        std::fprintf(stderr, "atelier: script failed: %s\n", driver.Failure().empty() ? (o.script + ": the run ended before the script did").c_str()
                                                                                   : driver.Failure().c_str());
        return 1;
    }
    engine::Log::Info("SCRIPT: " + o.script + " passed after " + std::to_string(world.Time().frameCount) + " frames");
    return 0;
}
#endif


}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<Options> options = Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "atelier: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    const Options& o = *options;
    if (!o.logFile.empty() && !engine::Log::SetFile(o.logFile)) return 2;

    game::RegisterGameTypes();
    // Only a window and a page run on the wall clock; every other run steps simulated frames, and
    // the ad stand-in's delays must pass with them. A page has no threads: the stand-in runs
    // without its worker there.
    // The autoplay runs headless at the fixed step, except in the page, where it plays by touch.
    const bool inPage = !o.headless && engine::FrontEndAvailable("page");
    const bool windowed = !o.headless && !inPage && o.autoplay.empty() && engine::FrontEndAvailable("window");
    engine::ads::AdService::SetSimulatedTime(!windowed && !inPage);
    if (inPage) engine::ads::AdService::SetStandInThreading(engine::ads::Threading::Polled);
    engine::ads::AdService::SetNetworkHook(&engine::ads::AdOverlay::Attach);
    if ((!o.adsItems.empty() || !o.adsFile.empty()) && !engine::ads::ConfigureStandIn(o.adsFile, o.adsItems, error)) {
        std::fprintf(stderr, "atelier: %s\n", error.c_str());
        return 2;
    }
#ifndef __EMSCRIPTEN__
    if (!o.autoplay.empty() && !inPage) return Autoplay(o, o.autoplay, o.screenshotDir);
#endif
    const bool bareStart = !o.frames && o.screenshot.empty() && o.screenshotDir.empty() && o.scene.empty() && o.record.empty();
    if (!windowed && !inPage && !o.headless && !bareStart) {
        engine::Log::Warning("APP: no display here (DISPLAY and WAYLAND_DISPLAY are unset), so no window; running headless");
    }
#ifndef __EMSCRIPTEN__
    if (!windowed && !inPage && !o.headless && bareStart) {
        // No window here: the bot plays everything that exists and leaves pictures of it.
        const std::string dir = o.screenshotDir.empty() ? "autoplay-pictures" : o.screenshotDir;
        engine::Log::Warning("APP: no display here (DISPLAY and WAYLAND_DISPLAY are unset), so no window. The autoplay plays "
                             "the game headless instead; its pictures go to " + dir + "/ (contact_sheet.png shows them all). "
                             "For a picture of one scene: atelier --headless --scene NAME --seconds 3 --screenshot shot.png");
        return Autoplay(o, "all", dir);
    }
#endif

#ifdef __EMSCRIPTEN__
    if (!o.script.empty()) {
        std::fprintf(stderr, "atelier: --script: the page plays no scripts\n");
        return 2;
    }
#else
    if (!o.script.empty()) return RunScript(o);
#endif
    const std::string frontEndName = inPage ? "page" : windowed ? "window" : "headless";
    engine::World world;
    if (!StartWorld(world, o, frontEndName)) return 1;
    engine::FrontEndOptions frontEndOptions = FrontEndOptionsOf(o);
    // In the window the inspector is a key away whenever the build has it; headless runs carry
    // the tools only when asked.
    if (windowed || o.watch || o.inspector) frontEndOptions.tool = engine::MakeFrontEndTool(world, {o.watch, o.inspector, false});
    std::unique_ptr<game::AutoplayDriver> bot;
    if (inPage && !o.autoplay.empty()) {
        // The bot plays every line in this one page, its finger a touch on the canvas.
        game::AutoplayOptions play;
        play.lines = o.autoplay;
        bot = std::make_unique<game::AutoplayDriver>(world, std::move(play));
        frontEndOptions.driver = bot->AsFrameDriver();
    }
    const std::unique_ptr<engine::FrontEnd> frontEnd = engine::CreateFrontEnd(frontEndName, frontEndOptions);
    return engine::RunFrontEnd(frontEndName, *frontEnd, world);
}
