// Fuzz target: scene loading with the game's types registered. The input is a scene file; it is
// built into a fresh world (reading includes, clips and art from the content folder) and, when it
// loads, a few frames run with a press and a release, so that Awake, Start and the first updates
// see what the file set.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "game_registry.h"
#include "platform/log.h"
#include "platform/scene_file.h"
#include "platform/time.h"
#include "platform/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/atelier-scene-fuzz-" + std::to_string(::getpid()) + ".scene";
    static const bool ready = [] {
        engine::Log::SetStderr(false);
        game::RegisterGameTypes();
        return true;
    }();
    (void)ready;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::World world;
    world.App().SetNetworkReachable(false);
    world.RegisterScene("Fuzz", [](engine::World& w, std::string& error) {
        engine::SceneFileError e;
        if (engine::BuildSceneFromFile(w, path, e)) return true;
        error = e.ToString();
        return false;
    });
    if (!world.LoadSceneNow("Fuzz")) return 0;
    for (int frame = 0; frame < 4; ++frame) {
        if (frame == 1) world.GetInput().PointerDown({400, 300});
        if (frame == 2) world.GetInput().PointerUp({400, 300});
        world.Step(engine::TimeState::kFixedStep);
    }
    return 0;
}
