// The ad overlay: the banner strip and the full-screen card follow what the client dispatched,
// the close button reaches the network, the rewarded countdown, the game running on behind an ad, the
// stand-in's early close, and the stand-in configured from flags and a file.
#include "platform/ads/ad_overlay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/ads/ad_service.h"
#include "platform/ads/scripted_network.h"
#include "platform/ads/stand_in_network.h"
#include "support/test_world.h"

using namespace engine::ads;
using testing_support::TestWorld;

namespace {

// Every network built while it lives gets the overlay, as start-up arranges for the game.
struct OverlayOnEveryNetwork {
    // The hook is static on the service, so it reaches worlds this struct knows nothing about. The
    // destructor takes it away again, so networks built by later tests come up without an overlay.
    OverlayOnEveryNetwork() { AdService::SetNetworkHook(&AdOverlay::Attach); }
    ~OverlayOnEveryNetwork() { AdService::SetNetworkHook(nullptr); }
    // A copy's destructor would clear the shared hook while the original still relies on it.
    OverlayOnEveryNetwork(const OverlayOnEveryNetwork&) = delete;
    OverlayOnEveryNetwork& operator=(const OverlayOnEveryNetwork&) = delete;
};

// Fixture with a world whose network is scripted: the tests raise each ad event by hand and step a
// frame before looking at the overlay. Member order matters: hook, world, installed network, then
// client. Destruction runs the other way, so the hook outlives the world.
class Overlay : public ::testing::Test {
protected:
    // Looked up afresh at each call and null while the world has no overlay, so a test can assert
    // on its presence.
    AdOverlay* Drawn() { return w->FindSystem<AdOverlay>(); }
    // Takes a rewarded ad through load and show, raising the network's answers itself, and returns
    // with Opening already dispatched and one frame run, so the card can be checked at once.
    std::shared_ptr<RewardedAd> OpenRewarded() {
        auto ad = client.CreateRewardedAd(kTestRewardedUnit);
        ad->Load(AdRequest{});
        net->Raise(ad->Id(), AdEventKind::Loaded);
        ad->Show();
        net->Raise(ad->Id(), AdEventKind::Opening);
        w.Frames(1);
        return ad;
    }

    OverlayOnEveryNetwork hook;  // before the world: the network below is built with it
    TestWorld w;
    // The service takes ownership; the raw pointer kept here is for raising events and reading
    // recorded calls. It must be installed before Network() is asked for on the next line, so that
    // the client talks to the scripted network.
    ScriptedAdNetwork* net = w->GetSystem<AdService>().Install(std::make_unique<ScriptedAdNetwork>());
    AdNetwork& client = w->GetSystem<AdService>().Network();
};

TEST_F(Overlay, TheBannerStripShowsOnlyWhileALoadedBannerIsShown) {
    auto banner = client.CreateBanner(kTestBannerUnit, AdSize::SmartBanner, AdPosition::Top);
    banner->Show();
    w.Frames(2);
    ASSERT_NE(Drawn(), nullptr) << "building the network brings the overlay up";
    EXPECT_FALSE(Drawn()->BannerShown()) << "a banner that has not loaded has nothing to show";

    // Show is not called again: the earlier request still stands, so the Loaded event alone brings
    // the strip up.
    banner->Load(AdRequest{});
    net->Raise(banner->Id(), AdEventKind::Loaded);
    w.Frames(1);
    ASSERT_TRUE(Drawn()->BannerShown());
    EXPECT_EQ(Drawn()->BannerText()->text, "Ad · stand-in test banner");
    EXPECT_FALSE(Drawn()->CardShown());
    // A leaderboard at the top centre of the canvas, clear of the corners' buttons.
    auto strip = Drawn()->Root()->Find("Banner")->GetComponent<engine::RectTransform>();
    // The rect is measured from the bottom left of a 1360 by 768 canvas. The top edge is y +
    // height = 768, so y is 678; the strip runs from x = 316 to 1044.
    const engine::UiRect rect = strip->CanvasRect();
    EXPECT_FLOAT_EQ(rect.y + rect.height, 768);
    EXPECT_FLOAT_EQ(rect.x, (1360 - 728) / 2.0f);
    EXPECT_FLOAT_EQ(rect.width, 728);
    EXPECT_FLOAT_EQ(rect.height, 90);

    // Hide keeps the loaded banner, so the next Show needs no new load.
    banner->Hide();
    w.Frames(1);
    EXPECT_FALSE(Drawn()->BannerShown());
    banner->Show();
    w.Frames(1);
    EXPECT_TRUE(Drawn()->BannerShown());
    banner->Destroy();
    w.Frames(1);
    EXPECT_FALSE(Drawn()->BannerShown());
}

TEST_F(Overlay, AFullScreenCardShowsFromOpeningToClosedAndItsCloseButtonAsksTheNetwork) {
    auto ad = client.CreateInterstitial("unit-A");
    ad->Load(AdRequest{});
    net->Raise(ad->Id(), AdEventKind::Loaded);
    ad->Show();
    w.Frames(2);
    ASSERT_NE(Drawn(), nullptr);
    EXPECT_FALSE(Drawn()->CardShown()) << "shown only once the network reports it open";

    net->Raise(ad->Id(), AdEventKind::Opening);
    w.Frames(1);
    ASSERT_TRUE(Drawn()->CardShown());
    EXPECT_EQ(Drawn()->CardTitle()->text, "Stand-in test interstitial");
    auto* canvas = Drawn()->Root()->GetComponent<engine::Canvas>().Get();
    EXPECT_EQ(canvas->sortingOrder, AdOverlay::kSortingOrder);

    // The click sends a request and changes nothing on screen by itself. The scripted network
    // records the call without answering, which lets the test see the card still up before it
    // raises Closed.
    Drawn()->CloseButton()->Click();
    const auto closes = net->CallsTo("CloseByPlayer");
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0]->ad, ad->Id());
    EXPECT_TRUE(Drawn()->CardShown()) << "the card goes when the network says the ad closed";
    net->Raise(ad->Id(), AdEventKind::Closed);
    w.Frames(1);
    EXPECT_FALSE(Drawn()->CardShown());

    // The click is made directly on the button, so it gets through although the card is hidden;
    // the count staying at 1 shows the overlay drops it.
    Drawn()->CloseButton()->Click();
    EXPECT_EQ(net->Count("CloseByPlayer"), 1) << "no full-screen ad, nothing to close";

    // A banner on screen gives way to the card while it shows.
    auto banner = client.CreateBanner(kTestBannerUnit, AdSize::SmartBanner, AdPosition::Top);
    net->Raise(banner->Id(), AdEventKind::Loaded);
    banner->Show();
    // The same interstitial is shown a second time; the Opening event raised next is what puts the
    // card back up.
    ad->Show();
    net->Raise(ad->Id(), AdEventKind::Opening);
    w.Frames(1);
    EXPECT_TRUE(Drawn()->CardShown());
    EXPECT_FALSE(Drawn()->BannerShown());
    net->Raise(ad->Id(), AdEventKind::Closed);
    w.Frames(1);
    EXPECT_TRUE(Drawn()->BannerShown());
}

TEST_F(Overlay, ARewardedCardCountsDownToItsRewardAndFailedShowsEndIt) {
    // Set before the ad opens, since the countdown starts from this value.
    net->secondsToReward = 3;
    auto ad = OpenRewarded();
    ASSERT_TRUE(Drawn()->CardShown());
    EXPECT_EQ(Drawn()->CardTitle()->text, "Stand-in test rewarded video");
    EXPECT_EQ(Drawn()->Countdown()->text, "Reward in 3…");
    // 3 - 1.2 leaves about 1.8 seconds, and the text rounds up to 2.
    w.Seconds(1.2);
    EXPECT_EQ(Drawn()->Countdown()->text, "Reward in 2…");
    // Raised with well over a second still on the count: the event, not the count reaching zero,
    // switches the text.
    net->Raise(ad->Id(), AdEventKind::Rewarded);
    w.Frames(1);
    EXPECT_EQ(Drawn()->Countdown()->text, "Reward earned · close the ad");
    net->Raise(ad->Id(), AdEventKind::Closed);
    w.Frames(1);
    EXPECT_FALSE(Drawn()->CardShown());

    auto second = OpenRewarded();
    EXPECT_EQ(Drawn()->Countdown()->text, "Reward in 3…") << "a new ad starts its own countdown";
    // The failure comes after Opening, with the card already up, so it has to take the card down
    // just as Closed does.
    net->Raise(second->Id(), AdEventKind::FailedToShow, "broken");
    w.Frames(1);
    EXPECT_FALSE(Drawn()->CardShown());
}

TEST(AdNetworkHook, RunsOnceForEachNetworkAWorldBuildsAndTheServiceAddsNoOverlayOfItsOwn) {
    int calls = 0;
    AdNetwork* seen = nullptr;
    // This hook takes the place of AdOverlay::Attach and merely counts, so the world it runs for
    // should end up without an overlay. It captures locals by reference and must be cleared before
    // they go out of scope.
    AdService::SetNetworkHook([&](engine::World&, AdNetwork& network) {
        ++calls;
        seen = &network;
    });
    {
        TestWorld w;
        AdService& service = w->GetSystem<AdService>();
        service.Install(std::make_unique<ScriptedAdNetwork>());
        AdNetwork& network = service.Network();
        // A second request returns the network already built and must not run the hook again.
        service.Network();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(seen, &network);
        w.Frames(1);
        EXPECT_EQ(w->FindSystem<AdOverlay>(), nullptr) << "only the hook brings an overlay up";
    }
    AdService::SetNetworkHook(nullptr);
    TestWorld w;
    w->GetSystem<AdService>().Install(std::make_unique<ScriptedAdNetwork>());
    EXPECT_EQ(calls, 1) << "a cleared hook runs no more";
}

// The arguments are the seconds left, whether the reward is earned, and whether there is a count
// to show. Seconds round up, so 2.01 reads 3, and below zero they stop at 0. An earned reward wins
// over the second still left.
TEST(AdOverlayText, CountdownLines) {
    EXPECT_EQ(AdOverlay::CountdownText(3.0, false, true), "Reward in 3…");
    EXPECT_EQ(AdOverlay::CountdownText(2.01, false, true), "Reward in 3…");
    EXPECT_EQ(AdOverlay::CountdownText(-0.5, false, true), "Reward in 0…");
    EXPECT_EQ(AdOverlay::CountdownText(1, true, true), "Reward earned · close the ad");
    EXPECT_EQ(AdOverlay::CountdownText(0, false, false), "Watch to the end for the reward");
}

// The pause-while-full-screen option acts only on another phone platform's SDK: here the game
// behind the ad runs on (so the next station's intro is not held behind an interstitial), with
// the option on or off, and a time scale set by the game is left alone.
TEST_F(Overlay, TheGameRunsOnBehindAFullScreenAd) {
    // Each of the four combinations gets a new world, so no option or time scale carries over. The
    // fixture's hook is still set, which is how these worlds get their overlay.
    for (const bool pauseOption : {true, false}) {
        for (const float scale : {1.0f, 0.0f}) {
            TestWorld world;
            auto* fake = world->GetSystem<AdService>().Install(std::make_unique<ScriptedAdNetwork>());
            AdNetwork& network = world->GetSystem<AdService>().Network();
            network.SetPauseWhileFullScreen(pauseOption);
            world->SetTimeScale(scale);
            auto ad = network.CreateInterstitial("unit-A");
            fake->Raise(ad->Id(), AdEventKind::Loaded);
            ad->Show();
            fake->Raise(ad->Id(), AdEventKind::Opening);
            // With a scale of 0 game time stands still, yet the card must still appear within
            // these frames.
            world.Frames(2);
            ASSERT_TRUE(world->FindSystem<AdOverlay>()->CardShown());
            const double gameTime = world->Time().time;
            world.Frames(30);
            EXPECT_FLOAT_EQ(world->TimeScale(), scale) << "option " << pauseOption;
            // Thirty frames at 60 a second add 0.5 s of game time at scale 1 and nothing at scale
            // 0.
            EXPECT_NEAR(world->Time().time - gameTime, scale * 30.0 / 60.0, 1e-6) << "option " << pauseOption;
            fake->Raise(ad->Id(), AdEventKind::Closed);
            world.Frames(1);
            EXPECT_FLOAT_EQ(world->TimeScale(), scale);
        }
    }
}

// Steps frames until `done` or about two seconds of wall time.
template <class F>
bool StepUntil(TestWorld& w, F done) {
    // At most 400 rounds of 5 ms, about 2 s. The sleep lets real time pass between frames, which
    // simulated frames alone do not ensure.
    for (int i = 0; i < 400 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        w.Frames(1);
    }
    // Asked once more, so a condition met by the last frame still counts as success.
    return done();
}

TEST(StandInOverlay, ClosingARewardedAdBeforeItsRewardEarnsNothing) {
    Behaviour behaviour;
    behaviour.latencySeconds = 0;
    behaviour.watchSeconds = 30;  // the simulated player would stay: only the close button ends it
    OverlayOnEveryNetwork hook;
    TestWorld w;
    auto* standIn = w->GetSystem<AdService>().Install(std::make_unique<StandInAdNetwork>(behaviour));
    AdNetwork& network = w->GetSystem<AdService>().Network();
    auto ad = network.CreateRewardedAd(kTestRewardedUnit);
    int rewards = 0, closes = 0;
    ad->OnUserEarnedReward.Add([&](const AdEventArgs&) { ++rewards; });
    ad->OnAdClosed.Add([&](const AdEventArgs&) { ++closes; });
    ad->Load(AdRequest{});
    ASSERT_TRUE(StepUntil(w, [&] { return ad->IsLoaded(); }));
    ad->Show();
    ASSERT_TRUE(StepUntil(w, [&] { return network.Screen().fullScreen == ad->Id(); }));
    // The network's screen state is already set; one more frame lets the overlay catch up with it.
    w.Frames(1);
    AdOverlay* overlay = w->FindSystem<AdOverlay>();
    ASSERT_TRUE(overlay && overlay->CardShown());
    EXPECT_EQ(overlay->Countdown()->text, "Reward in 30…");

    overlay->CloseButton()->Click();
    ASSERT_TRUE(StepUntil(w, [&] { return closes == 1; }));
    w.Frames(1);
    EXPECT_EQ(rewards, 0) << "closed early";
    EXPECT_EQ(standIn->Showing(), 0u);
    // The reward was due after 30 s of watching. Closing must drop that job too, or it would still
    // be queued after the ad has gone.
    EXPECT_EQ(standIn->PendingJobs(), 0u) << "the dropped reward is not left waiting";
    EXPECT_FALSE(overlay->CardShown());
}

TEST(StandInConfig, FlagsAndFileSetTheBehaviourOfNewWorlds) {
    const std::string file = ::testing::TempDir() + "ads_behaviour.txt";
    {
        std::ofstream out(file);
        // Covers a comment line, a comment after a value, and a message containing spaces. Latency
        // is also given by the flag below, while fill and message come from the file alone.
        out << "# stand-in behaviour for a test run\nfill=0\nlatency=0.25  # seconds\nmessage=No ads today\n";
    }
    std::string error;
    ASSERT_TRUE(ConfigureStandIn(file, "latency=1,reward=close", error)) << error;
    {
        TestWorld w;
        auto* standIn = dynamic_cast<StandInAdNetwork*>(&w->GetSystem<AdService>().Network().Transport());
        ASSERT_NE(standIn, nullptr);
        const Behaviour b = standIn->CurrentBehaviour();
        EXPECT_FALSE(b.fill);
        EXPECT_DOUBLE_EQ(b.latencySeconds, 1) << "the flag is read over the file";
        EXPECT_EQ(b.failureMessage, "No ads today");
        EXPECT_EQ(b.reward, RewardOutcome::CloseEarly);
    }
    // Each row must be refused with a message naming its cause. The device row matters because
    // reading /dev/zero would not reach an end.
    const struct {
        std::string file;
        const char* items;
        const char* mentions;
    } bad[] = {
        {"", "fill=2", "--ads: ad behaviour item 'fill=2'"},
        {file + ".missing", "", "cannot be read"},
        {"/dev/zero", "", "is not a regular file"},
        {::testing::TempDir(), "", "is a folder"},
    };
    for (const auto& c : bad) {
        // Cleared so that a message left by the previous row cannot satisfy the search.
        error.clear();
        EXPECT_FALSE(ConfigureStandIn(c.file, c.items, error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    {
        TestWorld w;
        auto* standIn = dynamic_cast<StandInAdNetwork*>(&w->GetSystem<AdService>().Network().Transport());
        ASSERT_NE(standIn, nullptr);
        EXPECT_FALSE(standIn->CurrentBehaviour().fill) << "a refused configuration leaves the last good one";
    }
    // The configured factory outlives the worlds, so it is reset here to keep fill=0 and the rest
    // out of later tests.
    AdService::SetDefaultFactory(nullptr);
    std::remove(file.c_str());
}

}  // namespace
