// The ad client against the scripted network: the hop to the main thread, handler lists, and
// ad lifetimes.
#include <gtest/gtest.h>

#include <thread>

#include "platform/ads/ad_service.h"
#include "platform/ads/scripted_network.h"
#include "support/test_world.h"

using namespace engine::ads;
using testing_support::TestWorld;

namespace {

// Gives each test its own world with a scripted network already installed. The tests drive the
// game's side through client, and use net to raise events by ad id and to count the calls that
// reached the network. Raised events wait until w.Frames runs, so checks on handlers and ad state
// come after a frame.
class AdClient : public ::testing::Test {
protected:
    TestWorld w;
    // Members initialise in declaration order, and this one must come before client: once
    // Network() has been called, Install refuses and returns null. The service takes over the
    // unique_ptr, so net is only a borrowed pointer.
    ScriptedAdNetwork* net = w->GetSystem<AdService>().Install(std::make_unique<ScriptedAdNetwork>());
    AdNetwork& client = w->GetSystem<AdService>().Network();
};

TEST_F(AdClient, EventsFromAnotherThreadRunOnTheMainThreadOnlyWhenTheQueueDrains) {
    auto banner = client.CreateBanner(kTestBannerUnit, AdSize::SmartBanner, AdPosition::Top);
    std::vector<std::thread::id> ranOn;
    banner->OnAdLoaded.Add([&](const AdEventArgs&) {
        EXPECT_TRUE(w->MainThread().IsMainThread());
        ranOn.push_back(std::this_thread::get_id());
    });
    banner->Load(AdRequest{});
    // The event is queued, not handled, so Pending() is 1 and the ad's own loaded state has not
    // moved either. Both change in the frame that drains the queue.
    net->RaiseFromOtherThread({AdEventKind::Loaded, banner->Id(), {}, {}, 0});
    EXPECT_TRUE(ranOn.empty()) << "nothing may run before the frame drains the queue";
    EXPECT_FALSE(banner->IsLoaded());
    EXPECT_EQ(w->MainThread().Pending(), 1u);
    w.Frames(1);
    ASSERT_EQ(ranOn.size(), 1u);
    EXPECT_EQ(ranOn[0], std::this_thread::get_id());
    EXPECT_TRUE(banner->IsLoaded());
}

TEST_F(AdClient, EventsOfDestroyedOrDroppedAdsAreDiscarded) {
    auto kept = client.CreateInterstitial("unit-1");
    auto dropped = client.CreateInterstitial("unit-2");
    auto destroyed = client.CreateInterstitial("unit-3");
    int calls = 0;
    // The loop uses raw pointers so that it holds no reference of its own. A shared_ptr copy kept
    // here would stop dropped.reset() below from ending the ad.
    for (auto* ad : {kept.get(), dropped.get(), destroyed.get()}) ad->OnAdLoaded.Add([&](const AdEventArgs&) { ++calls; });
    const AdId keptId = kept->Id(), droppedId = dropped->Id(), destroyedId = destroyed->Id();
    dropped.reset();
    destroyed->Destroy();
    EXPECT_EQ(net->LiveAds(), 1u) << "dropping the last reference ends the ad in the network";
    EXPECT_EQ(client.LiveAds(), 1u);
    // All three events are raised, but only the kept ad still has a live client object when the
    // frame dispatches them, so calls ends at 1.
    for (AdId id : {keptId, droppedId, destroyedId}) net->Raise(id, AdEventKind::Loaded);
    w.Frames(1);
    EXPECT_EQ(calls, 1);
    destroyed->Load(AdRequest{});
    destroyed->Destroy();
    EXPECT_EQ(net->Count("Load"), 0) << "a destroyed ad asks nothing of the network";
    // One Destroy comes from dropping the last reference and one from the first explicit
    // Destroy(). The repeated Destroy() on the same ad adds none.
    EXPECT_EQ(net->Count("Destroy"), 2);
}

TEST_F(AdClient, HandlersMayDetachOthersAndDropTheirAdWhileItRaises) {
    auto rewarded = client.CreateRewardedAd(kTestRewardedUnit);
    std::vector<std::string> journal;
    // Declared before the first handler because that lambda captures it by reference. The real id
    // is filled in by the second Add, before anything is raised.
    HandlerId second = 0;
    rewarded->OnAdClosed.Add([&](const AdEventArgs&) {
        journal.push_back("first");
        rewarded->OnAdClosed.Remove(second);
        rewarded.reset();  // the ad being raised stays alive until its handlers are done
    });
    second = rewarded->OnAdClosed.Add([&](const AdEventArgs&) { journal.push_back("second"); });
    const AdId id = rewarded->Id();
    net->Raise(id, AdEventKind::Closed);
    w.Frames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"first"});
    EXPECT_EQ(client.LiveAds(), 0u);
}

TEST_F(AdClient, AdStateFollowsDeliveredEvents) {
    auto rewarded = client.CreateRewardedAd(kTestRewardedUnit);
    std::vector<std::string> seen;
    rewarded->OnAdFailedToLoad.Add([&](const AdEventArgs& a) { seen.push_back("failed:" + a.message); });
    rewarded->OnUserEarnedReward.Add([&](const AdEventArgs& a) { seen.push_back("reward:" + a.rewardType); });
    rewarded->Load(AdRequest{});
    net->Raise(rewarded->Id(), AdEventKind::FailedToLoad, "No fill");
    w.Frames(1);
    EXPECT_FALSE(rewarded->IsLoaded());
    // A failed load does not use the ad up: the same object can load again and then become ready.
    rewarded->Load(AdRequest{});
    net->Raise(rewarded->Id(), AdEventKind::Loaded);
    w.Frames(1);
    EXPECT_TRUE(rewarded->IsLoaded());
    rewarded->Show();
    EXPECT_FALSE(rewarded->IsLoaded()) << "an ad shows once";
    net->Raise(rewarded->Id(), AdEventKind::Rewarded);
    w.Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"failed:No fill", "reward:coins"}));
}

TEST_F(AdClient, EveryInitializeCallbackWaitingAtACompletionRunsOnce) {
    int first = 0, second = 0;
    client.Initialize([&] { ++first; });
    // Both calls reach the network, yet neither callback replaces the other. The first completion
    // serves both, and the second finds nobody waiting, so each counter stays at 1.
    client.Initialize([&] { ++second; });
    EXPECT_EQ(net->Count("Initialize"), 2);
    net->CompleteInitialization();
    net->CompleteInitialization();
    w.Frames(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(AdClient, ATransportCannotBeSwappedOnceTheNetworkIsInUse) {
    engine::LogCapture log;
    // The fixture has already called Network(), so this Install is turned down: it returns null,
    // logs one line and leaves the first transport in place.
    EXPECT_EQ(w->GetSystem<AdService>().Install(std::make_unique<ScriptedAdNetwork>()), nullptr);
    EXPECT_EQ(&client.Transport(), net);
    EXPECT_EQ(log.CountPrefix("ADS: "), 1);
}

TEST_F(AdClient, TrafficKeepsEveryLoadWithItsRequestAndTheConsentInForceAtInitialisation) {
    EXPECT_FALSE(client.Traffic().consentAtInitialize.has_value());
    client.SetMediationConsent(true);
    client.Initialize([] {});
    client.SetMediationConsent(false);  // after the start: not what the start used
    client.SetPauseWhileFullScreen(true);
    auto banner = client.CreateBanner("unit-b", AdSize::SmartBanner, AdPosition::Top);
    banner->Load(AdRequest{}.AddKeyword("game").AddExtra("npa", "1"));
    auto rewarded = client.CreateRewardedAd("unit-r");
    rewarded->Load(AdRequest{}.AddKeyword("game"));
    const AdTraffic& t = client.Traffic();
    EXPECT_EQ(t.initializeCalls, 1);
    // The field is an optional, so this comparison also fails if no consent was recorded at all.
    EXPECT_EQ(t.consentAtInitialize, true);
    EXPECT_EQ(t.consent, false);
    EXPECT_EQ(t.pauseWhileFullScreen, true);
    ASSERT_EQ(t.requests.size(), 2u);
    EXPECT_EQ(t.requests[0].kind, AdKind::Banner);
    EXPECT_EQ(t.requests[0].unitId, "unit-b");
    // Extra returns null for a key that was not added, so the pointer has to be checked before it
    // is read.
    ASSERT_NE(t.requests[0].request.Extra("npa"), nullptr);
    EXPECT_EQ(*t.requests[0].request.Extra("npa"), "1");
    EXPECT_EQ(t.requests[1].kind, AdKind::Rewarded);
    EXPECT_EQ(t.requests[1].request.Extra("npa"), nullptr);
}

TEST_F(AdClient, TrafficStaysBoundedWhenLoadsRepeatForever) {
    auto banner = client.CreateBanner("unit-b", AdSize::SmartBanner, AdPosition::Top);
    // Goes past the limit several times and ends off a multiple of it: a limit of 10 would mean 37
    // loads, of which at most 10 are kept and the rest counted as dropped.
    const size_t loads = AdTraffic::kMaxRequests * 3 + 7;
    for (size_t i = 0; i < loads; ++i) banner->Load(AdRequest{});
    const AdTraffic& t = client.Traffic();
    EXPECT_LE(t.requests.size(), AdTraffic::kMaxRequests);
    EXPECT_EQ(t.requests.size() + t.dropped, loads) << "every load is either kept or counted";
}

}  // namespace
