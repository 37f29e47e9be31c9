// What drawing each scene asks of the renderer: every scene of the build, started as `--scene`
// starts it and played headless by the autoplay (as scene_frame_bench plays it), drawn through
// the SDL backend on SDL's offscreen driver (a real GL renderer) every sixth frame. Reported per
// scene: what reached GL per drawn frame, counted by the renderer at the calls (draw calls,
// texture binds, render-target switches; mean and most), the distinct textures drawn from, and
// the milliseconds a drawn frame takes, reading it back included. Each scene is played a second
// time with its sprite masks switched off (SceneDraw/NAME/masks_off), in the same run, and that
// one reports the first one's cost over its own (masked_over_unmasked).
//
//   SDL_VIDEODRIVER=offscreen build/release/bench/sdl_scene_draw_bench [--benchmark_filter=Selection]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "autoplay.h"
#include "game_start.h"
#include "scene_play.h"
#include "platform/backend/sdl/sdl_pictures.h"
#include "platform/backend/sdl/sdl_renderer.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

std::string SettingsFile() { return bench_support::SettingsFile("scene-draw-bench"); }

engine::OffscreenPictures* Pictures() {
    static std::unique_ptr<engine::OffscreenPictures> pictures = engine::OffscreenPictures::Create(1360, 768);
    return pictures.get();
}

struct Draws {
    long frames = 0;
    double seconds = 0;
    double calls = 0, binds = 0, switches = 0, textures = 0;
    int mostCalls = 0, mostBinds = 0, mostSwitches = 0, mostTextures = 0;
};

// The ms per drawn frame of each scene with its masks, for the run without them.
std::map<std::string, double>& MaskedCost() {
    static std::map<std::string, double> costs;
    return costs;
}

bool DrawScene(const std::string& scene, bool masks, Draws& d) {
    std::filesystem::remove(SettingsFile());
    engine::World world;
    if (!bench_support::StartScene(world, scene, SettingsFile())) return false;
    engine::OffscreenPictures* pictures = Pictures();
    pictures->Renderer().SetMasksEnabled(masks);
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    // After each frame of the front end, before the bot's next decision: every sixth frame drawn.
    bench_support::PlayTimed(world, bench_support::PlayOneScene(scene), [&](engine::World& stepped, double) {
        if (stepped.Time().frameCount % 6 != 0) return;
        const auto t0 = std::chrono::steady_clock::now();
        pictures->Draw(stepped, rgba, w, h);
        d.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const engine::RenderCounters& c = pictures->Renderer().Counters();
        ++d.frames;
        d.calls += c.drawCalls;
        d.binds += c.textureBinds;
        d.switches += c.targetSwitches;
        d.textures += c.texturesUsed;
        d.mostCalls = std::max(d.mostCalls, c.drawCalls);
        d.mostBinds = std::max(d.mostBinds, c.textureBinds);
        d.mostSwitches = std::max(d.mostSwitches, c.targetSwitches);
        d.mostTextures = std::max(d.mostTextures, c.texturesUsed);
    });
    pictures->Renderer().SetMasksEnabled(true);
    return d.frames > 0;
}

void SceneDraw(benchmark::State& state, const std::string& scene, bool masks) {
    if (!Pictures()) {
        state.SkipWithError("no offscreen GL renderer");
        return;
    }
    Draws total;
    for (auto _ : state) {
        Draws d;
        if (!DrawScene(scene, masks, d)) {
            state.SkipWithError(("nothing of " + scene + " was drawn").c_str());
            return;
        }
        state.SetIterationTime(d.seconds / static_cast<double>(d.frames));
        total.frames += d.frames;
        total.seconds += d.seconds;
        total.calls += d.calls;
        total.binds += d.binds;
        total.switches += d.switches;
        total.textures += d.textures;
        total.mostCalls = std::max(total.mostCalls, d.mostCalls);
        total.mostBinds = std::max(total.mostBinds, d.mostBinds);
        total.mostSwitches = std::max(total.mostSwitches, d.mostSwitches);
        total.mostTextures = std::max(total.mostTextures, d.mostTextures);
    }
    const double n = static_cast<double>(std::max(1L, total.frames));
    const double ms = total.seconds * 1000 / n;
    if (masks) {
        MaskedCost()[scene] = ms;
    } else if (auto it = MaskedCost().find(scene); it != MaskedCost().end() && ms > 0) {
        state.counters["masked_over_unmasked"] = it->second / ms;
    }
    state.counters["draw_calls"] = total.calls / n;
    state.counters["draw_calls_max"] = total.mostCalls;
    state.counters["texture_binds"] = total.binds / n;
    state.counters["texture_binds_max"] = total.mostBinds;
    state.counters["target_switches"] = total.switches / n;
    state.counters["target_switches_max"] = total.mostSwitches;
    state.counters["textures"] = total.textures / n;
    state.counters["textures_max"] = total.mostTextures;
    state.counters["frames_drawn"] = n;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);  // the software GL rasteriser: a few threads, not one a core
    engine::Log::SetStderr(false);
    for (const std::string& scene : bench_support::BuildScenes("sdl_scene_draw_bench")) {
        for (const bool masks : {true, false}) {
            const std::string name = "SceneDraw/" + scene + (masks ? "" : "/masks_off");
            benchmark::RegisterBenchmark(name.c_str(), [scene, masks](benchmark::State& s) { SceneDraw(s, scene, masks); })
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(SettingsFile());
    return 0;
}
