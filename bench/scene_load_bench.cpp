// Scene loading: a generated scene file of 1,000 objects, each with one component of five
// fields (one a reference to another object), loaded through World::LoadSceneNow from a
// registered provider that calls BuildSceneFromFile. Each iteration replaces the previous load,
// so the figure includes destroying the old scene. The world's Assets keep the file's parse, so
// after the first iteration the figure is building the objects, not parsing the text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/scene_file.h"
#include "platform/world.h"

namespace {

class BenchPart : public engine::Component {
public:
    int Index = 0;
    float Speed = 0;
    std::string Label;
    engine::Vec3 Offset;
    engine::ObjectHandle Next;
};

std::string WriteScene(int objects) {
    const std::string path = "/tmp/scene_load_bench_" + std::to_string(objects) + ".scene";
    std::ofstream out(path);
    out << "// generated\n{\n  \"camera\": {\"size\": 5},\n  \"objects\": [\n";
    const int perGroup = 10;
    for (int g = 0; g < objects / perGroup; ++g) {
        out << "    {\"name\": \"Group" << g << "\", \"position\": [" << g << ", 0], \"children\": [\n";
        for (int i = 0; i < perGroup - 1; ++i) {
            const int next = (g + 1) % (objects / perGroup);
            out << "      {\"name\": \"Part" << i << "\", \"position\": [0, " << i * 0.5 << ", 0], \"rotation\": [0, 0, " << i * 10
                << "],\n       \"components\": [{\"type\": \"BenchPart\", \"Index\": " << g * perGroup + i << ", \"Speed\": 1.5, \"Label\": \"part "
                << i << "\", \"Offset\": [1, 2, 3], \"Next\": \"Group" << next << "/Part" << i << "\"}]},\n";
        }
        out << "    ]},\n";
    }
    out << "  ],\n}\n";
    return path;
}

void BM_LoadSceneFile1000Objects(benchmark::State& state) {
    engine::Log::SetStderr(false);
    engine::TypeRegistry::Global()
        .Add<BenchPart>("BenchPart")
        .Field("Index", &BenchPart::Index)
        .Field("Speed", &BenchPart::Speed)
        .Field("Label", &BenchPart::Label)
        .Field("Offset", &BenchPart::Offset)
        .Field("Next", &BenchPart::Next);
    const std::string path = WriteScene(1000);
    engine::World world;
    world.RegisterScene("Bench", [&path](engine::World& w, std::string& error) {
        engine::SceneFileError e;
        if (engine::BuildSceneFromFile(w, path, e)) return true;
        error = e.ToString();
        return false;
    });
    for (auto _ : state) {
        if (!world.LoadSceneNow("Bench")) {
            state.SkipWithError("the generated scene did not load");
            break;
        }
        benchmark::DoNotOptimize(world.ObjectCount());
    }
    state.counters["objects"] = static_cast<double>(world.ObjectCount());
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadSceneFile1000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
