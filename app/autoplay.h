// The autoplay: a bot that plays the real game from the main menu through every scene it can
// reach, with only the pointer input a player could give (taps, holds, presses at the places of
// the objects it must touch, read from the running scene). It knows each station by its manager
// class, not by its scene's name.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

struct AutoplayOptions {
    std::string lines = "sneaker";   // the line to play: "sneaker" or "heel"
    std::string screenshotDir;       // pictures at each scene's key moments, and a contact sheet
    double stuckSeconds = 90;        // no progress for this long (game time): stuck
    double limitSeconds = 1800;      // a whole run never takes longer than this
    bool oneScene = false;           // stop (with 0) when the scene it starts in hands over
    // Steps the world one frame after each of the bot's decisions (a benchmark times it);
    // empty: World::Step at the fixed step.
    std::function<void(engine::World&)> step;
    // A picture with the inspector over the game, taken once a line at its first station when
    // set (builds with the developer tools).
    std::function<bool(const std::string&)> inspectorPicture;
};

// Plays one line from the running scene to the end of what exists. 0 when it got there; 1 with a
// log line naming the scene and the step where it got stuck. `picture(path)` writes a picture of
// the current frame; the paths of the pictures taken are added to `taken`.
int RunAutoplay(engine::World& world, const AutoplayOptions& options, const std::function<bool(const std::string&)>& picture,
                std::vector<std::string>& taken);

}  // namespace game
