// The first frame a new player sees on a phone: the game started as the page starts it (the
// build's first scene, a settings file that does not exist yet, so the main menu opens its privacy
// card), stepped once and drawn through the SDL backend on SDL's offscreen driver (a real GL
// renderer) at the phone's canvas, 1688 x 780 (844 x 390 at two device pixels a point), by a
// renderer that has rasterised nothing yet. Each iteration is one such start in a world and
// renderer of its own; the time is that first draw's (every picture and text of the frame
// rasterised and uploaded, the frame read back), and start_ms the world's start (the scene load).
//
//   SDL_VIDEODRIVER=offscreen build/release/bench/sdl_first_frame_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "game_start.h"
#include "platform/backend/sdl/sdl_pictures.h"
#include "platform/backend/sdl/sdl_renderer.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/world.h"

namespace {

constexpr int kPhoneWidth = 1688, kPhoneHeight = 780;

void BM_FirstFrameOnAPhone(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::Log::SetStderr(false);
    const std::string settings = (std::filesystem::temp_directory_path() / ("first-frame-bench-" + std::to_string(::getpid()) + ".txt")).string();
    double startSeconds = 0;
    long uploads = 0, cached = 0;
    for (auto _ : state) {
        std::filesystem::remove(settings);
        std::unique_ptr<engine::OffscreenPictures> pictures = engine::OffscreenPictures::Create(kPhoneWidth, kPhoneHeight);
        if (!pictures) {
            state.SkipWithError("no offscreen GL renderer");
            return;
        }
        engine::World world;
        game::StartOptions start;
        start.seed = 7;
        start.settingsFile = settings;
        std::string error;
        const auto t0 = std::chrono::steady_clock::now();
        if (!game::StartGameWorld(world, start, error)) {
            state.SkipWithError(("the game does not start: " + error).c_str());
            return;
        }
        world.Step(engine::TimeState::kFixedStep);
        const auto t1 = std::chrono::steady_clock::now();
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        if (!pictures->Draw(world, rgba, w, h)) {
            state.SkipWithError("the first frame was not drawn");
            return;
        }
        const auto t2 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
        startSeconds += std::chrono::duration<double>(t1 - t0).count();
        uploads = pictures->Renderer().Counters().texturesCreated;
        cached = pictures->Renderer().Counters().texturesCached;
    }
    std::filesystem::remove(settings);
    state.counters["start_ms"] = benchmark::Counter(startSeconds * 1000 / static_cast<double>(state.iterations()));
    state.counters["uploads"] = static_cast<double>(uploads);  // pictures and texts rasterised
    state.counters["cached"] = static_cast<double>(cached);
}
BENCHMARK(BM_FirstFrameOnAPhone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
