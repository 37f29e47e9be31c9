// The random player: a stand-in for a player who touches a station anywhere, at any moment. It
// rides along the autoplay bot as a front end's driver (FrontEndOptions::driver): the bot plays
// the station, and at a few moments of its play (drawn from the run's seed: as the station comes
// in, while the bot works, holds, has just let go, once the next button shows, during the
// completion) the random player takes the screen for a second or two of random presses, holds,
// drags, releases, quick double taps, second fingers, Back and the settings panel, over the
// station's buttons and colliders and over empty space. Then it lifts its fingers, closes what
// it opened and gives the screen back; after its last turn the bot must finish the station and
// reach the next scene within a bound.
//
// Everything the world is fed, the bot's touches included, is recorded as a script
// (docs/scripting.md) that `atelier --script` replays to the same frames. It never presses the
// home button (that leaves the station by design).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/front_end.h"

namespace engine {
class World;
}

namespace game {

struct RandomPlayOptions {
    uint64_t seed = 1;
    std::string line = "sneaker";  // the bot's line: which card it would take at a Selection
    int turns = 3;                 // how many times the random player takes the screen
    double turnSeconds = 2.5;      // the longest turn (each lasts between a third of it and all of it)
    double limitSeconds = 240;     // the bot must reach the next scene within this much world time
    std::string recordPath;        // the script of the run; empty: none
};

class RandomPlayer {
public:
    // `world` runs the station to play (its scene is the current one).
    RandomPlayer(engine::World& world, RandomPlayOptions options);
    ~RandomPlayer();
    RandomPlayer(const RandomPlayer&) = delete;
    RandomPlayer& operator=(const RandomPlayer&) = delete;

    // Once a frame, before the frame's input on `frontEnd`: nothing while the run goes on; 0 once
    // the station handed over to the scene after it, 1 when it did not (Failure says why).
    std::optional<int> Decide(engine::FrontEnd& frontEnd);
    // Decide, as a front end calls it; the player must outlive the run.
    engine::FrameDriver AsFrameDriver();
    const std::string& Failure() const;
    // Frames the random player held the screen, and presses it made (for the test's table).
    int RandomFrames() const;
    int Presses() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace game
