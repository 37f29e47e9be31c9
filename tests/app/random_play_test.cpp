// The random player on every station: for each station of the build and each of a fixed list of
// seeds, a run from the station's own scene in which the random player takes the screen three
// times (as the station comes in, then at moments of the bot's play drawn from the seed) and the
// bot must finish the station and reach the scene after it within four minutes of game time.
//
// kSeeds seeds a station, the same on every run of the suite: twelve stations make 1440 runs,
// about 90 s of one core in the release build (each station is a test of its own, so ctest
// spreads them). A failing run names its seed and keeps its input as a script beside the test
// (random-play-SCENE-SEED.script) that `atelier --script` replays to the failure; the script is
// also printed. $ATELIER_RANDOM_SEED=N plays that one seed only, $ATELIER_RANDOM_SEEDS=N the
// first N. See docs/scripting.md.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game_start.h"
#include "platform/ads/ad_overlay.h"
#include "platform/ads/ad_service.h"
#include "platform/front_end.h"
#include "platform/log.h"
#include "platform/script_driver.h"
#include "platform/world.h"
#include "random_player.h"
#include "services/station.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSeeds = 120;

std::string TempPath(const std::string& what) {
    return (fs::temp_directory_path() / ("random-play-" + what + "-" + std::to_string(::getpid()) + ".txt")).string();
}

std::vector<uint64_t> Seeds() {
    if (const char* one = std::getenv("ATELIER_RANDOM_SEED")) return {std::strtoull(one, nullptr, 10)};
    int count = kSeeds;
    if (const char* n = std::getenv("ATELIER_RANDOM_SEEDS")) count = std::max(1, std::atoi(n));
    std::vector<uint64_t> seeds;
    for (int i = 1; i <= count; ++i) seeds.push_back(static_cast<uint64_t>(i));
    return seeds;
}

// The build's stations: the scenes whose loading makes a station manager.
std::vector<std::string> Stations() {
    engine::Log::SetStderr(false);
    std::string error;
    std::vector<std::string> stations;
    for (const std::string& scene : game::BuildSceneNames(error)) {
        engine::World probe;
        game::StartOptions options;
        options.scene = scene;
        options.settingsFile = TempPath("probe");
        if (game::StartGameWorld(probe, options, error) && probe.FindComponent<game::StationManager>()) stations.push_back(scene);
        fs::remove(options.settingsFile);
    }
    return stations;
}

struct Outcome {
    int result = -1;
    std::string failure;
    uint64_t frames = 0;
    int randomFrames = 0;
    int presses = 0;
    std::string log;  // the bot's steps and every warning and error of the run, its last 30
};

// One seed on one station, its input recorded to `script`.
Outcome Play(const std::string& scene, uint64_t seed, const std::string& script) {
    const std::string settings = TempPath("settings");
    fs::remove(settings);
    Outcome run;
    engine::LogCapture log;
    {
        engine::World world;
        game::StartOptions options;
        options.seed = seed;
        options.settingsFile = settings;
        options.scene = scene;
        std::string error;
        if (!game::StartGameWorld(world, options, error)) {
            run.failure = "cannot start: " + error;
            return run;
        }
        game::RandomPlayOptions play;
        play.seed = seed;
        play.line = scene.rfind("Heel", 0) == 0 ? "heel" : "sneaker";
        play.recordPath = script;
        // The random player drives a headless front end's frames, as any stand-in player does.
        game::RandomPlayer player(world, play);
        const int result = engine::RunDriven(world, player.AsFrameDriver());
        run = {result, player.Failure(), world.Time().frameCount, player.RandomFrames(), player.Presses(), {}};
    }
    std::vector<std::string> kept;
    for (const engine::LogLine& line : log.Lines()) {
        if (line.level == engine::LogLevel::Error || line.level == engine::LogLevel::Warning || line.text.rfind("AUTOPLAY:", 0) == 0) kept.push_back(line.text);
    }
    for (size_t i = kept.size() > 30 ? kept.size() - 30 : 0; i < kept.size(); ++i) run.log += "  " + kept[i] + "\n";
    fs::remove(settings);
    return run;
}

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RandomPlay : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() {
        engine::Log::SetStderr(false);
        engine::ads::AdService::SetSimulatedTime(true);
        engine::ads::AdService::SetNetworkHook(&engine::ads::AdOverlay::Attach);
    }
};

TEST_P(RandomPlay, TheBotFinishesTheStationAfterRandomTouches) {
    const std::string scene = GetParam();
    for (const uint64_t seed : Seeds()) {
        const std::string script = "random-play-" + scene + "-" + std::to_string(seed) + ".script";
        const Outcome run = Play(scene, seed, script);
        std::printf("%s seed %llu: %s after %llu frames (%d of them random, %d presses)\n", scene.c_str(), static_cast<unsigned long long>(seed),
                    run.result == 0 ? "next scene" : "FAILED", static_cast<unsigned long long>(run.frames), run.randomFrames, run.presses);
        EXPECT_GT(run.presses, 0) << scene << " seed " << seed << ": the random player never touched the screen";
        if (run.result == 0) {
            fs::remove(script);
            continue;
        }
        ADD_FAILURE() << scene << " seed " << seed << ": " << run.failure << "\n" << run.log << "Replay: atelier --script " << fs::absolute(script).string()
                      << " --scene " << scene << " --settings FILE (a fresh file)\n"
                      << Read(script);
    }
}

std::string StationName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(EveryStation, RandomPlay, ::testing::ValuesIn(Stations()), StationName);

// A run's script replays it: played by the script driver in a fresh world, it reaches the same
// scene at the same frame (its last line expects the scene the run ended in).
TEST(RandomPlayScript, ARecordedRunReplaysToTheSameEnd) {
    engine::Log::SetStderr(false);
    engine::ads::AdService::SetSimulatedTime(true);
    engine::ads::AdService::SetNetworkHook(&engine::ads::AdOverlay::Attach);
    const std::string script = TempPath("replay");
    const Outcome run = Play("JoggerUperJoint", 3, script);
    ASSERT_EQ(run.result, 0) << run.failure;
    const std::string text = Read(script);
    EXPECT_NE(text.find("\ndown screen "), std::string::npos) << text;
    EXPECT_NE(text.find("\nexpect scene "), std::string::npos) << text;

    const std::string settings = TempPath("replay-settings");
    fs::remove(settings);
    {
        engine::World world;
        game::StartOptions options;
        options.settingsFile = settings;
        options.scene = "JoggerUperJoint";
        std::string error;
        ASSERT_TRUE(game::StartGameWorld(world, options, error)) << error;
        std::vector<engine::ScriptLine> lines;
        std::string failure;
        ASSERT_TRUE(engine::LoadScript(script, lines, failure)) << failure;
        engine::ScriptDriver driver(world);
        EXPECT_TRUE(driver.Run(lines, script, failure)) << failure;
        EXPECT_EQ(world.Time().frameCount, run.frames);
    }
    fs::remove(settings);
    fs::remove(script);
}

}  // namespace
