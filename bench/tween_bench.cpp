// Per-frame cost of the tween step: 1,000 objects, each with an endless MoveX tween, against the
// same world with no tweens (the difference is the tweens' share of World::Step).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/log.h"
#include "platform/tween.h"
#include "platform/world.h"

namespace {

// Times World::Step on two worlds that Populate fills with the same objects, one with a tween on
// each object and one without. Populate also runs the first step itself, so the work of a new
// world's first frame stays out of both timed loops.
void Populate(engine::World& world, int count, bool withTweens) {
    for (int i = 0; i < count; ++i) {
        engine::ObjectHandle o = world.CreateObject("O" + std::to_string(i));
        if (withTweens) {
            // The remainders spread the tweens out: object 8 gets 6 and 1.75. With the ease and
            // loop choices below, the mix repeats only every 210 objects.
            engine::Tweens::MoveX(o, 5.0f + static_cast<float>(i % 7), 1.0f + static_cast<float>(i % 5) * 0.25f)
                .SetEase(i % 2 ? engine::Ease::Linear : engine::Ease::QuadOut)
                .SetLoops(-1, i % 3 ? engine::LoopMode::Restart : engine::LoopMode::Continue);
        }
    }
    world.Step(engine::TimeState::kFixedStep);
}

void BM_FrameWithRunningTweens(benchmark::State& state) {
    engine::Log::SetStderr(false);
    engine::World world;
    const int count = static_cast<int>(state.range(0));
    Populate(world, count, true);
    for (auto _ : state) world.Step(engine::TimeState::kFixedStep);
    state.SetItemsProcessed(state.iterations() * count);
    // Endless tweens should all still be running here, so a value below the object count means the
    // loop timed less work than intended.
    state.counters["running"] = static_cast<double>(world.GetSystem<engine::TweenSystem>().ActiveCount());
}
BENCHMARK(BM_FrameWithRunningTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutTweens(benchmark::State& state) {
    engine::Log::SetStderr(false);
    engine::World world;
    Populate(world, static_cast<int>(state.range(0)), false);
    for (auto _ : state) world.Step(engine::TimeState::kFixedStep);
}
BENCHMARK(BM_FrameWithoutTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
