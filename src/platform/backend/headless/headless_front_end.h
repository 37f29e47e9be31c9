// The headless front end: no window, no input but what scripts and tests feed, frames back to
// back at the fixed 1/60 s step, so a run repeats exactly and takes less than its game time.
// Pictures, when asked for, come from the registered picture maker (a real GL renderer with no
// display); a build without one runs on and says it takes none. The world's own headless audio
// device stays in place: sound is timed, never heard. A tool in the options works before each
// frame, may hold it (the frame still counts towards the limit) and is drawn into the pictures.
// A driver in the options plays before each frame's input (scripts, the bot); with one, the run
// has no frame limit unless one is given, and ends when the driver does. Depends on
// front_end.h, the world and the log; no platform library.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/front_end.h"
#include "platform/time.h"

namespace engine {

class HeadlessFrontEnd final : public FrontEnd {
public:
    static constexpr long kDefaultFrames = 600;  // ten seconds of game time

    explicit HeadlessFrontEnd(FrontEndOptions options);
    bool Open(World& world) override;
    bool RunFrame() override;
    int Close() override;
    bool Picture(const std::string& path, FrontEndTool* tool = nullptr) override;

private:
    bool Over() const;
    bool MakePicturesOnce();

    FrontEndOptions options_;
    PictureSchedule schedule_;
    World* world_ = nullptr;
    FixedStepClock clock_;
    std::unique_ptr<PictureMaker> pictures_;
    long frameLimit_ = kDefaultFrames;  // -1: none
    long frame_ = 0;
    bool picturesFailed_ = false;
    bool noPictures_ = false;           // a picture maker was asked for and none could be made
    std::optional<int> driverResult_;
};

}  // namespace engine
