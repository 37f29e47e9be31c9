// The desktop front end: an SDL2 window (or SDL's offscreen driver for pictures without a
// display), the frame loop, input folding, and screenshots. The only code that includes SDL
// headers lives in this folder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;

struct SdlRunOptions {
    bool offscreen = false;        // no window: SDL's offscreen driver with a real GL renderer
    bool mute = false;             // no audio device
    int width = 1360;              // window size in pixels (85:48)
    int height = 768;
    bool fullscreen = false;
    std::optional<long> frames;    // stop after this many frames
    std::string screenshot;        // write the last frame here (PNG)
    std::string screenshotDir;     // write a picture every screenshotEvery seconds here
    double screenshotEvery = 1.0;
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::string recordPath;        // write the player's input here as a replayable script
    unsigned long long seed = 0;   // the run's seed, written into a recording
};

// True when a window can be opened here (a display is set in the environment).
bool DisplayAvailable();

// Runs the world until the player quits or a limit is reached. Offscreen runs step at the fixed
// 1/60 s; windowed runs follow the wall clock, capped at 60 frames a second. Returns the process
// exit code: 0, or 1 with a logged reason when the front end cannot start.
int RunWithSdl(World& world, const SdlRunOptions& options);

// Lays the pictures out in a grid of `columns` thumbnails `thumbWidth` pixels wide and writes it
// as one PNG. False, with a log line, when nothing could be read or written.
bool WriteContactSheet(const std::vector<std::string>& pictures, const std::string& path, int columns = 4, int thumbWidth = 340);

// Pictures of a world without a window, through SDL's offscreen driver and a real GL renderer:
// for scripts, the autoplay and pixel tests. The world is stepped by its owner; Capture draws the
// world as it stands and writes a PNG.
class OffscreenPictures {
public:
    // Null, with a log line, when no offscreen GL renderer can be made here. Images are read
    // through the Assets of each world captured.
    static std::unique_ptr<OffscreenPictures> Create(int width = 1360, int height = 768,
                                                     const std::string& fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    ~OffscreenPictures();
    OffscreenPictures(const OffscreenPictures&) = delete;
    OffscreenPictures& operator=(const OffscreenPictures&) = delete;

    bool Capture(World& world, const std::string& path);
    // Draws the world as it stands and reads the frame back: RGBA bytes, row by row from the top.
    bool Draw(World& world, std::vector<unsigned char>& rgba, int& width, int& height);
    class SdlRenderer& Renderer();

private:
    OffscreenPictures() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
