// The window front end: an SDL2 window with a GL renderer, the mixer, the player's pointer,
// touches and keys, full screen on F11, and a recording of the input on request. Frames follow the
// wall clock, capped at 60 a second, and stand still while the window is minimised; a recording
// steps at the fixed 1/60 s instead, so that it replays frame for frame. A tool given in the
// options (the developer tools) gets F1 to F4, the arrows and Page keys and the pointer first,
// may hold frames, and draws over each picture. A driver in the options (a script, the bot) plays
// before each frame's input, at the fixed step so that its run repeats, and the run ends when it
// does. Registered as "window",
// available where a display is set in the environment. The only code that includes SDL headers
// lives in this folder and in the browser's front end beside it (backend/web), which draws
// through this folder's renderer.
#pragma once

#include <memory>
#include <string>

#include "platform/front_end.h"

namespace engine {

// True when a window can be opened here (a display is set in the environment).
bool DisplayAvailable();

class SdlWindowFrontEnd final : public FrontEnd {
public:
    explicit SdlWindowFrontEnd(FrontEndOptions options);
    ~SdlWindowFrontEnd() override;
    SdlWindowFrontEnd(const SdlWindowFrontEnd&) = delete;
    SdlWindowFrontEnd& operator=(const SdlWindowFrontEnd&) = delete;

    bool Open(World& world) override;
    bool RunFrame() override;
    int Close() override;
    bool Picture(const std::string& path, FrontEndTool* tool = nullptr) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
