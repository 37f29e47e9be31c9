// The stand-in ad network: its behaviour text, its worker thread, and the bounds on its work.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/ads/ad_network.h"
#include "platform/ads/stand_in_network.h"
#include "support/test_world.h"

using namespace engine::ads;
using testing_support::TestWorld;

namespace {

TEST(StandInBehaviour, ParsesTheCompactFormOverTheGivenValues) {
    Behaviour b;
    std::string error;
    // Spaces around items are dropped, as before "fill" and after "0.2", while those inside a
    // value stay, so the message keeps its words apart.
    ASSERT_TRUE(ParseBehaviour(" fill=0, latency=0.2 ,reward=close,show=fail,message=Out of ads,watch=3,init=0", b, error)) << error;
    EXPECT_FALSE(b.fill);
    EXPECT_DOUBLE_EQ(b.latencySeconds, 0.2);
    EXPECT_EQ(b.reward, RewardOutcome::CloseEarly);
    EXPECT_TRUE(b.showFails);
    EXPECT_EQ(b.failureMessage, "Out of ads");
    EXPECT_DOUBLE_EQ(b.watchSeconds, 3);
    EXPECT_DOUBLE_EQ(b.initSeconds, 0);
    // The same b goes through all three parses, so each text is laid over the result of the one
    // before; fill is still false here from the first text.
    ASSERT_TRUE(ParseBehaviour("", b, error));
    EXPECT_FALSE(b.fill) << "an empty text changes nothing";
    // fill=1 turns filling on, then code=3 turns it off again and replaces the earlier "Out of
    // ads" with a message made from the code.
    ASSERT_TRUE(ParseBehaviour("fill=1,code=3,reward=twice", b, error)) << error;
    EXPECT_FALSE(b.fill) << "a failure code means no fill";
    EXPECT_EQ(b.failureMessage, "Error code 3");
    EXPECT_EQ(b.reward, RewardOutcome::Twice);
}

TEST(StandInBehaviour, RefusesBadItemsAndLeavesTheBehaviourUnchanged) {
    const struct {
        const char* text;
        // A part that the error must contain, not the whole message.
        const char* mentions;
    } cases[] = {
        {"fill=0,latency=-1", "latency=-1"}, {"latency=abc", "latency=abc"}, {"latency=1e9", "latency=1e9"},
        {"latency=nan", "latency=nan"},      {"fill=yes", "fill=yes"},
        {"reward=maybe", "'reward=maybe': expected a reward outcome (\"watch\", \"close\", \"twice\"), found \"maybe\""},
        {"show=sometimes", "expected a show outcome (\"ok\", \"fail\"), found \"sometimes\""},          {"speed=2", "speed"},           {"fill", "fill"},
        {"message=", "message"},             {"code=x", "code=x"},           {"code=100", "code=100"},
        {"code=-1", "code=-1"},
    };
    for (const auto& c : cases) {
        Behaviour b;
        std::string error;
        EXPECT_FALSE(ParseBehaviour(c.text, b, error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " -> " << error;
        // The first row is the telling one: its fill=0 is valid and comes before the bad latency,
        // so a parser that wrote straight into b would leave fill false.
        EXPECT_TRUE(b.fill) << c.text << ": a refused text must not half-apply";
        EXPECT_DOUBLE_EQ(b.latencySeconds, Behaviour{}.latencySeconds) << c.text;
    }
}

// Steps the world until `done` holds (the worker needs real time), for at most five seconds.
template <class Condition>
bool StepUntil(TestWorld& w, Condition done) {
    // The limit is in real time, so an event that never arrives gives a false result instead of a
    // hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested before the first step, so one that already holds costs no frame.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The sleep lets the worker reach its due times; this frame then drains what it posted,
        // and only after that can a handler change what the condition reads.
        w.Frames(1);
    }
    return true;
}

// Delays of 10 to 20 ms keep the tests short while the events still go through the worker. The
// other fields keep their defaults, which include a fill.
Behaviour Quick() {
    Behaviour b;
    b.latencySeconds = 0.01;
    b.watchSeconds = 0.02;
    b.initSeconds = 0.01;
    return b;
}

// The member order matters: client is declared after w and so destroyed first, while the world
// whose main-thread queue and reachability it uses is still there.
class StandIn : public ::testing::Test {
protected:
    // May be called again within a test, as the tables do. Assigning client destroys the previous
    // AdNetwork together with its transport, so net is pointed at the new transport and the old
    // pointer must not be kept.
    void Use(Behaviour b) {
        // Reachability is asked of the world through a call, not copied here, so a test can change
        // it after Use and before Load.
        auto transport = std::make_unique<StandInAdNetwork>(std::move(b), [this] { return w->App().NetworkReachable(); });
        // Taken before the move below, which leaves transport null. The client owns the object;
        // net only looks at it.
        net = transport.get();
        client = std::make_unique<AdNetwork>(std::move(transport), w->MainThread());
    }
    TestWorld w;
    StandInAdNetwork* net = nullptr;
    std::unique_ptr<AdNetwork> client;
};

TEST_F(StandIn, ABannerLoadsOnTheWorkerAndItsEventIsHandledOnTheMainThreadAfterTheDrain) {
    Use(Quick());
    bool initialised = false;
    client->Initialize([&] { initialised = true; });
    // Start-up is finished first so that its own event is out of the queue and the single pending
    // entry counted below can only belong to the load.
    ASSERT_TRUE(StepUntil(w, [&] { return initialised; }));

    auto banner = client->CreateBanner(kTestBannerUnit, AdSize::SmartBanner, AdPosition::Top);
    int loaded = 0;
    banner->OnAdLoaded.Add([&](const AdEventArgs&) {
        EXPECT_TRUE(w->MainThread().IsMainThread());
        ++loaded;
    });
    banner->Load(AdRequest{}.AddKeyword("game"));
    // Without stepping, wait for the worker to post: the handler must still not have run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (w->MainThread().Pending() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // This also catches the wait above running out of time, when the count would still be 0.
    ASSERT_EQ(w->MainThread().Pending(), 1u);
    EXPECT_EQ(loaded, 0);
    // The worker has finished the load, but the client's view of the banner changes only when the
    // event is handled on the main thread.
    EXPECT_FALSE(banner->IsLoaded());
    w.Frames(1);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(banner->IsLoaded());
    banner->Show();
    EXPECT_TRUE(net->BannerVisible(banner->Id()));
    banner->Hide();
    EXPECT_FALSE(net->BannerVisible(banner->Id()));
}

// The last row has neither fill nor network and expects the network message: reachability takes
// precedence over the fill setting.
TEST_F(StandIn, LoadsFailWithTheirMessageWhenThereIsNoFillOrNoNetwork) {
    const struct {
        bool fill;
        bool reachable;
        const char* message;
    } cases[] = {{false, true, "Out of ads"}, {true, false, kNetworkErrorMessage}, {false, false, kNetworkErrorMessage}};
    for (const auto& c : cases) {
        Behaviour b = Quick();
        b.fill = c.fill;
        b.failureMessage = "Out of ads";
        Use(b);
        w->App().SetNetworkReachable(c.reachable);
        auto ad = client->CreateInterstitial(kTestInterstitialUnit);
        std::string failure;
        ad->OnAdFailedToLoad.Add([&](const AdEventArgs& a) { failure = a.message; });
        ad->Load(AdRequest{});
        // A non-empty message is the sign that the failure arrived, so a failure with an empty
        // text would count as none and time out.
        EXPECT_TRUE(StepUntil(w, [&] { return !failure.empty(); }));
        EXPECT_EQ(failure, c.message);
        EXPECT_FALSE(ad->IsLoaded());
    }
}

TEST_F(StandIn, ARewardedShowEndsAsTheBehaviourSays) {
    const struct {
        RewardOutcome reward;
        bool showFails;
        std::vector<std::string> events;
    } cases[] = {
        {RewardOutcome::Watch, false, {"Opening", "Rewarded", "Closed"}},
        {RewardOutcome::CloseEarly, false, {"Opening", "Closed"}},
        {RewardOutcome::Twice, false, {"Opening", "Rewarded", "Rewarded", "Closed"}},
        {RewardOutcome::Watch, true, {"FailedToShow"}},
    };
    for (const auto& c : cases) {
        Behaviour b = Quick();
        b.reward = c.reward;
        b.showFails = c.showFails;
        Use(b);
        auto ad = client->CreateRewardedAd(kTestRewardedUnit);
        std::vector<std::string> seen;
        // Set by whichever event ends the show. Waiting for it rather than for a number of events
        // lets a missing or extra reward show up in the comparison of the lists.
        bool closedOrFailed = false;
        ad->OnAdOpening.Add([&](const AdEventArgs&) { seen.push_back("Opening"); });
        ad->OnUserEarnedReward.Add([&](const AdEventArgs&) { seen.push_back("Rewarded"); });
        ad->OnAdClosed.Add([&](const AdEventArgs&) { seen.push_back("Closed"), closedOrFailed = true; });
        ad->OnAdFailedToShow.Add([&](const AdEventArgs&) { seen.push_back("FailedToShow"), closedOrFailed = true; });
        ad->Load(AdRequest{});
        ASSERT_TRUE(StepUntil(w, [&] { return ad->IsLoaded(); }));
        ad->Show();
        ASSERT_TRUE(StepUntil(w, [&] { return closedOrFailed; }));
        EXPECT_EQ(seen, c.events);
        // The show must also be gone from the network's own list, after a failed show as well as
        // after a closed one.
        EXPECT_EQ(net->Showing(), 0u);
    }
}

TEST_F(StandIn, AUnitWithABehaviourOfItsOwnFollowsItAndTheOthersTheNetworks) {
    Use(Quick());
    Behaviour failing = Quick();
    std::string error;
    // Parsed over Quick's values, so the short delays remain and only the fill and the message
    // change.
    ASSERT_TRUE(ParseBehaviour("code=3", failing, error)) << error;
    net->SetUnitBehaviour("unit-b", failing);
    EXPECT_FALSE(net->UnitBehaviour("unit-b").fill);
    EXPECT_TRUE(net->UnitBehaviour("unit-a").fill);
    auto a = client->CreateInterstitial("unit-a");
    auto b = client->CreateInterstitial("unit-b");
    std::string failureA, failureB;
    a->OnAdFailedToLoad.Add([&](const AdEventArgs& e) { failureA = e.message; });
    b->OnAdFailedToLoad.Add([&](const AdEventArgs& e) { failureB = e.message; });
    a->Load(AdRequest{});
    b->Load(AdRequest{});
    // The two loads may finish in either order, so the wait covers both results.
    ASSERT_TRUE(StepUntil(w, [&] { return a->IsLoaded() && !failureB.empty(); }));
    EXPECT_EQ(failureA, "");
    EXPECT_EQ(failureB, "Error code 3");
}

TEST_F(StandIn, BannerEventsAreRaisedOnDemandForEveryLiveBanner) {
    Use(Quick());
    EXPECT_FALSE(net->RaiseBannerEvent(AdEventKind::Opening)) << "no banner yet";
    auto banner = client->CreateBanner(kTestBannerUnit, AdSize::SmartBanner, AdPosition::Top);
    std::vector<std::string> seen;
    banner->OnAdOpening.Add([&](const AdEventArgs&) { seen.push_back("Opening"); });
    banner->OnAdClosed.Add([&](const AdEventArgs&) { seen.push_back("Closed"); });
    banner->OnAdLeftApplication.Add([&](const AdEventArgs&) { seen.push_back("LeftApplication"); });
    // The banner was never loaded: it only has to exist for an event to be raised on it.
    EXPECT_TRUE(net->RaiseBannerEvent(AdEventKind::Opening));
    // Each event is awaited before the next is raised, so the expected order is the one set by
    // this test.
    ASSERT_TRUE(StepUntil(w, [&] { return seen.size() == 1; }));
    EXPECT_TRUE(net->RaiseBannerEvent(AdEventKind::LeftApplication));
    ASSERT_TRUE(StepUntil(w, [&] { return seen.size() == 2; }));
    EXPECT_TRUE(net->RaiseBannerEvent(AdEventKind::Closed));
    ASSERT_TRUE(StepUntil(w, [&] { return seen.size() == 3; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"Opening", "LeftApplication", "Closed"}));
}

TEST_F(StandIn, ShowingAnAdThatHasNotLoadedFails) {
    Use(Quick());
    auto ad = client->CreateRewardedAd(kTestRewardedUnit);
    std::string failure;
    ad->OnAdFailedToShow.Add([&](const AdEventArgs& a) { failure = a.message; });
    ad->Show();
    // Show reports the failure as an event, not to its caller, so frames must run before the
    // message can be seen.
    ASSERT_TRUE(StepUntil(w, [&] { return !failure.empty(); }));
    EXPECT_EQ(failure, "The ad has not loaded");
}

TEST_F(StandIn, RepeatedLoadsOfOneAdKeepOneJobAndDestroyingCancelsIt) {
    Behaviour b = Quick();
    b.latencySeconds = 60;  // nothing completes during the test
    Use(b);
    auto ad = client->CreateInterstitial(kTestInterstitialUnit);
    for (int i = 0; i < 1000; ++i) ad->Load(AdRequest{});
    EXPECT_EQ(net->PendingJobs(), 1u) << "a new load replaces the one in flight";
    for (int i = 0; i < 10; ++i) client->Initialize({});
    EXPECT_EQ(net->PendingJobs(), 2u) << "one start-up at a time";
    // Releasing the ad takes both the ad and its waiting load out of the network at once, with no
    // frame in between.
    ad.reset();
    EXPECT_EQ(net->PendingJobs(), 1u);
    EXPECT_EQ(net->LiveAds(), 0u);
    EXPECT_EQ(w->MainThread().Pending(), 0u);
}

TEST_F(StandIn, ConsentAndPauseOptionReachTheNetwork) {
    Use(Quick());
    EXPECT_FALSE(net->MediationConsent());
    client->SetMediationConsent(true);
    client->SetPauseWhileFullScreen(true);
    EXPECT_TRUE(net->MediationConsent());
    EXPECT_TRUE(net->PauseWhileFullScreen());
}

}  // namespace

namespace {

// On simulated time the worker raises each event when SyncTo reaches its due time, exactly: the
// frame at which a load completes is the same in every run, however fast the frames go.
TEST(StandInSimulated, EventsComeDueOnTheSimulatedClockSameFrameEveryRun) {
    // Plays one whole run in a fresh world and returns the frame on which the load was handled, or
    // 0 if it did not complete within 120 frames.
    auto frameOfLoad = [](Threading threading) {
        TestWorld w;
        Behaviour b;
        b.initSeconds = 0.1;
        b.latencySeconds = 0.5;
        auto transport = std::make_unique<StandInAdNetwork>(b, [] { return true; }, threading);
        StandInAdNetwork* net = transport.get();
        // Switched before the client exists, so that start-up and load are both timed on the
        // simulated clock.
        net->SetSimulated(true);
        AdNetwork client(std::move(transport), w->MainThread());
        bool initialised = false;
        std::shared_ptr<BannerView> banner;
        uint64_t loadedAt = 0;
        bool offMain = false;
        // The banner is loaded from inside the start-up callback, so its 0.5 s count from the
        // frame that handles start-up, not from the beginning of the run.
        client.Initialize([&] {
            initialised = true;
            banner = client.CreateBanner(kTestBannerUnit, AdSize::SmartBanner, AdPosition::Top);
            banner->OnAdLoaded.Add([&](const AdEventArgs&) {
                offMain |= !w->MainThread().IsMainThread();
                loadedAt = w->Time().frameCount;
            });
            banner->Load(AdRequest{});
        });
        for (int frame = 0; frame < 120 && loadedAt == 0; ++frame) {
            // Synced before the frame, so that an event due by now is already queued when the
            // frame drains the queue.
            net->SyncTo(w->Time().realtime);  // as the world's ad service does each frame
            w.Frames(1);
        }
        EXPECT_TRUE(initialised);
        EXPECT_FALSE(offMain);
        return loadedAt;
    };
    const uint64_t first = frameOfLoad(Threading::Worker);
    // Due at 0.1 s + 0.5 s of simulated time: frame 36 syncs to 0.6 s (one frame to deliver).
    EXPECT_NEAR(static_cast<double>(first), 0.6 * 60 + 2, 2);
    // The check above allows frames 36 to 40; the repeated runs must match the first one exactly.
    for (int run = 0; run < 5; ++run) EXPECT_EQ(frameOfLoad(Threading::Worker), first);
    // Without a worker (the browser) the same events reach the game on the same frame.
    EXPECT_EQ(frameOfLoad(Threading::Polled), first);
}

// Without a worker nothing happens behind the game's back: events wait for Poll, which raises
// those due on the calling thread, in the order they came due; later ones stay queued.
TEST(StandInPolled, RaisesDueEventsOnlyFromPollOnTheCallingThreadInDueOrder) {
    Behaviour b;
    b.initSeconds = 0.01;
    b.latencySeconds = 0.02;
    // An empty reachability function counts as a reachable network: the load below still succeeds.
    StandInAdNetwork net(b, {}, Threading::Polled);
    std::vector<AdEventKind> raised;
    bool offCaller = false;
    const std::thread::id caller = std::this_thread::get_id();
    net.Connect([&](AdEvent e) {
        offCaller |= std::this_thread::get_id() != caller;
        raised.push_back(e.kind);
    });
    net.CreateBanner(1, kTestBannerUnit, AdSize::SmartBanner, AdPosition::Top);
    net.CreateInterstitial(2, "standin-test-interstitial");
    // The load is asked for before start-up but is due later, at 20 ms against 10 ms, so the order
    // of the events shows that due time decides and not the order of the calls.
    net.Load(1, AdRequest{});
    net.Initialize();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_TRUE(raised.empty()) << "no worker may raise anything";
    EXPECT_EQ(net.PendingJobs(), 2u);

    net.Poll();
    EXPECT_EQ(raised, (std::vector<AdEventKind>{AdEventKind::InitializationComplete, AdEventKind::Loaded}));
    EXPECT_FALSE(offCaller);

    // A show of the loaded banner's neighbour that has not loaded fails at once; a long load stays.
    b.latencySeconds = 30;
    // Applies to loads requested from now on, so the one below waits 30 s.
    net.SetBehaviour(b);
    net.Load(2, AdRequest{});
    net.Show(2);
    net.Poll();
    EXPECT_EQ(raised.back(), AdEventKind::FailedToShow);
    EXPECT_EQ(net.PendingJobs(), 1u) << "the 30 s load is not due";
}

}  // namespace
