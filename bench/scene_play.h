// What the scene benchmarks share: the build's scenes, a scene started as `--scene` starts it, in
// a returning player's game, and the autoplay set to play that one scene until it hands over.
#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "autoplay.h"
#include "game_start.h"
#include "platform/front_end.h"
#include "platform/world.h"

namespace bench_support {

// A settings file of this benchmark program's own, in the temporary folder.
inline std::string SettingsFile(const std::string& program) {
    return (std::filesystem::temp_directory_path() / (program + "-" + std::to_string(::getpid()) + ".txt")).string();
}

// Starts `scene` in `world` at a fixed seed. The sneaker line is unlocked, as in a returning
// player's game: a run started in the Selection never met the main menu, which readies the
// rewarded video that unlocks it. False when the scene did not start.
inline bool StartScene(engine::World& world, const std::string& scene, const std::string& settingsFile) {
    game::StartOptions start;
    start.seed = 7;
    start.scene = scene;
    start.settingsFile = settingsFile;
    std::string error;
    if (!game::StartGameWorld(world, start, error)) return false;
    world.Settings().SetInt("UnlockSneakers", 1);
    return true;
}

// The scenes of the build, in its order; none, with a line naming `program`, when the list cannot
// be read.
inline std::vector<std::string> BuildScenes(const char* program) {
    std::string error;
    std::vector<std::string> scenes = game::BuildSceneNames(error);
    if (scenes.empty()) std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return scenes;
}

// The autoplay playing `scene` alone: it stops when the scene hands over, or when it is stuck.
inline game::AutoplayOptions PlayOneScene(const std::string& scene) {
    game::AutoplayOptions options;
    options.oneScene = true;
    options.stuckSeconds = 10;   // a scene the bot has no business in (the ad page) is watched this long
    options.limitSeconds = 120;  // the longest station takes under a minute
    options.lines = scene.rfind("Heel", 0) == 0 ? "heel" : "sneaker";
    return options;
}

// Plays `options` with the bot on a headless front end; after each frame, before the bot's next
// decision, `afterFrame(world, seconds)` hears how long that frame took (the front end's frame:
// the step and what the front end does around it, not the bot's decisions).
template <typename AfterFrame>
int PlayTimed(engine::World& world, const game::AutoplayOptions& options, AfterFrame afterFrame) {
    game::AutoplayDriver bot(world, options);
    std::optional<std::chrono::steady_clock::time_point> frameStart;
    return engine::RunDriven(world, [&](engine::World& w, engine::FrontEnd& frontEnd) {
        if (frameStart) afterFrame(w, std::chrono::duration<double>(std::chrono::steady_clock::now() - *frameStart).count());
        const std::optional<int> result = bot.Decide(frontEnd);
        frameStart = std::chrono::steady_clock::now();
        return result;
    });
}

}  // namespace bench_support
