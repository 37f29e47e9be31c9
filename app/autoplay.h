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
#include <vector>

#include "platform/math.h"

namespace engine {
class World;
}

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

// Called once a frame before the bot decides. It may act on the world itself (step frames, feed
// input) and returns true when it did; the bot then looks at the scene afresh.
using PhaseHook = std::function<bool(engine::World& world, const std::string& scene, AutoplayPhase phase)>;

// The bot's finger, in the picture's pixels. Unset, its presses go straight into the world's
// input. A front end with touches of its own (the page) sends them through those instead, as a
// player's finger: they reach the world with the frame's input, so the bot decides before it.
struct AutoplayFinger {
    std::function<void(engine::Vec2)> down, move, up;
    explicit operator bool() const { return down && move && up; }
};

struct AutoplayOptions {
    std::string lines = "sneaker";   // "sneaker", "heel", "all" (sneaker, then heel) or "round-trips"
                                     // (sneaker, heel, twice)
    std::string screenshotDir;       // pictures at each scene's key moments, and a contact sheet
    double stuckSeconds = 90;        // no progress for this long (real time of the world): stuck
    double limitSeconds = 1800;      // a whole run never takes longer than this
    bool oneScene = false;           // stop (with 0) when the scene it starts in hands over
    PhaseHook onPhase;               // the state matrix interrupts the game from here
    // Steps the world one frame after each of the bot's decisions (a benchmark times it);
    // empty: World::Step at the fixed step.
    std::function<void(engine::World&)> step;
    // A picture with the inspector over the game, taken once a line at its first station when
    // set (builds with the developer tools).
    std::function<bool(const std::string&)> inspectorPicture;
    AutoplayFinger finger;
};

// The legs a value of `lines` plays, in order: {"sneaker"}, {"heel"}, {"sneaker", "heel"} for
// all, or four for round trips.
std::vector<std::string> AutoplayLegs(const std::string& lines);

// Plays from the running scene to the end of what exists. 0 when it got there; 1 with a log line
// naming the scene and the step where it got stuck; 2 for an unknown `lines`. `picture(path)`
// writes a picture of the current frame; the paths of the pictures taken are added to `taken`.
// `firstLeg` is the leg of AutoplayLegs(options.lines) to start with; `legsDone` (when given) is
// set to the number of legs finished, and `end` to how the last one ended.
int RunAutoplay(engine::World& world, const AutoplayOptions& options, const std::function<bool(const std::string&)>& picture,
                std::vector<std::string>& taken, size_t firstLeg = 0, size_t* legsDone = nullptr, LineEnd* end = nullptr);

// The bot one frame at a time, for a front end that runs the frames itself (the page): call
// Decide once a frame, before the frame's input. It plays every leg of `options.lines` in this
// world and gives 0 once they are played, 1 when it is stuck (logged as RunAutoplay does), 2 for
// an unknown `lines`; nothing until then. Takes no pictures.
class AutoplayDriver {
public:
    AutoplayDriver(engine::World& world, AutoplayOptions options);
    ~AutoplayDriver();
    AutoplayDriver(const AutoplayDriver&) = delete;
    AutoplayDriver& operator=(const AutoplayDriver&) = delete;
    std::optional<int> Decide();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Every leg of `options.lines`, in as few runs of the game as the build allows: a leg that comes
// back to the Selection hands its world to the next leg, one that ends at a missing scene ends
// its world and the next starts a new one with `startWorld` (null: cannot start, 1).
// `pictureOf(world, options)` gives the picture taker for a new world (or an empty function) and
// may set the inspector picture of that world's copy of the options.
using PicturesOf = std::function<std::function<bool(const std::string&)>(engine::World&, AutoplayOptions&)>;
int RunAutoplayLegs(const AutoplayOptions& options, const std::function<std::unique_ptr<engine::World>()>& startWorld,
                    const PicturesOf& pictureOf, std::vector<std::string>& taken);

}  // namespace game
