// Trigger detection among 500 colliders that drift a little each frame: one in five a trigger,
// boxes and circles of about half a unit scattered over a 20 x 12 unit play field (a few
// contacts begin and end every frame). Also the cost of a point query over the same set.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/world.h"

namespace {

struct Field {
    engine::World world;
    std::vector<engine::ObjectHandle> objects;
    std::vector<engine::Vec3> velocity;

    explicit Field(int count) {
        engine::Log::SetStderr(false);
        uint32_t seed = 12345;
        auto next = [&seed] {  // a fixed sequence, so every run measures the same field
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < count; ++i) {
            engine::ObjectHandle o = world.CreateObject("C");
            o->SetPosition({next() * 20 - 10, next() * 12 - 6, 0});
            o->SetLocalRotation({0, 0, next() * 90});
            if (i % 2) {
                auto box = o->AddComponent<engine::BoxCollider2D>();
                box->size = {0.3f + next() * 0.4f, 0.3f + next() * 0.4f};
                box->isTrigger = i % 5 == 0;
            } else {
                auto circle = o->AddComponent<engine::CircleCollider2D>();
                circle->radius = 0.15f + next() * 0.2f;
                circle->isTrigger = i % 5 == 0;
            }
            objects.push_back(o);
            velocity.push_back({(next() - 0.5f) * 0.05f, (next() - 0.5f) * 0.05f, 0});
        }
    }

    void Drift() {
        for (size_t i = 0; i < objects.size(); ++i) {
            engine::SceneObject& o = *objects[i];
            engine::Vec3 p = o.Position() + velocity[i];
            if (p.x < -10 || p.x > 10) velocity[i].x = -velocity[i].x;
            if (p.y < -6 || p.y > 6) velocity[i].y = -velocity[i].y;
            o.SetPosition(p);
        }
    }
};

// The Triggers phase alone (plus the drift that feeds it).
void BM_TriggerDetection(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    auto& physics = field.world.GetSystem<engine::Physics2D>();
    size_t contacts = 0;
    for (auto _ : state) {
        field.Drift();
        physics.Run(engine::Phase::Triggers);
        contacts += physics.ContactCount();
    }
    state.counters["contacts/frame"] = benchmark::Counter(static_cast<double>(contacts) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TriggerDetection)->Arg(500)->Unit(benchmark::kMicrosecond);

// A whole frame of the world with the same colliders (routing, triggers and the rest).
void BM_FrameWithColliders(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        field.Drift();
        field.world.Step(engine::TimeState::kFixedStep);
    }
}
BENCHMARK(BM_FrameWithColliders)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_PointQuery(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    float x = -10;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Physics2D::PointQuery(field.world, {x, 0.5f}));
        x = x > 10 ? -10 : x + 0.37f;
    }
}
BENCHMARK(BM_PointQuery)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
