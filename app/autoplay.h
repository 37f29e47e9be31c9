// The autoplay: a bot that plays the real game from the main menu through every scene it can
// reach, with only the pointer input a player could give (taps, holds, presses at the places of
// the objects it must touch, read from the running scene). It knows each station by its manager
// class, not by its scene's name.
//
// A line's run ends where the line ends: back at the Selection after its last station (the
// decoration hands over to the scene where a shoe is chosen), or at the loading screen of a
// scene that does not exist (yet). Round trips play sneaker, heel, sneaker, heel in one process;
// a leg that ends at a missing scene starts the game again for the next leg, as a player would.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frame_task.h"
#include "platform/front_end.h"
#include "platform/math.h"

namespace game {

// Where the bot is in a scene, as it reports it once a frame.
enum class AutoplayPhase {
    kIntro,       // the scene fades in or its station brings its items in; the bot has not acted
    kWorking,     // the bot plays the scene (menus: looking for their buttons)
    kHeld,        // the pointer is down (a hold, a drag, the press of a tap)
    kReleased,    // the half second after the pointer went up
    kDone,        // the station's next button is on screen, not pressed yet
    kCompletion,  // the next button was pressed: the completion sequence runs
    kLoading,     // the loading screen
};
const char* PhaseName(AutoplayPhase phase);

// How a line's run ended.
enum class LineEnd {
    kNone,              // not ended (stuck, or stopped for oneScene)
    kBackAtSelection,   // its last station handed over to the Selection
    kEndOfWhatExists,   // the loading screen of a missing scene
};

// Called once a frame before the bot decides. It may interrupt the game there: a task that
// needs frames (or ends true at once) has acted, and the bot runs it to its end, one frame at a
// time before each frame's input, then looks at the scene afresh; one that ends false at once
// left the game alone.
using PhaseHook = std::function<engine::FrameTask(engine::World& world, const std::string& scene, AutoplayPhase phase)>;

struct AutoplayOptions {
    std::string lines = "sneaker";   // "sneaker", "heel", "all" (sneaker, then heel) or "round-trips"
                                     // (sneaker, heel, twice)
    std::string screenshotDir;       // pictures at each scene's key moments (through the front end)
    double stuckSeconds = 90;        // no progress for this long (real time of the world): stuck
    double limitSeconds = 1800;      // a line never takes longer than this
    bool oneScene = false;           // stop (with 0) when the scene it starts in hands over
    PhaseHook onPhase;               // the state matrix interrupts the game from here
    // Drawn over a picture taken once a line at its first station, when set (builds with the
    // developer tools: the inspector).
    std::shared_ptr<engine::FrontEndTool> inspector;
};

// The legs a value of `lines` plays, in order: {"sneaker"}, {"heel"}, {"sneaker", "heel"} for
// all, or four for round trips.
std::vector<std::string> AutoplayLegs(const std::string& lines);

// The bot, one frame at a time, as the driver of a front end (FrontEndOptions::driver): it plays
// from the running scene every leg of `options.lines` from `firstLeg` on that it can play in this
// world, and gives 0 once they are played or a leg ended at a missing scene, 1 when it is stuck
// (a log line names the scene and the step), 2 for an unknown `lines`; nothing until then. Its
// finger is the front end's touch where it has one (the page), else the world's input; its
// pictures are the front end's.
class AutoplayDriver {
public:
    AutoplayDriver(engine::World& world, AutoplayOptions options, size_t firstLeg = 0);
    ~AutoplayDriver();
    AutoplayDriver(const AutoplayDriver&) = delete;
    AutoplayDriver& operator=(const AutoplayDriver&) = delete;
    std::optional<int> Decide(engine::FrontEnd& frontEnd);
    // Decide, as a front end calls it; the driver must outlive the run.
    engine::FrameDriver AsFrameDriver();
    // Legs of AutoplayLegs(options.lines) finished so far, and how the last one ended.
    size_t LegsDone() const;
    LineEnd End() const;
    // The pictures taken, in order.
    const std::vector<std::string>& Pictures() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The bot on `world` through a headless front end made with `frontEnd`: its result.
int PlayHeadless(engine::World& world, const AutoplayOptions& options, engine::FrontEndOptions frontEnd = {});

// Every leg of `options.lines`, in as few runs of the game as the build allows, each on a new
// front end `frontEnd` (headless, or the window): a leg that comes back to the Selection hands its world to the next leg, one that ends
// at a missing scene ends its world and the next starts a new one with `startWorld` (null: cannot
// start, 1). `frontEndOf(world, options)` gives the front end's options for a new world (its
// pictures' size, the developer tools) and may set the inspector of that world's copy of the
// options. The pictures taken are added to `taken`.
using FrontEndOf = std::function<engine::FrontEndOptions(engine::World&, AutoplayOptions&)>;
int RunAutoplayLegs(const AutoplayOptions& options, const std::function<std::unique_ptr<engine::World>()>& startWorld,
                    const FrontEndOf& frontEndOf, std::vector<std::string>& taken, std::string_view frontEnd = "headless");

}  // namespace game
