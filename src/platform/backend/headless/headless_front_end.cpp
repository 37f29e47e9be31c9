// The headless front end. See headless_front_end.h.
#include "platform/backend/headless/headless_front_end.h"

#include <string>
#include <utility>

#include "platform/log.h"
#include "platform/world.h"

namespace engine {
namespace {

// The headless front end's offer to start-up, available everywhere.
[[maybe_unused]] const bool kRegistered = [] {
    RegisterFrontEnd({"headless", nullptr, [](const FrontEndOptions& options) { return std::make_unique<HeadlessFrontEnd>(options); }});
    return true;
}();

}  // namespace

// options_ is declared before schedule_, so the options are already moved in when the schedule is
// built from them. Swapping the two members would build it from an empty object.
HeadlessFrontEnd::HeadlessFrontEnd(FrontEndOptions options) : options_(std::move(options)), schedule_(options_) {}

bool HeadlessFrontEnd::Open(World& world) {
    world_ = &world;
    // Given 10 frames, the limit is 10 with or without a driver. With none given it is -1
    // (endless) under a driver and 600 otherwise.
    frameLimit_ = options_.frames.value_or(options_.driver ? -1 : kDefaultFrames);
    if (!schedule_.Wanted()) return true;
    if (!PicturesAvailable()) {
        Log::Warning("APP: this build cannot draw without a window: no screenshots");
        schedule_ = PictureSchedule(FrontEndOptions{});
        return true;
    }
    pictures_ = MakePictures(options_.width, options_.height, options_.fontPath);
    if (!pictures_) {
        Log::Error("APP: no pictures can be drawn here, so the run that asks for them does not start");
        return false;
    }
    // The game lays itself out for the pictures' size from the first frame, as in a window.
    world.MainCamera().SetScreenSize(options_.width, options_.height);
    return schedule_.Prepare();
}

bool HeadlessFrontEnd::Over() const {
    if (driverResult_) return true;
    if (frameLimit_ >= 0 && frame_ >= frameLimit_) return true;
    // Under a driver a quit request does not end the run; its result or a given frame limit does.
    return !options_.driver && world_->App().QuitRequested();
}

bool HeadlessFrontEnd::MakePicturesOnce() {
    if (pictures_) return true;
    // noPictures_ remembers a failed attempt, so later requests fail at once instead of trying
    // again.
    if (noPictures_ || !PicturesAvailable()) return false;
    pictures_ = MakePictures(options_.width, options_.height, options_.fontPath);
    noPictures_ = !pictures_;
    return !noPictures_;
}

bool HeadlessFrontEnd::Picture(const std::string& path, FrontEndTool* tool) {
    if (!MakePicturesOnce()) {
        Log::Error("RENDER: no picture of the world can be drawn here: " + path + " not written");
        return false;
    }
    return pictures_->Capture(*world_, path, tool ? tool : options_.tool.get());
}

bool HeadlessFrontEnd::RunFrame() {
    if (Over()) return false;
    if (options_.driver) {
        // A driver that returns a result ends the run here, before the world steps, so that frame
        // is neither counted nor pictured.
        driverResult_ = options_.driver(*world_, *this);
        if (driverResult_) return false;
    }
    FrontEndTool* tool = options_.tool.get();
    if (tool) tool->BeforeFrame(*world_);
    // A frame held by the tool still counts: a headless run ends after its frames either way.
    if (!tool || tool->StepThisFrame()) world_->Step(clock_.Tick());
    ++frame_;
    if (schedule_.Wanted() && pictures_) {
        // frame_ has already been counted up, so with a limit of 600 the flag turns true right
        // after the 600th frame. One failed capture marks the whole run, but the remaining
        // pictures are still taken.
        for (const std::string& path : schedule_.Due(*world_, frameLimit_ >= 0 && frame_ >= frameLimit_)) picturesFailed_ |= !pictures_->Capture(*world_, path, tool);
    }
    return !Over();
}

int HeadlessFrontEnd::Close() {
    Log::Info("APP: headless run ended after " + std::to_string(world_->Time().frameCount) + " frames in scene '" + world_->CurrentSceneName() + "'");
    pictures_.reset();
    if (options_.driver && !driverResult_) {
        Log::Error("APP: the run ended before its driver finished");
        return 1;
    }
    // A driver's own non-zero result wins over failed pictures: 3 stays 3, while 0 with a failed
    // picture becomes 1.
    if (driverResult_ && *driverResult_ != 0) return *driverResult_;
    return picturesFailed_ ? 1 : 0;
}

}  // namespace engine
