// How long a save takes to reach the running game under `atelier --watch`: LiveReload::Apply on
// the shipped stations, from forgetting the changed file to the rebuilt scene swapped in. The
// file is saved unchanged, so every round does the whole work (read, parse, build aside, swap)
// and the scene stays the same. Two cases: the scene file itself, and the SVG outline, which also
// takes every clip with it (their keys may follow it) and so reads them all again.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game_start.h"
#include "platform/dev/live_reload.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

void ReloadAfterSaving(benchmark::State& state, const char* scene, const char* file) {
    engine::Log::SetStderr(false);
    engine::World world;
    game::StartOptions start;
    start.scene = scene;
    start.settingsFile = (std::filesystem::temp_directory_path() / ("reload-bench-" + std::to_string(::getpid()) + ".txt")).string();
    std::string error;
    if (!game::StartGameWorld(world, start, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::LiveReload reload(world, nullptr);
    for (auto _ : state) {
        if (!reload.Apply({file})) {
            state.SkipWithError(reload.Error().c_str());
            return;
        }
    }
    state.counters["objects"] = static_cast<double>(world.ObjectCount());
}

void BM_ReloadSoleStationAfterItsSceneFile(benchmark::State& state) {
    ReloadAfterSaving(state, "JoggerSole", "scenes/JoggerSole.scene");
}
void BM_ReloadSoleStationAfterItsOutline(benchmark::State& state) {
    ReloadAfterSaving(state, "JoggerSole", "art/outline_sneaker_sole.svg");
}
void BM_ReloadKnittingStationAfterItsSceneFile(benchmark::State& state) {
    ReloadAfterSaving(state, "HeelMiniGame", "scenes/HeelMiniGame.scene");
}

BENCHMARK(BM_ReloadSoleStationAfterItsSceneFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadSoleStationAfterItsOutline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadKnittingStationAfterItsSceneFile)->Unit(benchmark::kMillisecond);

}  // namespace
