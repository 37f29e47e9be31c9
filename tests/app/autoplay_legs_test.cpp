// The autoplay's legs: round trips play sneaker, heel, sneaker, heel; a line that comes back to
// the Selection hands the running game to the next leg, and one that ends at the loading screen
// of a missing scene ends its run, the next leg starting the game again. Played on a copy of the
// shipped content whose build list leaves one sneaker station out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "autoplay.h"
#include "game_start.h"
#include "platform/ads/ad_overlay.h"
#include "platform/ads/ad_service.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

namespace fs = std::filesystem;

TEST(AutoplayLegs, EachValueOfLinesPlaysItsLegs) {
    const std::vector<std::string> roundTrips{"sneaker", "heel", "sneaker", "heel"};
    EXPECT_EQ(game::AutoplayLegs("round-trips"), roundTrips);
    EXPECT_EQ(game::AutoplayLegs("heel"), std::vector<std::string>{"heel"});
    EXPECT_EQ(game::AutoplayLegs("sneaker"), std::vector<std::string>{"sneaker"});
    EXPECT_TRUE(game::AutoplayLegs("all").empty()) << "the binary plays 'all' as two runs of its own";
    EXPECT_TRUE(game::AutoplayLegs("").empty());
}

TEST(AutoplayLegs, AnUnknownLineIsRefusedWithoutStartingTheGame) {
    engine::Log::SetStderr(false);
    int starts = 0;
    game::AutoplayOptions options;
    options.lines = "boots";
    std::vector<std::string> taken;
    const int result = game::RunAutoplayLegs(options, [&starts]() {
        ++starts;
        return std::unique_ptr<engine::World>();
    }, {}, taken);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(starts, 0);
}

class ContentWithoutAStation : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        engine::ads::AdService::SetSimulatedTime(true);
        engine::ads::AdService::SetNetworkHook(&engine::ads::AdOverlay::Attach);
        root_ = fs::temp_directory_path() / ("autoplay-legs-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::copy(std::string(ATELIER_SOURCE_DIR) + "/content", root_ / "content", fs::copy_options::recursive);
        const fs::path list = root_ / "content/scenes/build.json";
        std::stringstream text;
        text << std::ifstream(list).rdbuf();
        const std::string without = std::regex_replace(text.str(), std::regex("\"UperMaking\",\\s*"), "");
        ASSERT_NE(without, text.str()) << "the build list names the upper cutting station";
        std::ofstream(list) << without;
        setenv("ATELIER_CONTENT", (root_ / "content").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("ATELIER_CONTENT");
        fs::remove_all(root_);
    }
    fs::path root_;
};

TEST_F(ContentWithoutAStation, RoundTripsStartTheGameAgainOnlyAfterTheBrokenLine) {
    int starts = 0;
    const std::string settings = (root_ / "settings.txt").string();
    const auto start = [&]() {
        ++starts;
        auto world = std::make_unique<engine::World>();
        game::StartOptions options;
        options.seed = 2;
        options.settingsFile = settings;
        std::string error;
        EXPECT_TRUE(game::StartGameWorld(*world, options, error)) << error;
        return world;
    };
    game::AutoplayOptions options;
    options.lines = "round-trips";
    std::vector<std::string> taken;
    EXPECT_EQ(game::RunAutoplayLegs(options, start, {}, taken), 0);
    // sneaker (ends at the missing station) | heel, back at the Selection, sneaker (missing) | heel
    EXPECT_EQ(starts, 3);
}

TEST_F(ContentWithoutAStation, ALegEndsAtTheMissingSceneAndAWholeLineHandsItsRunOn) {
    const auto play = [this](size_t firstLeg, size_t& done, game::LineEnd& end, std::string& scene) {
        engine::World world;
        game::StartOptions start;
        start.seed = 2;
        start.settingsFile = (root_ / "settings.txt").string();  // the second run finds the unlock
        std::string error;
        EXPECT_TRUE(game::StartGameWorld(world, start, error)) << error;
        game::AutoplayOptions options;
        options.lines = "round-trips";
        std::vector<std::string> taken;
        const int result = game::RunAutoplay(world, options, {}, taken, firstLeg, &done, &end);
        scene = world.CurrentSceneName();
        return result;
    };
    size_t done = 0;
    game::LineEnd end = game::LineEnd::kNone;
    std::string scene;
    EXPECT_EQ(play(0, done, end, scene), 0);
    EXPECT_EQ(done, 1u) << "the sneaker line stops at the missing station";
    EXPECT_EQ(end, game::LineEnd::kEndOfWhatExists);
    EXPECT_EQ(scene, "LoadingScene");

    // The heel line, whole, comes back to the Selection and hands the same run to the next leg,
    // the sneaker line again, which stops at the missing station.
    EXPECT_EQ(play(1, done, end, scene), 0);
    EXPECT_EQ(done, 3u);
    EXPECT_EQ(end, game::LineEnd::kEndOfWhatExists);
    EXPECT_EQ(scene, "LoadingScene");
}

}  // namespace
