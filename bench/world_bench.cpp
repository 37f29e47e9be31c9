// Per-frame cost of the world itself: 1,000 objects, each with a ticking component.
#include <benchmark/benchmark.h>

#include "platform/log.h"
#include "platform/world.h"

namespace {

// Times two costs of the world: stepping many objects whose component turns them each frame, and
// creating and destroying objects in bulk. Spinner supplies the per-frame work by reading,
// changing and writing back its object's rotation.
class Spinner : public engine::Component {
public:
    void Update() override {
        engine::SceneObject& o = Object();
        engine::Vec3 r = o.LocalRotation();
        r.z += 90.0f * GetWorld().Time().deltaTime;
        o.SetLocalRotation(r);
    }
};

void BM_FrameWith1000TickingObjects(benchmark::State& state) {
    engine::Log::SetStderr(false);
    engine::World world;
    const int count = static_cast<int>(state.range(0));
    engine::ObjectHandle root = world.CreateObject("Root");
    for (int i = 0; i < count; ++i) {
        std::string name = "O";
        name += std::to_string(i);
        // Odd objects go under Root and even ones get an empty parent handle, so 1,000 objects
        // split into 500 children and 500 without a parent.
        world.CreateObject(name, i % 2 ? root : engine::ObjectHandle{})->AddComponent<Spinner>();
    }
    world.Step(engine::TimeState::kFixedStep);
    for (auto _ : state) world.Step(engine::TimeState::kFixedStep);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWith1000TickingObjects)->Arg(1000);

void BM_CreateAndDestroy1000Objects(benchmark::State& state) {
    engine::Log::SetStderr(false);
    engine::World world;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) world.Destroy(world.CreateObject("O"));
        // Stepping inside the timed loop counts any clean-up left to the frame and keeps it from
        // piling up across iterations.
        world.Step(engine::TimeState::kFixedStep);
    }
}
BENCHMARK(BM_CreateAndDestroy1000Objects);

}  // namespace
