// Front ends: where a run's frames come from and where they go. One file per backend: the window
// (backend/sdl/sdl_front_end.cpp), headless (backend/headless/headless_front_end.cpp), and the
// browser's page (backend/web/web_front_end.cpp).
//
// The frame is the unit: RunFrame gathers the frame's input, calls World::Step once, and shows or
// saves the picture of the world as Step left it (drawing happens after Step, after its end of
// frame). A desktop run is RunLoop, which calls RunFrame until it says the run is over; a browser
// page calls Open once, then RunFrame from each of its animation frames until it returns false,
// then Close.
//
// Backends make themselves known by name through RegisterFrontEnd, and the backend that can draw
// pictures without a window through RegisterPictureMaker; start-up asks for a front end by name
// and by what is available, never by what was compiled in. The headless front end registers
// itself as the others do; every program links it (the atelier_headless object library).
//
// A front end may carry a tool (FrontEndTool): the developer tools of a build that has them (the
// content watch, the inspector). The tool works between frames, sees keys and the pointer before
// the game, may hold the frame loop, and draws over the picture through an OverlayCanvas. A build
// for players registers no tool maker, so MakeFrontEndTool gives none. Depends on the world and
// the log.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace engine {

class World;
class FrontEndTool;
class SettingsMedium;

class FrontEnd;

// A stand-in player that rides along a front end: the script driver, the bot, a test. Every front
// end calls it once a frame, before the frame's input, and steps the frame after it returns; it
// acts on the world's input, or through the front end's Touch where the device has touches of
// its own, and asks the front end for pictures (FrontEnd::Picture). It gives a result code once
// it is done: the window and headless front ends end the run there, without stepping that frame,
// and the run's exit code is that result (the page keeps showing and tells its script). While a
// driver runs, the game's quit request does not end a headless run: the driver sees it and ends.
using FrameDriver = std::function<std::optional<int>(World& world, FrontEnd& frontEnd)>;

enum class TouchPhase { Down, Move, Up };

struct FrontEndOptions {
    int width = 1360;               // window or picture size in pixels (85:48)
    int height = 768;
    bool fullscreen = false;
    bool mute = false;              // no audio device
    std::optional<long> frames;     // stop after this many frames (headless: 600 when unset and
                                    // no driver runs)
    std::string screenshot;         // a PNG of the last frame of a frame-limited run
    std::string screenshotDir;      // a PNG every `screenshotEvery` seconds of game time, in here
    double screenshotEvery = 1.0;
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::string recordPath;         // the window: the player's input as a replayable script
    unsigned long long seed = 0;    // the run's seed, written into a recording
    std::shared_ptr<FrontEndTool> tool;  // the developer tools, when the build has them
    FrameDriver driver;             // a stand-in player that plays the frames (see FrameDriver)
};

// Drawing over the finished picture, in its pixels from the top left: what tools show that the
// game does not.
class OverlayCanvas {
public:
    virtual ~OverlayCanvas() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void FillRect(Vec2 topLeft, Vec2 size, Color color) = 0;
    virtual void Line(Vec2 from, Vec2 to, Color color) = 0;
    // `text` on one line with its top left at `topLeft`, `pixelSize` high. Its width in pixels
    // (0 where there is no font).
    virtual float Text(Vec2 topLeft, const std::string& text, int pixelSize, Color color) = 0;
};

// The keys a tool may answer; the others go to the game alone.
enum class ToolKey { F1, F2, F3, F4, Up, Down, Left, Right, PageUp, PageDown };
enum class ToolPointer { Down, Move, Up };

// A tool that rides along a front end. Everything but BeforeFrame runs on what the player does
// in the window; the headless front end calls BeforeFrame and StepThisFrame only.
class FrontEndTool {
public:
    virtual ~FrontEndTool() = default;
    // Between frames, before the frame's input: work that changes what the world reads.
    virtual void BeforeFrame(World& world) = 0;
    // True when the tool took the key; the game does not see it then.
    virtual bool KeyDown(ToolKey key, World& world) = 0;
    // The pointer at `pixels` of the picture: true when the tool took it (it is over the tool).
    virtual bool Pointer(ToolPointer what, Vec2 pixels, World& world) = 0;
    // Whether the world steps this frame: false holds the game still (nothing of it advances).
    virtual bool StepThisFrame() = 0;
    // Draws over the picture of the world as the frame left it.
    virtual void Draw(World& world, OverlayCanvas& canvas) = 0;
};

// What a run asks of the tools.
struct ToolOptions {
    bool watch = false;           // reload content changed on disk
    bool inspectorShown = false;  // the inspector open from the start
    bool outlinesShown = false;   // every collider and mask outlined from the start (F3)
};
using FrontEndToolMaker = std::function<std::shared_ptr<FrontEndTool>(World& world, const ToolOptions& options)>;
// Called by the developer tools, where they are built.
void RegisterFrontEndToolMaker(FrontEndToolMaker maker);
// The developer tools for `world`, or null in a build without them (false from DevToolsBuilt).
std::shared_ptr<FrontEndTool> MakeFrontEndTool(World& world, const ToolOptions& options);
bool DevToolsBuilt();

class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // Binds the front end to `world` and opens what it needs (a window, a picture maker). False,
    // with a logged reason, when it cannot; nothing was stepped then and Close is not needed.
    virtual bool Open(World& world) = 0;
    // One frame: input, World::Step, the picture. False once the run is over (the player quit, the
    // game asked to quit, the frame limit was reached); a call that returns false may have run the
    // last frame or none.
    virtual bool RunFrame() = 0;
    // Ends the run: 0, or 1 when a picture could not be written.
    virtual int Close() = 0;
    // One finger on the screen at `pixels` of the picture, sent the way the device's own touches
    // come (the page: a touch event on its canvas), so that it reaches the world with the next
    // frame's input. False where the front end has no touches of its own.
    virtual bool Touch(TouchPhase /*phase*/, Vec2 /*pixels*/) { return false; }
    // A PNG at `path` of the world as the last frame left it, drawn as this front end draws, with
    // `tool` over it (null: the front end's own tool, when it has one). False, with a log line,
    // when it cannot be drawn or written; the one way scripts and the bot take pictures.
    virtual bool Picture(const std::string& /*path*/, FrontEndTool* /*tool*/ = nullptr) { return false; }
};

// Open, RunFrame until the run is over, Close: the desktop's frame loop. The process exit code:
// 1 when the front end could not open.
int RunLoop(FrontEnd& frontEnd, World& world);

// Runs `driver` on `world` through a new front end `name` (the frame limit and pictures from
// `options`): Open, RunFrame until the driver or the run ends, Close. The driver's result, or
// what RunLoop gives; 1 when there is no such front end here.
int RunDriven(World& world, FrameDriver driver, FrontEndOptions options = {}, std::string_view name = "headless");

// Draws a world without a window and writes pictures of it: what the headless front end draws
// its pictures with.
class PictureMaker {
public:
    virtual ~PictureMaker() = default;
    // Draws the world as it stands (and the tool over it, when given) and writes it as a PNG at
    // `path`.
    virtual bool Capture(World& world, const std::string& path, FrontEndTool* tool) = 0;
    bool Capture(World& world, const std::string& path) { return Capture(world, path, nullptr); }
    // Lays the pictures out in one PNG, a grid of thumbnails. False, with a log line, when
    // nothing could be read or written.
    virtual bool WriteContactSheet(const std::vector<std::string>& pictures, const std::string& path) = 0;
};

struct FrontEndKind {
    using Factory = std::function<std::unique_ptr<FrontEnd>(const FrontEndOptions&)>;
    using Run = std::function<int(FrontEnd&, World&)>;
    using Settings = std::function<std::shared_ptr<SettingsMedium>()>;
    FrontEndKind(std::string kindName, std::function<bool()> isAvailable, Factory factory, Run runner = {}, Settings settingsMedium = {})
        : name(std::move(kindName)), available(std::move(isAvailable)), create(std::move(factory)), run(std::move(runner)),
          settings(std::move(settingsMedium)) {}

    std::string name;                  // "window", "headless", "page"
    std::function<bool()> available;   // null: always
    Factory create;
    // Who calls RunFrame: null, RunLoop; the page hands the frames to the browser.
    Run run;
    // Where a run on this front end keeps its settings: null, the settings file.
    Settings settings;
};
using PictureMakerFactory = std::function<std::unique_ptr<PictureMaker>(int width, int height, const std::string& fontPath)>;

// Makes a front end known; one of the same name is replaced.
void RegisterFrontEnd(FrontEndKind kind);
// Registered, and able to start here (a window needs a display).
bool FrontEndAvailable(std::string_view name);
// The front end `name`, or null when it is not available.
std::unique_ptr<FrontEnd> CreateFrontEnd(std::string_view name, const FrontEndOptions& options);
// Runs `frontEnd` (made as `name`) on `world` the way that kind runs: RunLoop unless it says.
int RunFrontEnd(std::string_view name, FrontEnd& frontEnd, World& world);
// Where runs on `name` keep their settings when not in the settings file; null: in the file.
std::shared_ptr<SettingsMedium> SettingsMediumOf(std::string_view name);

void RegisterPictureMaker(PictureMakerFactory factory);
bool PicturesAvailable();
// Null, with a log line, when no backend can draw pictures here.
std::unique_ptr<PictureMaker> MakePictures(int width, int height, const std::string& fontPath);

// When a run takes its pictures: every `screenshotEvery` seconds of game time into the folder
// (shot_0000.png, shot_0001.png, ...), from the first frame on, and the last frame of a
// frame-limited run as `screenshot`.
class PictureSchedule {
public:
    explicit PictureSchedule(const FrontEndOptions& options);
    bool Wanted() const { return !dir_.empty() || !last_.empty(); }
    // Makes the folder; false, with a log line, when it cannot be made.
    bool Prepare() const;
    // The pictures due after the frame that `world` just stepped.
    std::vector<std::string> Due(const World& world, bool lastFrame);

private:
    std::string dir_;
    std::string last_;
    double every_;
    double next_ = 0;
    int index_ = 0;
};

}  // namespace engine
