// What a frame of each station costs: every station scene of the build, started as `--scene`
// starts it and played headless by the autoplay with its pointer input until the station hands
// over to the loading screen. Reported per station: microseconds per frame (World::Step whole:
// input, UI, ticks, sequences, tweens, animation, triggers and the GUI passes; not the bot's
// decisions, and not the drawing, which is the front end's and is measured by sdl_render_bench), the
// frames played, and the peak of heap memory the run held (the world, its scene and the play).
//
//   build/release/bench/scene_frame_bench [--benchmark_filter=HeelSole]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "autoplay.h"
#include "game_start.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/world.h"
#include "services/station.h"

// Heap in use, counted by the allocation functions of this program.
namespace {
std::atomic<size_t> gInUse{0};
std::atomic<size_t> gPeak{0};

void* Counted(size_t size) {
    void* p = std::malloc(size + sizeof(size_t));
    if (!p) throw std::bad_alloc();
    *static_cast<size_t*>(p) = size;
    const size_t now = gInUse.fetch_add(size) + size;
    size_t peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<size_t*>(p) + 1;
}
void Uncounted(void* p) {
    if (!p) return;
    size_t* base = static_cast<size_t*>(p) - 1;
    gInUse.fetch_sub(*base);
    std::free(base);
}
}  // namespace

void* operator new(size_t size) { return Counted(size); }
void* operator new[](size_t size) { return Counted(size); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, size_t) noexcept { Uncounted(p); }

namespace {

std::string SettingsFile() {
    return (std::filesystem::temp_directory_path() / ("scene-frame-bench-" + std::to_string(::getpid()) + ".txt")).string();
}

// Plays the station once in a fresh world; false when it is no station or did not finish.
bool PlayStation(const std::string& scene, long& frames, double& seconds, size_t& peak) {
    const size_t base = gInUse.load();
    gPeak.store(base);
    engine::World world;
    game::StartOptions start;
    start.seed = 7;
    start.scene = scene;
    start.settingsFile = SettingsFile();
    std::string error;
    if (!game::StartGameWorld(world, start, error) || !world.FindComponent<game::StationManager>()) return false;
    game::AutoplayOptions options;
    options.oneScene = true;
    options.lines = scene.rfind("Heel", 0) == 0 ? "heel" : "sneaker";
    std::vector<std::string> taken;
    // Only the frames are timed: the bot's decisions between them are the player's part.
    double stepping = 0;
    options.step = [&stepping](engine::World& w) {
        const auto t0 = std::chrono::steady_clock::now();
        w.Step(engine::TimeState::kFixedStep);
        stepping += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    const uint64_t firstFrame = world.Time().frameCount;
    const int result = game::RunAutoplay(world, options, {}, taken);
    frames = static_cast<long>(world.Time().frameCount - firstFrame);
    seconds = stepping;
    peak = gPeak.load() - std::min(base, gPeak.load());
    return result == 0 && frames > 0;
}

void StationFrame(benchmark::State& state, const std::string& scene) {
    long frames = 0;
    double seconds = 0;
    size_t peak = 0;
    double totalFrames = 0, totalSeconds = 0;
    for (auto _ : state) {
        if (!PlayStation(scene, frames, seconds, peak)) {
            state.SkipWithError(("the autoplay did not play " + scene + " through").c_str());
            return;
        }
        state.SetIterationTime(seconds);
        totalFrames += static_cast<double>(frames);
        totalSeconds += seconds;
    }
    state.counters["us_per_frame"] = totalFrames > 0 ? 1e6 * totalSeconds / totalFrames : 0;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
}

// The station scenes of the build: every listed scene that holds a station manager.
std::vector<std::string> StationScenes() {
    engine::World world;
    game::StartOptions start;
    start.settingsFile = SettingsFile();
    std::string error;
    if (!game::StartGameWorld(world, start, error)) {
        std::fprintf(stderr, "scene_frame_bench: %s\n", error.c_str());
        return {};
    }
    std::vector<std::string> stations;
    for (const std::string& scene : world.SceneList()) {
        engine::World probe;
        game::StartOptions one = start;
        one.scene = scene;
        if (game::StartGameWorld(probe, one, error) && probe.FindComponent<game::StationManager>()) stations.push_back(scene);
    }
    return stations;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetStderr(false);
    for (const std::string& scene : StationScenes()) {
        benchmark::RegisterBenchmark(("StationFrame/" + scene).c_str(), [scene](benchmark::State& s) { StationFrame(s, scene); })
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(SettingsFile());
    return 0;
}
