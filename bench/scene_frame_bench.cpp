// What a frame of each scene costs: every scene of the build (the menus, the loading screen and
// every station), started as `--scene` starts it and played headless by the autoplay with its
// pointer input until the scene hands over (a scene the bot has no business in, the ad page, is
// watched for ten seconds). Reported per scene: microseconds per frame (World::Step whole:
// input, UI, ticks, sequences, tweens, animation, triggers and the GUI passes; not the bot's
// decisions, and not the drawing, which is the front end's and is measured by sdl_render_bench), the
// frames played, and the peak of heap memory the run held (the world, its scene and the play).
// SceneLoad/<scene>: World::LoadSceneNow of the scene in a world that started in the main menu,
// as the loading screen opens it: its file read and built, its art and sounds read for the first
// time (a fresh world each iteration, so nothing of the scene is cached).
// Draw calls and textures per frame: sdl_scene_draw_bench.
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
#include "scene_play.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/world.h"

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

std::string SettingsFile() { return bench_support::SettingsFile("scene-frame-bench"); }

// Plays the scene once in a fresh world; false when it did not start or played no frame.
// `handedOver` says whether the bot played it through to the next scene.
bool PlayScene(const std::string& scene, long& frames, double& seconds, size_t& peak, bool& handedOver) {
    const size_t base = gInUse.load();
    gPeak.store(base);
    engine::World world;
    if (!bench_support::StartScene(world, scene, SettingsFile())) return false;
    // Only the front end's frames are timed (from the bot's decision to its next): the
    // decisions are the player's part.
    double stepping = 0;
    const uint64_t firstFrame = world.Time().frameCount;
    const int result = bench_support::PlayTimed(world, bench_support::PlayOneScene(scene), [&stepping](engine::World&, double frameSeconds) {
        stepping += frameSeconds;
    });
    frames = static_cast<long>(world.Time().frameCount - firstFrame);
    seconds = stepping;
    peak = gPeak.load() - std::min(base, gPeak.load());
    handedOver = result == 0 && world.CurrentSceneName() != scene;
    return frames > 0;
}

void SceneFrame(benchmark::State& state, const std::string& scene) {
    long frames = 0;
    double seconds = 0;
    size_t peak = 0;
    bool handedOver = false;
    double totalFrames = 0, totalSeconds = 0;
    for (auto _ : state) {
        if (!PlayScene(scene, frames, seconds, peak, handedOver)) {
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
    state.counters["played_through"] = handedOver ? 1 : 0;
}

void SceneLoad(benchmark::State& state, const std::string& scene) {
    size_t objects = 0;
    for (auto _ : state) {
        engine::World world;
        game::StartOptions start;
        start.settingsFile = SettingsFile();
        std::string error;
        if (!game::StartGameWorld(world, start, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const auto t0 = std::chrono::steady_clock::now();
        const bool loaded = world.LoadSceneNow(scene);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (!loaded) {
            state.SkipWithError(("cannot load " + scene).c_str());
            return;
        }
        objects = world.ObjectCount();
    }
    state.counters["objects"] = static_cast<double>(objects);
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetStderr(false);
    const std::vector<std::string> scenes = bench_support::BuildScenes("scene_frame_bench");
    for (const std::string& scene : scenes) {
        benchmark::RegisterBenchmark(("SceneFrame/" + scene).c_str(), [scene](benchmark::State& s) { SceneFrame(s, scene); })
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    for (const std::string& scene : scenes) {
        benchmark::RegisterBenchmark(("SceneLoad/" + scene).c_str(), [scene](benchmark::State& s) { SceneLoad(s, scene); })
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(SettingsFile());
    return 0;
}
