// Per-frame cost of the animation player: one Animator with 20 linear tracks, each on its own
// child object, playing a looping clip with an event at its end.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/animation.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

constexpr int kTracks = 20;

std::shared_ptr<const engine::AnimationClip> TwentyTrackClip() {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->length = 2.0f;
    clip->loop = true;
    for (int i = 0; i < kTracks; ++i) {
        engine::AnimationTrack track;
        track.path = "Child" + std::to_string(i);
        track.property = engine::AnimatedProperty::LocalPosition;
        track.interpolation = engine::KeyInterpolation::Linear;
        track.valueCount = 3;
        // Nine keys per track, so sampling has a search to do.
        for (int k = 0; k <= 8; ++k) {
            const float t = 0.25f * static_cast<float>(k);
            track.keys.push_back({t, {t, static_cast<float>(i), static_cast<float>(k % 2), 0}});
        }
        clip->tracks.push_back(std::move(track));
    }
    clip->events.push_back({2.0f, "Tick", 0});
    return clip;
}

class Counter : public engine::Component {
public:
    void Tick() { ++ticks; }
    int ticks = 0;
};

struct Scene {
    engine::World world;
    engine::Ref<engine::Animator> animator;
    engine::Ref<Counter> counter;

    Scene() {
        engine::Log::SetStderr(false);
        engine::RegisterAnimationTypes();
        engine::TypeRegistry::Global().Add<Counter>("AnimBenchCounter").Operation("Tick", &Counter::Tick);
        engine::ObjectHandle root = world.CreateObject("Rig");
        for (int i = 0; i < kTracks; ++i) world.CreateObject("Child" + std::to_string(i), root);
        counter = root->AddComponent<Counter>();
        animator = root->AddComponent<engine::Animator>();
        std::string error;
        if (!animator->AddState("Loop", TwentyTrackClip(), error) || !animator->Play("Loop")) std::abort();
    }
};

// The animator's own work per frame: advance, sample and write 20 tracks, fire due events.
void BM_AnimatorAdvance20Tracks(benchmark::State& state) {
    Scene scene;
    engine::Animator& animator = *scene.animator;
    for (auto _ : state) {
        animator.Advance(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    state.counters["events"] = static_cast<double>(scene.counter->ticks);
}
BENCHMARK(BM_AnimatorAdvance20Tracks);

// A whole headless frame of a world holding only that animator (the frame's fixed costs included).
void BM_WorldFrameWith20TrackAnimator(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.world.Step(1.0f / 60.0f);
    state.counters["events"] = static_cast<double>(scene.counter->ticks);
}
BENCHMARK(BM_WorldFrameWith20TrackAnimator);

}  // namespace
