// Starting a run of the game; see game_start.h.
#include "game_start.h"

#include "game_registry.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/scene_file.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace game {

namespace {

// A run that starts in a later scene first creates the objects that live for the whole run.
bool StartPersistentObjects(engine::World& world, std::string& error) {
    // The lambda's `why` carries the scene file error out to the world; the caller's `error` gets
    // only the general message below.
    world.RegisterScene("Persistent", [](engine::World& w, std::string& why) {
        engine::SceneFileError e;
        if (engine::BuildSceneFromFile(w, "scenes/Persistent.scene", e)) return true;
        why = e.ToString();
        return false;
    });
    if (world.LoadSceneNow("Persistent")) return true;
    error = "cannot create the objects that live for the whole run (see the log above)";
    return false;
}

}  // namespace

// Settings, seed and network state are in place before any scene loads, so objects created by the
// load already see them. A false return leaves the world partly set up.
bool StartGameWorld(engine::World& world, const StartOptions& o, std::string& error) {
    RegisterGameTypes();
    engine::Log::Info("APP: content from " + world.GetAssets().Root());
    // Tests for presence, not value: a seed of 0 is still applied.
    if (o.seed) world.Rng().Seed(*o.seed);
    // A medium takes precedence; `settingsFile` is then ignored.
    if (o.settingsMedium) {
        world.SetSettings(engine::SettingsStore::Open(o.settingsMedium));
    } else {
        world.SetSettings(engine::SettingsStore::Open(o.settingsFile.empty() ? engine::SettingsStore::DefaultPath() : o.settingsFile));
    }
    world.App().SetNetworkReachable(!o.offline);
    if (!engine::RegisterBuildScenes(world, error)) return false;
    const std::string first = o.scene.empty() ? world.SceneList().front() : o.scene;
    // Naming the build's first scene explicitly counts the same as leaving `scene` empty: both
    // skip this step. Any other name loads the persistent objects before its own scene.
    if (first != world.SceneList().front() && !StartPersistentObjects(world, error)) return false;
    if (!world.LoadSceneNow(first)) {
        error = "cannot start in scene '" + first + "' (see the log above)";
        return false;
    }
    return true;
}

// Uses a throwaway world that registers the scenes but loads none.
std::vector<std::string> BuildSceneNames(std::string& error) {
    RegisterGameTypes();
    engine::World world;
    if (!engine::RegisterBuildScenes(world, error)) return {};
    return world.SceneList();
}

}  // namespace game
