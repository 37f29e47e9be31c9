// Cost of drawing a frame through the SDL backend on SDL's offscreen driver (a real GL renderer):
// a bench of sprites, and a traced outline whose sprite is cut by a chain of sixty masks.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/backend/sdl/sdl_pictures.h"
#include "platform/backend/sdl/sdl_renderer.h"
#include "platform/engine_types.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/sprite.h"
#include "platform/world.h"

namespace {

// The path serves as both the object's name and the asset to load. The handle is returned so that
// a caller can go on to scale the object.
engine::ObjectHandle AddSprite(engine::World& world, const char* path, engine::Vec3 at, engine::MaskInteraction mask = engine::MaskInteraction::None) {
    engine::ObjectHandle o = world.CreateObject(path);
    o->SetLocalPosition(at);
    auto r = o->AddComponent<engine::SpriteRenderer>();
    r->sprite = world.GetAssets().Sprite(path);
    r->maskInteraction = mask;
    return o;
}

// Builds the scene once, untimed, then times a world step plus a draw in each iteration. The
// outline and its masks are added only when `masked` is set, so the gap between the two benchmarks
// is their cost.
void DrawFrames(benchmark::State& state, bool masked) {
    // The final 1 replaces a driver already set in the environment. This has to come before the
    // pictures are created.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Log::SetStderr(false);
    engine::RegisterEngineTypes();
    auto pictures = engine::OffscreenPictures::Create(1360, 768);
    if (!pictures) {
        state.SkipWithError("no offscreen GL renderer");
        return;
    }
    engine::World world;
    // Both factors come to about 1.302 (17.71 / 13.6 and 10 / 7.68), so the background keeps its
    // proportions.
    AddSprite(world, "art/background_workshop.svg", {0, 0, 5})->SetLocalScale({1360 / 76.8f / 13.6f, 768 / 76.8f / 7.68f, 1});
    AddSprite(world, "art/paper_sheet.svg", {2.5f, 0, 1});
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        // With 200 sprites, x runs from -8 to 7.92 in steps of 0.08 and y cycles through -4 to 4.
        // The two pictures alternate. A count of 0 never reaches the division.
        AddSprite(world, i % 2 ? "art/confetti_red.svg" : "art/confetti_blue.svg", {-8.0f + 16.0f * static_cast<float>(i) / static_cast<float>(count), -4.0f + static_cast<float>(i % 9), 0});
    }
    if (masked) {
        AddSprite(world, "art/outline_sneaker_sole.svg", {2.5f, 0, 0}, engine::MaskInteraction::VisibleOutside);
        for (int i = 0; i < 60; ++i) {
            engine::ObjectHandle m = world.CreateObject("Mask");
            // Centres run from x = 0.2 to about 4.72, some 0.077 apart, around the outline's
            // centre at 2.5.
            m->SetLocalPosition({0.2f + 4.6f * static_cast<float>(i) / 60.0f, 0.8f, 0});
            m->SetLocalScale({0.2f, 0.2f, 1});
            m->AddComponent<engine::SpriteMask>()->sprite = world.GetAssets().Sprite("art/confetti_teal.svg");
        }
    }
    world.Step(engine::TimeState::kFixedStep);
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    pictures->Draw(world, rgba, w, h);  // warm the texture cache
    for (auto _ : state) {
        world.Step(engine::TimeState::kFixedStep);
        pictures->Draw(world, rgba, w, h);  // reading the frame back waits for the GPU to finish it
    }
    // Read after the loop, so these describe the last draw and are not averages.
    const engine::RenderCounters& c = pictures->Renderer().Counters();
    state.counters["draw_calls"] = c.drawCalls;
    state.counters["texture_binds"] = c.textureBinds;
    state.counters["target_switches"] = c.targetSwitches;
    state.counters["textures"] = c.texturesUsed;
}

void BM_DrawSprites(benchmark::State& state) { DrawFrames(state, false); }
void BM_DrawSpritesAndMaskedOutline(benchmark::State& state) { DrawFrames(state, true); }
// The argument is the confetti count read through `state.range(0)`; keep it equal in both
// registrations so that they stay comparable.
BENCHMARK(BM_DrawSprites)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawSpritesAndMaskedOutline)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
