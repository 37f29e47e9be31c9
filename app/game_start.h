// Starting a run of the game in a world: seed, settings, network, the build's scenes, and the
// first scene loaded (with the objects that live for the whole run when it is not the build's
// first, as the first scene would have made them). Shared by the binary and the benchmarks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
class SettingsMedium;
}

namespace game {

struct StartOptions {
    std::optional<uint64_t> seed;
    std::string settingsFile;  // empty: the user's data folder
    // Set: the settings live there (the browser's storage) instead of in a file.
    std::shared_ptr<engine::SettingsMedium> settingsMedium;
    std::string scene;         // empty: the build's first
    bool offline = false;      // the network starts unreachable
};

// Registers the game's types and the build's scenes and loads the first. False with a message.
bool StartGameWorld(engine::World& world, const StartOptions& options, std::string& error);

// The scenes of the build, in its order, read without starting a run; empty with a message.
std::vector<std::string> BuildSceneNames(std::string& error);

}  // namespace game
