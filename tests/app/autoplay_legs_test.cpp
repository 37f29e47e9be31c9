// The autoplay's legs: round trips play sneaker, heel, sneaker, heel; a line that comes back to
// the Selection hands the running game to the next leg, and one that ends at the loading screen
// of a missing scene ends its run, the next leg starting the game again. Played on a copy of the
// shipped content whose build list leaves one sneaker station out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "autoplay.h"
#include "game_start.h"
#include "platform/ads/ad_overlay.h"
#include "platform/ads/ad_service.h"
#include "platform/front_end.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

namespace fs = std::filesystem;

TEST(AutoplayLegs, EachValueOfLinesPlaysItsLegs) {
    const std::vector<std::string> roundTrips{"sneaker", "heel", "sneaker", "heel"};
    EXPECT_EQ(game::AutoplayLegs("round-trips"), roundTrips);
    EXPECT_EQ(game::AutoplayLegs("heel"), std::vector<std::string>{"heel"});
    EXPECT_EQ(game::AutoplayLegs("sneaker"), std::vector<std::string>{"sneaker"});
    const std::vector<std::string> both{"sneaker", "heel"};
    EXPECT_EQ(game::AutoplayLegs("all"), both);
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

// The page's way: a front end with touches of its own. The bot decides before each frame's
// input and its finger's touches are queued as the device's events, reaching the world with
// that frame's input, not written into the world's input by the bot.
class TouchFrontEnd final : public engine::FrontEnd {
public:
    explicit TouchFrontEnd(engine::FrameDriver driver) : driver_(std::move(driver)) {}
    bool Open(engine::World& world) override {
        world_ = &world;
        return true;
    }
    bool RunFrame() override {
        if (result_) return false;
        result_ = driver_(*world_, *this);
        if (result_) return false;
        engine::Input& input = world_->GetInput();
        for (const Queued& t : queued_) {
            if (t.phase == engine::TouchPhase::Down) input.PointerDown(t.at);
            if (t.phase == engine::TouchPhase::Move) input.PointerMove(t.at);
            if (t.phase == engine::TouchPhase::Up) input.PointerUp(t.at);
        }
        touches_ += queued_.size();
        queued_.clear();
        world_->Step(engine::TimeState::kFixedStep);
        if (scenes.empty() || scenes.back() != world_->CurrentSceneName()) scenes.push_back(world_->CurrentSceneName());
        return world_->Time().frameCount < 60ull * 60 * 20;  // a bound: twenty minutes of game time
    }
    int Close() override { return result_.value_or(-1); }
    bool Touch(engine::TouchPhase phase, engine::Vec2 pixels) override {
        queued_.push_back({phase, pixels});
        return true;
    }
    size_t Touches() const { return touches_; }
    std::vector<std::string> scenes;

private:
    struct Queued {
        engine::TouchPhase phase;
        engine::Vec2 at;
    };
    engine::FrameDriver driver_;
    engine::World* world_ = nullptr;
    std::optional<int> result_;
    std::vector<Queued> queued_;
    size_t touches_ = 0;
};

TEST(AutoplayDriver, PlaysBothLinesInOneRunWithTouchesThatArriveWithTheNextFrame) {
    engine::Log::SetStderr(false);
    engine::ads::AdService::SetSimulatedTime(true);
    engine::ads::AdService::SetNetworkHook(&engine::ads::AdOverlay::Attach);
    const std::string settings = (fs::temp_directory_path() / ("autoplay-driver-" + std::to_string(::getpid()) + ".txt")).string();
    fs::remove(settings);
    engine::World world;
    game::StartOptions start;
    start.seed = 3;
    start.settingsFile = settings;
    std::string error;
    ASSERT_TRUE(game::StartGameWorld(world, start, error)) << error;

    game::AutoplayOptions options;
    options.lines = "all";
    // Each line takes under 240 s of game time, both over 400: the limit holds for each line.
    options.limitSeconds = 300;
    game::AutoplayDriver bot(world, options);
    TouchFrontEnd frontEnd(bot.AsFrameDriver());
    const int result = engine::RunLoop(frontEnd, world);
    fs::remove(settings);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(world.CurrentSceneName(), "Selection");
    EXPECT_GT(frontEnd.Touches(), 100u) << "the bot pressed through the front end's touches, not the world's input";
    // Every station of both lines, in the order the lines give them.
    std::vector<std::string> stations;
    for (const std::string& s : frontEnd.scenes) {
        if (s != "MainMenu" && s != "LoadingScene" && s != "Selection") stations.push_back(s);
    }
    const std::vector<std::string> expected{"JoggerSole", "JoggerMidSole", "UperMaking", "JoggerUperJoint", "JogerMiniGame", "JoggerDecoration",
                                            "HeelSole",   "HeelMidSole",   "HeelJoint",  "HeelVamp",        "HeelMiniGame",  "HeelDecoration"};
    EXPECT_EQ(stations, expected);
    EXPECT_EQ(bot.Decide(frontEnd), std::optional<int>(0)) << "a finished run keeps its result";
}

TEST(AutoplayDriver, ALineThatOutlastsTheLimitGivesUpNamingTheLine) {
    engine::LogCapture log;
    engine::Log::SetStderr(false);
    engine::ads::AdService::SetSimulatedTime(true);
    engine::ads::AdService::SetNetworkHook(&engine::ads::AdOverlay::Attach);
    const std::string settings = (fs::temp_directory_path() / ("autoplay-limit-" + std::to_string(::getpid()) + ".txt")).string();
    fs::remove(settings);
    engine::World world;
    game::StartOptions start;
    start.seed = 3;
    start.settingsFile = settings;
    std::string error;
    ASSERT_TRUE(game::StartGameWorld(world, start, error)) << error;
    game::AutoplayOptions options;
    options.lines = "sneaker";
    options.limitSeconds = 30;
    EXPECT_EQ(game::PlayHeadless(world, options), 1);
    fs::remove(settings);
    EXPECT_NEAR(world.Time().realtime, 30, 0.1) << "it gave up as the limit passed";
    EXPECT_TRUE(log.ContainsSubstring("AUTOPLAY: gave up after 30 s of the sneaker line")) << "the log names the line";
}

TEST(AutoplayDriver, AnUnknownLineEndsAtOnceWithTwo) {
    engine::Log::SetStderr(false);
    engine::World world;
    game::AutoplayOptions options;
    options.lines = "boots";
    game::AutoplayDriver bot(world, options);
    EXPECT_EQ(engine::RunDriven(world, bot.AsFrameDriver()), 2);
    EXPECT_EQ(world.Time().frameCount, 0u) << "no frame was played";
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
        game::AutoplayDriver bot(world, options, firstLeg);
        const int result = engine::RunDriven(world, bot.AsFrameDriver());
        done = bot.LegsDone();
        end = bot.End();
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
