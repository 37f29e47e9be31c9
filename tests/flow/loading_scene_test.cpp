// The scene catalogue and the loading screen, on a fixture "LoadingScene" built in code and a few
// registered target scenes: catalogue lookups, the 5 s bar and its percentage, the pause, the
// two loading displays, the banner and the interstitial against the scripted ad network, and
// numbers without an entry.
#include "flow/loading_scene.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "ads/mob_ads_network.h"
#include "flow/screen_fader.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/scripted_network.h"
#include "platform/log.h"
#include "services/sounds.h"
#include "support/test_world.h"

using engine::ads::AdKind;
using engine::ads::ScriptedAdNetwork;
using game::LoadingScene;
using game::MobAdsNetwork;
using game::ScreenFader;
using game::Sounds;
using testing_support::TestWorld;

namespace {

// This line marks the moment a full bar acts. It is logged once even for a number without an
// entry, and not at all while the target's files are still awaited.
constexpr const char* kLoadingLine = ".....................Loading The Desired Scene.....................";

// A run with its ad wrapper (a banner and an interstitial loaded) and sound manager, a fixture
// "LoadingScene" and three target scenes.
struct Screen {
    // The scripted network answers only when told to, so the order matters: initialization has to
    // complete before the two loads can finish, and a frame runs after each of these steps.
    Screen() {
        // The two objects of the whole run: an ad wrapper with a banner and an interstitial
        // loaded, and a sound manager with its settings button.
        auto ads = w->CreateObject("AdsNetwork")->AddComponent<MobAdsNetwork>();
        ads->InterstitialIds = {"unit-A"};
        ads->PackageName = "com.example.atelier";
        ads->InitializeAds();
        net->CompleteInitialization();
        w.Frames(1);
        net->FinishLoad(AdKind::Banner, true);
        net->FinishLoad(AdKind::Interstitial, true);
        w.Frames(1);
        auto sounds = w->CreateObject("Sounds");
        settingsBtn = w->CreateObject("SettingsBtn", sounds);
        sounds->AddComponent<Sounds>()->SettingsBtn = settingsBtn;

        // The builder runs at every load of the scene, so the members loading, bar, text and fader
        // refer to the newest loading screen. Read them after Open, not before. Capturing this
        // also ties the registration to this object's address.
        w->RegisterScene("LoadingScene", [this](engine::World& world, std::string&) {
            BuildLoadingScreen(world);
            return true;
        });
        for (const char* name : {"MainMenu", "Selection", "HeelDecoration"}) {
            w->RegisterScene(name, [](engine::World& world, std::string&) {
                world.CreateObject("Marker");
                return true;
            });
        }
        // Drops the calls made by the setup, so the counts in the tests start from zero.
        net->ClearCalls();
    }
    // A copy would leave the registered builder writing to the members of the first object.
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    void BuildLoadingScreen(engine::World& world) {
        loading = world.CreateObject("Loading");
        loadingAd = world.CreateObject("LoadingAD");
        ball = world.CreateObject("Ball");
        auto canvas = world.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto barObject = world.CreateObject("Bar", canvas);
        bar = barObject->AddComponent<engine::Image>();
        bar->fillMethod = engine::FillMethod::Horizontal;
        bar->SetFillAmount(0.7f);  // Start empties it
        text = world.CreateObject("Percent", canvas)->AddComponent<engine::Text>();
        fader = world.CreateObject("Fader")->AddComponent<ScreenFader>();
        // Added last, when all its parts exist. Its fields are filled right after the add, before
        // the first frame in which it uses them.
        auto screen = world.CreateObject("LoadingScreen")->AddComponent<LoadingScene>();
        screen->Loading = loading;
        screen->LoadingAD = loadingAd;
        screen->Ball = ball;
        screen->LoadingBar = bar;
        screen->percentageText = text;
    }

    // Records the target and opens the loading screen (served at the end of the frame).
    void Open(int sceneNumber, bool ad) {
        // The single frame only serves the load. The new screen has not run a frame of its own
        // yet, so tests can look at what happens on creation before they step further.
        LoadingScene::LoadScene(*w, sceneNumber, ad);
        w.Frames(1);
        ASSERT_EQ(w->CurrentSceneName(), "LoadingScene");
    }

    // Counts only calls for the newest ad of the kind, so calls made for an earlier ad of that
    // kind are left out.
    int Calls(const char* operation, AdKind kind) const {
        const engine::ads::AdId id = net->Newest(kind);
        int n = 0;
        for (const auto* call : net->CallsTo(operation)) n += call->ad == id ? 1 : 0;
        return n;
    }

    // Declared before the world, so it captures from the world's creation on and is destroyed
    // after it.
    engine::LogCapture log;
    TestWorld w;
    // Initialized from w, so it must stay declared after it. The ad service takes ownership of the
    // network, and this plain pointer serves only while the world lives.
    ScriptedAdNetwork* net = w->GetSystem<engine::ads::AdService>().Install(std::make_unique<ScriptedAdNetwork>());
    engine::ObjectHandle settingsBtn;
    engine::ObjectHandle loading, loadingAd, ball;
    engine::Ref<engine::Image> bar;
    engine::Ref<engine::Text> text;
    engine::Ref<ScreenFader> fader;
};

// Each TEST_F gets a fresh Screen. Tests that need several in one body create Screen themselves.
class LoadingScreen : public ::testing::Test, public Screen {};

TEST(SceneCatalogue, NamesEveryNumberFrom0To14AndNothingElse) {
    // 13 and 14 share one scene on purpose of the table, and 15 and -1 are the first numbers past
    // either end. The extreme integers check that the lookup holds for the whole range of int.
    const struct {
        int number;
        const char* name;  // null: no entry
    } cases[] = {
        {0, "MainMenu"},       {1, "Selection"},        {2, "JoggerSole"},     {3, "JoggerMidSole"},   {4, "UperMaking"},
        {5, "JoggerUperJoint"}, {6, "JogerMiniGame"},   {7, "JoggerDecoration"}, {8, "HeelSole"},      {9, "HeelMidSole"},
        {10, "HeelJoint"},     {11, "HeelVamp"},        {12, "HeelMiniGame"},  {13, "HeelDecoration"}, {14, "HeelDecoration"},
        {15, nullptr},         {-1, nullptr},           {100, nullptr},        {INT_MIN, nullptr},     {INT_MAX, nullptr},
    };
    for (const auto& c : cases) {
        const auto name = LoadingScene::SceneName(c.number);
        if (c.name) {
            EXPECT_EQ(name, std::optional<std::string>(c.name)) << c.number;
        } else {
            EXPECT_FALSE(name.has_value()) << c.number;
        }
    }
}

// The target is recorded at once, but the scene changes only when the frame ends, so both fields
// are checked before any frame has run.
TEST_F(LoadingScreen, LoadSceneRecordsTheTargetAndOpensTheLoadingScreenAtTheEndOfTheFrame) {
    LoadingScene::LoadScene(*w, 13, true);
    EXPECT_EQ(LoadingScene::RecordedSceneNumber(), 13);
    EXPECT_TRUE(LoadingScene::showVideoAd);
    EXPECT_NE(w->CurrentSceneName(), "LoadingScene") << "the load is served at the end of the frame";
    w.Frames(1);
    EXPECT_EQ(w->CurrentSceneName(), "LoadingScene");
    LoadingScene::LoadScene(*w, 2, false);
    EXPECT_EQ(LoadingScene::RecordedSceneNumber(), 2);
    EXPECT_FALSE(LoadingScene::showVideoAd) << "each call overwrites both fields";
}

// One world serves all rows, and the -1 row starts from the loading screen that 15 left standing,
// so reopening the screen from itself is covered too.
TEST_F(LoadingScreen, AFullBarOpensTheCatalogueSceneOrNothingForANumberWithoutAnEntry) {
    const struct {
        int number;
        const char* opens;  // null: the loading screen stays
    } cases[] = {{0, "MainMenu"}, {13, "HeelDecoration"}, {14, "HeelDecoration"}, {15, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        Open(c.number, false);
        // Log and calls are cleared after opening, so the counts below belong to this row's bar
        // alone.
        log.Clear();
        net->ClearCalls();
        // At a fifth per second the bar stands at 4.9 x 0.2 = 0.98 here, just short of full. The
        // next 0.2 s take it past 5 s.
        w.Seconds(4.9);
        EXPECT_EQ(w->CurrentSceneName(), "LoadingScene") << c.number;
        EXPECT_EQ(log.Count(kLoadingLine), 0) << c.number;
        w.Seconds(0.2);
        EXPECT_EQ(log.Count(kLoadingLine), 1) << c.number;
        EXPECT_EQ(Calls("Hide", AdKind::Banner), 1) << c.number << ": the banner goes either way";
        if (c.opens) {
            EXPECT_EQ(w->CurrentSceneName(), c.opens) << c.number;
            // The loading screen is gone once a scene has opened, so the checks on its fader and
            // text are only for rows without an entry.
            continue;
        }
        EXPECT_EQ(w->CurrentSceneName(), "LoadingScene") << c.number;
        EXPECT_EQ(fader->FadingDirection, 1) << c.number << ": the fade-out starts anyway";
        // Time enough for a second log line or a second Hide to appear if the full bar acted more
        // than once.
        w.Seconds(3);
        EXPECT_EQ(text->text, "100%") << c.number;
        EXPECT_EQ(fader->a, 1) << c.number << ": the screen stays covered";
        EXPECT_EQ(log.Count(kLoadingLine), 1) << c.number << ": the full state is never left";
        EXPECT_EQ(Calls("Hide", AdKind::Banner), 1) << c.number;
    }
}

TEST_F(LoadingScreen, TheBarFillsAtAFifthPerSecondAndThePercentageFollowsIt) {
    Open(1, false);
    EXPECT_EQ(bar->FillAmount(), 0.7f) << "not emptied before its first frame";
    // One frame is 1/60 s, so the bar was emptied and then filled to 0.2 / 60, about 0.0033, which
    // rounds to 0%.
    w.Frames(1);
    EXPECT_NEAR(bar->FillAmount(), 0.2f / 60, 1e-6f);
    EXPECT_EQ(text->text, "0%");
    w.Frames(59);
    EXPECT_NEAR(bar->FillAmount(), 0.2f, 1e-4f);
    EXPECT_EQ(text->text, "20%");
    // 1 s and 2.5 s make 3.5 s, and 3.5 x 0.2 = 0.7.
    w.Seconds(2.5);
    EXPECT_NEAR(bar->FillAmount(), 0.7f, 1e-4f);
    EXPECT_EQ(text->text, "70%");
}

TEST_F(LoadingScreen, ThePercentageIsTheFillAmountInWholePercentsRoundedHalfUp) {
    Open(1, false);
    // The first frame empties the bar, so it has to pass before the test sets amounts of its own.
    w.Frames(1);
    w->SetTimeScale(0);  // the bar stands still, so each fill amount set here is the one shown
    // The closest pair is 0.9949, where 99.49 rounds down to 99%, and 0.995, where 99.5 rounds up
    // to 100%. The text can therefore read 100% before the bar is full.
    const struct {
        float fill;
        const char* shows;
    } cases[] = {{0, "0%"},       {0.004f, "0%"},    {0.006f, "1%"},   {0.5f, "50%"},   {0.994f, "99%"},
                 {0.9949f, "99%"}, {0.995f, "100%"}, {0.999f, "100%"}, {1.0f, "100%"}};
    for (const auto& c : cases) {
        bar->SetFillAmount(c.fill);
        w.Frames(1);
        EXPECT_EQ(text->text, c.shows) << c.fill;
    }
    // The last row filled the bar completely, yet no scene opened: with time stopped, a full bar
    // does not load.
    EXPECT_EQ(w->CurrentSceneName(), "LoadingScene");
}

TEST_F(LoadingScreen, APauseHoldsTheBarAndThePercentageAndTheLoadWaitsForIt) {
    Open(1, false);
    w.Seconds(2);
    w->SetTimeScale(0);
    // One frame passes after the stop, so the held values come from a frame that was already
    // paused.
    w.Frames(1);
    const float held = bar->FillAmount();
    const std::string shown = text->text;
    // 2 s before the pause and these 4 s would make 6 s, more than the bar needs, so a bar that
    // ran on would be noticed.
    w.Seconds(4);
    EXPECT_EQ(bar->FillAmount(), held);
    EXPECT_EQ(text->text, shown);
    EXPECT_EQ(w->CurrentSceneName(), "LoadingScene");
    w->SetTimeScale(1);
    // 2 s before the pause and 2.9 s after it make 4.9 s of game time, and the next 0.2 s complete
    // the 5 s.
    w.Seconds(2.9);
    EXPECT_EQ(w->CurrentSceneName(), "LoadingScene") << "5 s of game time in all, not of real time";
    w.Seconds(0.2);
    EXPECT_EQ(w->CurrentSceneName(), "Selection");
}

// A target whose files are still coming: the full bar holds at 100% with the ball turning and
// no fade, and the target opens the frame its files are in. A target whose files failed to
// come is asked for as usual, so that the failure is told (the world refuses it).
TEST_F(LoadingScreen, AFullBarWaitsForItsTargetsFilesWithoutFading) {
    // The gate reads this variable by reference, so assigning to it later changes the answer
    // without setting a new gate. Other scenes are always ready, or the loading screen itself
    // could not open.
    auto selection = engine::World::SceneFiles::Waiting;
    w->SetSceneGate([&](const std::string& scene, std::string&) { return scene == "Selection" ? selection : engine::World::SceneFiles::Ready; });
    Open(1, false);
    w.Seconds(5.1);
    EXPECT_EQ(text->text, "100%");
    const float turned = ball->LocalRotation().z;
    // 3 s are one and a half turns, so the angle differs from the one noted above even if whole
    // turns are left out.
    w.Seconds(3);
    EXPECT_EQ(w->CurrentSceneName(), "LoadingScene");
    EXPECT_EQ(log.Count(kLoadingLine), 0);
    EXPECT_EQ(fader->FadingDirection, -1) << "the screen is not covered while it waits";
    EXPECT_NE(ball->LocalRotation().z, turned) << "the ball goes on turning";
    selection = engine::World::SceneFiles::Ready;
    w.Frames(1);
    EXPECT_EQ(w->CurrentSceneName(), "Selection");
    EXPECT_EQ(log.Count(kLoadingLine), 1);

    selection = engine::World::SceneFiles::Failed;
    Open(1, false);
    w.Seconds(5.1);
    // The log still holds the line from the first opening, so this second one makes 2.
    EXPECT_EQ(log.Count(kLoadingLine), 2);
    EXPECT_EQ(w->CurrentSceneName(), "LoadingScene");
    EXPECT_EQ(fader->FadingDirection, 1);
}

TEST(LoadingScreenAds, DisplayBannerAndInterstitialFollowTheAdChoiceAndTheNetwork) {
    const struct {
        bool ad;
        bool online;
        bool adDisplay;
        int bannerShows;
        int interstitialShows;
    } cases[] = {
        {true, true, true, 1, 1},
        {true, false, false, 0, 1},  // the interstitial is asked for even offline
        {false, true, false, 1, 0},
        {false, false, false, 0, 0},
    };
    // Each case has its own Screen, so calls and loaded ads do not carry over from one case to the
    // next.
    for (const auto& c : cases) {
        const std::string name = std::string(c.ad ? "ad" : "no ad") + (c.online ? ", online" : ", offline");
        Screen s;
        // Set after the ads have loaded and before the screen opens: every case has both ads in
        // hand, and only what the screen does with them depends on the network.
        s.w->App().SetNetworkReachable(c.online);
        s.Open(1, c.ad);
        EXPECT_EQ(s.Calls("Show", AdKind::Banner), c.bannerShows) << name << ": asked for on creation";
        // The two displays are checked after the screen's first frame, the banner already before
        // it.
        s.w.Frames(1);
        EXPECT_EQ(s.loading->ActiveSelf(), !c.adDisplay) << name;
        EXPECT_EQ(s.loadingAd->ActiveSelf(), c.adDisplay) << name;
        EXPECT_EQ(s.Calls("Show", AdKind::Interstitial), 0) << name << ": not before the bar is full";
        s.w.Seconds(5.1);
        EXPECT_EQ(s.w->CurrentSceneName(), "Selection") << name;
        EXPECT_EQ(s.Calls("Show", AdKind::Interstitial), c.interstitialShows) << name;
        EXPECT_EQ(s.Calls("Hide", AdKind::Banner), c.bannerShows) << name << ": hidden only if this screen showed it";
    }
}

TEST_F(LoadingScreen, OpeningShowsTheSettingsButtonAndSetsTheCameraAspect) {
    // Button and aspect are both set to other values first, so only the opening can put them
    // right. They are checked before the screen has run a frame of its own.
    settingsBtn->SetActive(false);
    w->MainCamera().SetAspect(1.0f);
    Open(1, false);
    EXPECT_TRUE(settingsBtn->ActiveSelf());
    EXPECT_FLOAT_EQ(w->MainCamera().Aspect(), 1.7708334f);
}

TEST_F(LoadingScreen, TheBallTurnsClockwiseOnceEveryTwoSecondsWithoutStopping) {
    Open(1, false);
    w.Frames(60);  // the spin starts with the first frame
    // A turn of 360 degrees in 2 s is 180 a second, negative for clockwise.
    EXPECT_NEAR(ball->LocalRotation().z, -180.0f, 0.01f);
    w.Frames(120);
    // 180 frames are 3 s, and 3 x -180 = -540. The angle adds up over the turns; a spin that began
    // again from zero would read -180 here.
    EXPECT_NEAR(ball->LocalRotation().z, -540.0f, 0.01f) << "each turn continues where the last ended";
}

}  // namespace
