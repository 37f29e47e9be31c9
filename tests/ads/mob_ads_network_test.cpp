// MobAdsNetwork driven against the scripted ad network: initialisation and consent, the three ad
// cycles, the rewarded callbacks, the single shared instance, the log lines, and a network that
// fails every load.
#include "ads/mob_ads_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/ads/ad_service.h"
#include "platform/ads/scripted_network.h"
#include "support/test_world.h"

using engine::ads::AdEventKind;
using engine::ads::AdKind;
using engine::ads::ScriptedAdNetwork;
using game::MobAdsNetwork;
using testing_support::TestWorld;

namespace {

// Takes the wrapper through whole ad cycles with no real network behind it. A test calls the
// wrapper, scripts the answer with CompleteInitialization or Raise, runs a frame so that the
// main-thread queue delivers it, and then checks recorded calls, live ads, log lines or callback
// counts. Make gives a wrapper that is not initialised, Ready one whose first loads have been
// started, and Event acts on the newest ad of a kind. An effect of a network event can be expected
// only after that frame. Tests that vary the starting conditions build a fresh world per case.
class MobAds : public ::testing::Test {
protected:
    engine::Ref<MobAdsNetwork> Make(std::vector<std::string> ids = {"unit-A", "unit-B", "unit-C"}) {
        auto ads = w->CreateObject("AdsNetwork")->AddComponent<MobAdsNetwork>();
        // AddComponent gives an empty reference when a wrapper already exists, because the
        // newcomer destroys itself, so the fields are set only on a live one.
        if (ads) {
            ads->InterstitialIds = std::move(ids);
            ads->PackageName = "com.example.atelier";
        }
        return ads;
    }
    // Initialises and lets the completion through the main-thread queue.
    engine::Ref<MobAdsNetwork> Ready(std::vector<std::string> ids = {"unit-A", "unit-B", "unit-C"}) {
        // Needs a world without a wrapper, since the reference from Make is used unchecked. With
        // the default ids, one interstitial, one banner and one rewarded load have been started on
        // return.
        auto ads = Make(std::move(ids));
        ads->InitializeAds();
        net->CompleteInitialization();
        w.Frames(1);
        return ads;
    }
    // Raises `kind` on the newest ad of `ad` and runs the frame that delivers it.
    void Event(AdKind ad, AdEventKind kind, std::string message = {}) {
        // The id is looked up before raising, because the event may make the wrapper replace this
        // ad. After the frame, Newest can name a different one.
        const engine::ads::AdId id = net->Newest(ad);
        // Id 0 means there is no such ad. The assertion returns from this helper only, so the
        // calling test carries on, already marked as failed.
        ASSERT_NE(id, 0u) << "no live ad of that kind";
        net->Raise(id, kind, std::move(message));
        w.Frames(1);
    }
    std::string NewestUnit(AdKind kind) const {
        const auto* state = net->Find(net->Newest(kind));
        // With no live ad the result is an empty string, so a comparison with a unit name fails
        // cleanly instead of reading through a null pointer.
        return state ? state->unitId : "";
    }

    // Members are built in this order and destroyed in reverse: the log capture spans the whole
    // life of the world, and net comes last because its initialiser needs w.
    engine::LogCapture log;
    TestWorld w;
    ScriptedAdNetwork* net = w->GetSystem<engine::ads::AdService>().Install(std::make_unique<ScriptedAdNetwork>());
};

// --- Initialisation and consent ---------------------------------------------------------------

TEST_F(MobAds, ConsentFromTheStoredSettingReachesTheAdapterAndEveryRequest) {
    // Only a stored 1 is consent. A missing setting, 0 and 2 all give false, so the case "two"
    // would catch a plain non-zero test.
    const struct {
        const char* name;
        bool stored;
        int value;
        bool consent;
    } cases[] = {{"missing", false, 0, false}, {"one", true, 1, true}, {"two", true, 2, false}, {"zero", true, 0, false}};
    for (const auto& c : cases) {
        // A world per case keeps one case's stored setting and wrapper away from the next. The
        // fixture's own world gets no wrapper in this test.
        TestWorld world;
        auto* fake = world->GetSystem<engine::ads::AdService>().Install(std::make_unique<ScriptedAdNetwork>());
        if (c.stored) world->Settings().SetInt("ConsentSet", c.value);
        auto ads = world->CreateObject("AdsNetwork")->AddComponent<MobAdsNetwork>();
        ads->InterstitialIds = {"unit-A"};
        ads->InitializeAds();
        fake->CompleteInitialization();
        world.Frames(1);
        // Comparing with an optional also catches an adapter that was never told, since an empty
        // optional equals neither true nor false.
        EXPECT_EQ(fake->MediationConsent(), std::optional<bool>(c.consent)) << c.name;
        const auto loads = fake->CallsTo("Load");
        ASSERT_EQ(loads.size(), 3u) << c.name << ": interstitial, banner and rewarded";
        for (const auto* load : loads) {
            EXPECT_EQ(load->request.Keywords(), std::vector<std::string>{"game"}) << c.name;
            // A null pointer means the key is absent. With consent the key must be missing
            // altogether, and without it the value must be the string 1.
            const std::string* npa = load->request.Extra("npa");
            if (c.consent) {
                EXPECT_EQ(npa, nullptr) << c.name;
                EXPECT_TRUE(load->request.Extras().empty()) << c.name;
            } else {
                ASSERT_NE(npa, nullptr) << c.name;
                EXPECT_EQ(*npa, "1") << c.name;
            }
        }
    }
}

TEST_F(MobAds, EveryLoadReadsTheConsentAfresh) {
    Ready();
    w->Settings().SetInt("ConsentSet", 1);
    // The loads made by Ready ran with no stored setting and so carried npa. This failure is
    // retried at once, and the retry, now the last Load on record, must see the 1 stored in
    // between.
    Event(AdKind::Interstitial, AdEventKind::FailedToLoad, "No fill");
    EXPECT_EQ(net->CallsTo("Load").back()->request.Extra("npa"), nullptr);
}

TEST_F(MobAds, CompletionLoadsTheEnabledKindsThenTurnsOnThePauseOption) {
    auto ads = Make();
    ads->BannerID = "banner-unit";
    ads->RewardedVideoId = "rewarded-unit";
    ads->InitializeAds();
    EXPECT_EQ(net->Count("Initialize"), 1);
    EXPECT_FALSE(ads->Initialized());
    // The counter stands at -1 until the first interstitial load, which moves it to 0, the first
    // id in the list.
    EXPECT_EQ(ads->InterstitialCounter(), -1);
    EXPECT_EQ(net->Count("CreateBanner"), 0) << "nothing loads before the network reports it has started";
    net->CompleteInitialization();
    w.Frames(1);
    EXPECT_TRUE(ads->Initialized());
    EXPECT_EQ(ads->InterstitialCounter(), 0);
    std::vector<std::string> order;
    for (const auto& call : net->Calls()) {
        // Load calls are left out, so the list shows only the order of setup and creation. The
        // unit id is added where the call has one.
        if (call.operation != "Load") order.push_back(call.operation + (call.unitId.empty() ? "" : " " + call.unitId));
    }
    // Consent has to reach the adapter before the network is initialised. The pause option follows
    // only once the ads have been created.
    EXPECT_EQ(order, (std::vector<std::string>{"SetMediationConsent", "Initialize", "CreateInterstitial unit-A", "CreateBanner banner-unit",
                                               "CreateRewarded rewarded-unit", "SetPauseWhileFullScreen"}));
    const auto* banner = net->CallsTo("CreateBanner").front();
    EXPECT_EQ(banner->size, engine::ads::AdSize::SmartBanner);
    EXPECT_EQ(banner->position, engine::ads::AdPosition::Top);
    EXPECT_EQ(net->PauseWhileFullScreen(), std::optional<bool>(true));
}

TEST_F(MobAds, DisabledKindsAreNotLoaded) {
    auto ads = Make();
    ads->bannerUsed = false;
    ads->intersitialUsed = false;
    ads->rewardedAdUsed = false;
    ads->InitializeAds();
    net->CompleteInitialization();
    w.Frames(1);
    EXPECT_TRUE(ads->Initialized());
    EXPECT_EQ(net->LiveAds(), 0u);
    int fails = 0;
    // A disabled rewarded kind still answers through its fail callback, so the caller is not left
    // waiting. The banner and interstitial calls below have no callback and simply do nothing.
    ads->ShowRewardedAd([] {}, [&] { ++fails; });
    EXPECT_EQ(fails, 1);
    ads->showBanner();
    ads->ShowInterstitial();
    EXPECT_EQ(net->Count("Show"), 0);
}

TEST_F(MobAds, InitialisingTwiceBeforeTheCompletionAsksTwiceAndEachCompletionReplacesTheAds) {
    auto ads = Make();
    ads->InitializeAds();
    ads->InitializeAds();
    EXPECT_EQ(net->Count("Initialize"), 2);
    // Both completions are queued before the single frame, so both handlers run in it. That
    // creates two sets of three ads, six in all, and the second set takes the place of the first.
    net->CompleteInitialization();
    net->CompleteInitialization();
    w.Frames(1);
    EXPECT_EQ(net->Count("CreateBanner"), 2);
    EXPECT_EQ(net->Count("CreateInterstitial"), 2);
    EXPECT_EQ(net->Count("CreateRewarded"), 2);
    EXPECT_EQ(net->LiveAds(), 3u) << "the first completion's ads were replaced, not kept";

    net->ClearCalls();
    // The guard against initialising again depends on the completion having been delivered, not on
    // the request having been made, which is why the two early calls above both went through.
    ads->InitializeAds();
    w.Frames(1);
    EXPECT_TRUE(net->Calls().empty()) << "after the completion, InitializeAds does nothing";
}

// --- Banner -----------------------------------------------------------------------------------

TEST_F(MobAds, BannerShowsHidesAndIsReplacedByLoadBanner) {
    auto ads = Make();
    ads->showBanner();
    ads->HideBanner();
    EXPECT_TRUE(net->Calls().empty()) << "no banner yet: both do nothing";
    ads->InitializeAds();
    net->CompleteInitialization();
    w.Frames(1);
    // The id is kept because Newest will name the new banner after loadBanner, and the test still
    // has to look up the old one.
    const auto first = net->Newest(AdKind::Banner);
    ads->showBanner();
    EXPECT_TRUE(net->Find(first)->visible);
    ads->HideBanner();
    EXPECT_FALSE(net->Find(first)->visible);
    // Unlike the other two kinds, a banner whose load failed is not replaced by itself. The
    // creation count stays at 1 until loadBanner is called.
    Event(AdKind::Banner, AdEventKind::FailedToLoad, "No fill");
    EXPECT_EQ(net->Count("CreateBanner"), 1) << "a failed banner is only logged";
    ads->loadBanner();
    EXPECT_EQ(net->Find(first), nullptr) << "the old banner is destroyed";
    EXPECT_EQ(net->LiveAds(AdKind::Banner), 1u);
}

// --- Interstitial rotation ---------------------------------------------------------------------

TEST_F(MobAds, TheRotationMovesOnAfterEveryCloseAndFailureAndWraps) {
    auto ads = Ready();
    EXPECT_EQ(NewestUnit(AdKind::Interstitial), "unit-A");
    const auto unitA = net->Newest(AdKind::Interstitial);
    Event(AdKind::Interstitial, AdEventKind::Loaded);
    // A close steps the index from 0 to 1 and loads unit-B in the same frame, so the next
    // interstitial is under way without any call from the game.
    Event(AdKind::Interstitial, AdEventKind::Closed);
    EXPECT_EQ(NewestUnit(AdKind::Interstitial), "unit-B");
    EXPECT_EQ(ads->InterstitialCounter(), 1);
    Event(AdKind::Interstitial, AdEventKind::FailedToLoad, "No fill");
    EXPECT_EQ(NewestUnit(AdKind::Interstitial), "unit-C");
    EXPECT_EQ(ads->InterstitialCounter(), 2);
    // No Loaded event came for unit-C; the close alone is enough to move the index from 2 to (2 +
    // 1) % 3 = 0.
    Event(AdKind::Interstitial, AdEventKind::Closed);
    EXPECT_EQ(NewestUnit(AdKind::Interstitial), "unit-A");
    EXPECT_EQ(ads->InterstitialCounter(), 0);
    EXPECT_EQ(net->LiveAds(AdKind::Interstitial), 1u) << "each replaced interstitial is destroyed";

    // An event of a replaced unit is discarded: no second step of the rotation.
    net->Raise(unitA, AdEventKind::Closed);
    w.Frames(1);
    EXPECT_EQ(ads->InterstitialCounter(), 0);
    // The four creations are unit-A, unit-B, unit-C and unit-A again. The late close of the first
    // ad must not add a fifth.
    EXPECT_EQ(net->Count("CreateInterstitial"), 4);
}

TEST_F(MobAds, AOneEntryRotationReloadsTheSameUnit) {
    auto ads = Ready({"only"});
    Event(AdKind::Interstitial, AdEventKind::Closed);
    // With a single id the step gives (0 + 1) % 1 = 0, so the index stays put while a new ad is
    // still created.
    EXPECT_EQ(ads->InterstitialCounter(), 0);
    Event(AdKind::Interstitial, AdEventKind::FailedToLoad, "No fill");
    EXPECT_EQ(ads->InterstitialCounter(), 0);
    const auto creates = net->CallsTo("CreateInterstitial");
    // One creation comes from the initialisation, one from the close and one from the failure,
    // whose first retry needs no wait.
    ASSERT_EQ(creates.size(), 3u);
    for (const auto* c : creates) EXPECT_EQ(c->unitId, "only");
}

TEST_F(MobAds, AnIndexOutsideTheListStepsTheRotation) {
    auto ads = Ready();
    // 3 is the first index past the end of three ids. Starting from 0, the three calls move the
    // counter to 1, 2 and 0: a bad index is not used or clamped but replaced by the next step.
    for (int id : {3, 99, -1}) {
        net->ClearCalls();
        const int before = ads->InterstitialCounter();
        ads->LoadInterstitial(id);
        EXPECT_EQ(ads->InterstitialCounter(), (before + 1) % 3) << id;
        EXPECT_EQ(net->Count("CreateInterstitial"), 1) << id;
    }
}

TEST_F(MobAds, AnEmptyRotationSkipsInterstitialsWithOneLine) {
    // The line is written during the initialisation inside Ready. The two loads and the show below
    // must not write it again.
    auto ads = Ready({});
    EXPECT_EQ(log.Count("No interstitial ad unit ids are set: interstitials are skipped"), 1);
    EXPECT_EQ(net->Count("CreateInterstitial"), 0);
    ads->LoadInterstitial();
    ads->LoadInterstitial(0);
    ads->ShowInterstitial();
    EXPECT_EQ(log.Count("No interstitial ad unit ids are set: interstitials are skipped"), 1);
    EXPECT_EQ(net->LiveAds(AdKind::Banner), 1u) << "the other kinds still load";
    EXPECT_EQ(net->LiveAds(AdKind::Rewarded), 1u);
}

TEST_F(MobAds, ShowInterstitialShowsOnlyALoadedOneAndNeverLoads) {
    auto ads = Make();
    ads->ShowInterstitial();  // none yet
    ads->InitializeAds();
    net->CompleteInitialization();
    w.Frames(1);
    net->ClearCalls();
    ads->ShowInterstitial();
    EXPECT_TRUE(net->Calls().empty()) << "still loading: nothing shown, nothing loaded";
    Event(AdKind::Interstitial, AdEventKind::Loaded);
    ads->ShowInterstitial();
    // No frame runs between the two calls, so the second is refused without a close event having
    // been delivered.
    ads->ShowInterstitial();
    EXPECT_EQ(net->Count("Show"), 1) << "a loaded interstitial shows once";
}

// --- Rewarded ad ------------------------------------------------------------------------------

struct Outcomes {
    int success = 0;
    int fail = 0;
    // The returned callback holds a pointer to this object, so the object must stay in place for
    // as long as the wrapper may call it.
    std::function<void()> Success() {
        return [this] { ++success; };
    }
    std::function<void()> Fail() {
        return [this] { ++fail; };
    }
};

TEST_F(MobAds, RewardedBeforeInitialisationFailsOnceAndAsksNothing) {
    auto ads = Make();
    Outcomes o;
    ads->ShowRewardedAd(o.Success(), o.Fail());
    // No frame has been run: the refusal reaches the callback before ShowRewardedAd returns.
    EXPECT_EQ(o.fail, 1);
    EXPECT_EQ(o.success, 0);
    EXPECT_EQ(net->Count("Show"), 0);
    EXPECT_EQ(net->Count("Load"), 0);
    ads->ShowRewardedAd({}, {});  // empty callbacks are allowed
}

TEST_F(MobAds, RewardedWhileLoadingFailsThenLogsAndKeepsTheLoadingAd) {
    auto ads = Ready();
    const auto loading = net->Newest(AdKind::Rewarded);
    Outcomes o;
    // Starts at -1 so that a callback that never ran can be told from one that ran while the log
    // held 0 such lines.
    int linesAtFail = -1;
    ads->ShowRewardedAd(o.Success(), [&] {
        ++o.fail;
        linesAtFail = log.Count("Rewarded ad is not ready yet");
    });
    EXPECT_EQ(o.fail, 1);
    EXPECT_EQ(linesAtFail, 0) << "Fail runs before the line is written";
    EXPECT_EQ(log.Count("Rewarded ad is not ready yet"), 1);
    // A refused request must not throw away the load in progress: the same ad stays the newest and
    // no second one is created.
    EXPECT_EQ(net->Newest(AdKind::Rewarded), loading);
    EXPECT_EQ(net->Count("CreateRewarded"), 1);
    EXPECT_EQ(net->Count("Show"), 0);
    Event(AdKind::Rewarded, AdEventKind::Loaded);
    ads->ShowRewardedAd(o.Success(), o.Fail());
    EXPECT_EQ(net->Count("Show"), 1) << "the same ad shows once it has loaded";
}

TEST_F(MobAds, WatchedToTheRewardSucceedsOnceThenLoadsANewAd) {
    auto ads = Ready();
    Event(AdKind::Rewarded, AdEventKind::Loaded);
    // Kept so that later checks can name this ad after the close has put a new one in its place.
    const auto shown = net->Newest(AdKind::Rewarded);
    Outcomes o;
    ads->ShowRewardedAd(o.Success(), o.Fail());
    Event(AdKind::Rewarded, AdEventKind::Opening);
    Event(AdKind::Rewarded, AdEventKind::Rewarded);
    // Success is reported with the reward event itself, while the ad is still open, and not held
    // back until the close.
    EXPECT_EQ(o.success, 1);
    net->Raise(shown, AdEventKind::Rewarded);  // a repeated reward event
    w.Frames(1);
    EXPECT_EQ(o.success, 1);
    Event(AdKind::Rewarded, AdEventKind::Closed);
    EXPECT_EQ(o.success, 1);
    EXPECT_EQ(o.fail, 0);
    EXPECT_EQ(net->Find(shown), nullptr) << "the shown ad is dropped";
    EXPECT_NE(net->Newest(AdKind::Rewarded), shown);
    // Ready's interstitial and banner loads were never answered, so they are still in flight, in
    // the order they started. The replacement rewarded load comes last.
    EXPECT_EQ(net->LoadsInFlight(), (std::vector<engine::ads::AdId>{net->Newest(AdKind::Interstitial), net->Newest(AdKind::Banner),
                                                                    net->Newest(AdKind::Rewarded)}));
}

TEST_F(MobAds, ClosedBeforeTheRewardCallsNeitherCallback) {
    auto ads = Ready();
    Event(AdKind::Rewarded, AdEventKind::Loaded);
    const auto shown = net->Newest(AdKind::Rewarded);
    Outcomes o;
    ads->ShowRewardedAd(o.Success(), o.Fail());
    Event(AdKind::Rewarded, AdEventKind::Opening);
    Event(AdKind::Rewarded, AdEventKind::Closed);
    // A show can end with neither callback called, so a caller cannot rely on one of them to learn
    // that the ad has closed.
    EXPECT_EQ(o.success, 0);
    EXPECT_EQ(o.fail, 0);
    EXPECT_NE(net->Newest(AdKind::Rewarded), shown);
    // One creation from the initialisation and one from the close: an ad that was shown is
    // replaced whether or not it earned the reward.
    EXPECT_EQ(net->Count("CreateRewarded"), 2);
}

TEST_F(MobAds, AFailedShowFailsOnceAndLoadsANewAd) {
    auto ads = Ready();
    Event(AdKind::Rewarded, AdEventKind::Loaded);
    Outcomes o;
    ads->ShowRewardedAd(o.Success(), o.Fail());
    Event(AdKind::Rewarded, AdEventKind::FailedToShow, "Internal error");
    EXPECT_EQ(o.fail, 1);
    EXPECT_EQ(o.success, 0);
    EXPECT_EQ(log.Count("RewardedAdFailedToShow event received with message: Internal error"), 1);
    // The failed show replaces the ad within the same frame, and the old one is gone, so two
    // creations leave one live ad.
    EXPECT_EQ(net->Count("CreateRewarded"), 2);
    EXPECT_EQ(net->LiveAds(AdKind::Rewarded), 1u);
}

TEST_F(MobAds, ARefusedRequestDoesNotTakeOverTheCallbacksOfTheShowInProgress) {
    auto ads = Ready();
    Event(AdKind::Rewarded, AdEventKind::Loaded);
    Outcomes first, second;
    ads->ShowRewardedAd(first.Success(), first.Fail());
    // This request is answered at once through its own fail callback. Storing its callbacks before
    // the check would lose those of the show that is still running.
    ads->ShowRewardedAd(second.Success(), second.Fail());  // the ad is already up
    EXPECT_EQ(second.fail, 1);
    Event(AdKind::Rewarded, AdEventKind::Rewarded);
    EXPECT_EQ(first.success, 1) << "the reward belongs to the player watching";
    EXPECT_EQ(second.success, 0);
}

TEST_F(MobAds, ACallbackMayAskForTheNextShow) {
    auto ads = Ready();
    Event(AdKind::Rewarded, AdEventKind::Loaded);
    Outcomes again;
    int successes = 0;
    ads->ShowRewardedAd(
        [&] {
            ++successes;
            // Runs while the reward is still being handled, so the wrapper has to bear being
            // called again from inside its own callback.
            ads->ShowRewardedAd(again.Success(), again.Fail());  // nothing loaded now: refused
        },
        [] {});
    Event(AdKind::Rewarded, AdEventKind::Rewarded);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(again.fail, 1);
    Event(AdKind::Rewarded, AdEventKind::Closed);
    // A refused request is not remembered: the new ad loaded after the close brings no late call
    // to these callbacks.
    EXPECT_EQ(again.success + again.fail, 1);
}

TEST_F(MobAds, RewardedCallbacksRunOnTheMainThreadAfterTheDrain) {
    auto ads = Ready();
    Event(AdKind::Rewarded, AdEventKind::Loaded);
    int successes = 0;
    ads->ShowRewardedAd(
        [&] {
            EXPECT_TRUE(w->MainThread().IsMainThread());
            ++successes;
        },
        [] {});
    net->RaiseFromOtherThread({AdEventKind::Rewarded, net->Newest(AdKind::Rewarded), {}, "coins", 1});
    // Whatever thread raised the event, it must still be waiting in the queue here, since no frame
    // has run.
    EXPECT_EQ(successes, 0);
    w.Frames(1);
    EXPECT_EQ(successes, 1);
}

// --- Single shared instance, start, store page ---------------------------------------------------

TEST_F(MobAds, ASecondWrapperDestroysItselfAtOnceAndTheFirstKeepsItsState) {
    auto first = Ready();
    EXPECT_EQ(MobAdsNetwork::instance, first);
    // Being in the persistent scene is what lets the wrapper stay alive when another scene is
    // loaded.
    EXPECT_EQ(first->Object().Scene(), engine::SceneObject::kPersistent);
    const auto banner = MobAdsNetwork::CurrentBanner();
    net->ClearCalls();
    auto copyObject = w->CreateObject("AdsNetwork");
    // The copy destroys its whole object inside this call, so both the component and the object
    // reference are already empty on the next lines.
    auto copy = copyObject->AddComponent<MobAdsNetwork>();
    EXPECT_FALSE(copy);
    EXPECT_FALSE(copyObject) << "destroyed at once, not at the end of the frame";
    // The frames give any work left behind by the copy a chance to run before the first wrapper is
    // checked for changes.
    w.Frames(2);
    EXPECT_EQ(MobAdsNetwork::instance, first);
    EXPECT_TRUE(first->Initialized());
    EXPECT_EQ(MobAdsNetwork::CurrentBanner(), banner);
    EXPECT_TRUE(net->Calls().empty());
}

TEST_F(MobAds, TheWrapperOutlivesSceneLoadsAndAScenesOwnCopyNeverRuns) {
    w->RegisterScene("First", [](engine::World& world, std::string&) {
        world.CreateObject("AdsNetwork")->AddComponent<MobAdsNetwork>();
        return true;
    });
    w->RegisterScene("Second", [](engine::World& world, std::string&) {
        // Runs while the wrapper from the first scene is alive. The result is left untouched
        // because the reference comes back empty.
        world.CreateObject("AdsNetwork")->AddComponent<MobAdsNetwork>();
        world.CreateObject("Other");
        return true;
    });
    ASSERT_TRUE(w->LoadSceneNow("First"));
    // A copy of the reference, so that the check after the second load compares with the wrapper
    // seen now and not with the static member itself.
    const auto first = MobAdsNetwork::instance;
    ASSERT_TRUE(first);
    first->InterstitialIds = {"unit-A"};
    first->InitializeAds();
    net->CompleteInitialization();
    w.Frames(1);
    ASSERT_TRUE(w->LoadSceneNow("Second"));
    w.Frames(1);
    EXPECT_EQ(w->FindComponents<MobAdsNetwork>().size(), 1u);
    EXPECT_EQ(MobAdsNetwork::instance, first);
    EXPECT_EQ(net->Count("Initialize"), 1);
}

TEST_F(MobAds, StartLogsThePackageNameOrAsksForOne) {
    // The third case has no package name either, yet expects no line at all: Start writes nothing
    // once the wrapper is initialised.
    const struct {
        const char* package;
        bool initialisedFirst;
        const char* line;
        engine::LogLevel level;
    } cases[] = {
        {"", false, "Enter a valid package name in inspector view!", engine::LogLevel::Error},
        {"com.example.atelier", false, "Package Name IS :com.example.atelier", engine::LogLevel::Info},
        {"", true, nullptr, engine::LogLevel::Info},
    };
    for (const auto& c : cases) {
        engine::LogCapture capture;
        TestWorld world;
        auto* fake = world->GetSystem<engine::ads::AdService>().Install(std::make_unique<ScriptedAdNetwork>());
        auto ads = world->CreateObject("AdsNetwork")->AddComponent<MobAdsNetwork>();
        ads->PackageName = c.package;
        ads->InterstitialIds = {"unit-A"};
        if (c.initialisedFirst) {
            ads->InitializeAds();
            fake->CompleteInitialization();  // delivered in the first frame, before Start
        }
        world.Frames(2);
        // Two spellings are searched because the error line and the info line differ in their
        // capitals.
        const bool any = capture.ContainsSubstring("package name") || capture.ContainsSubstring("Package Name");
        if (!c.line) {
            EXPECT_FALSE(any);
            continue;
        }
        ASSERT_EQ(capture.Count(c.line), 1) << c.line;
        // Count tells only how many lines match, so the level is checked by finding the line
        // again.
        for (const auto& line : capture.Lines()) {
            if (line.text == c.line) {
                EXPECT_EQ(line.level, c.level) << c.line;
            }
        }
    }
}

TEST_F(MobAds, RateUsOpensTheStorePage) {
    auto ads = Make();
    ads->RateUs();
    // An empty package name does not stop the call: the page is opened with nothing after the id.
    ads->PackageName = "";
    ads->RateUs();
    // A cast to a reference throws if the world runs on other app services, so the test fails at
    // this point instead of reading a wrong object.
    auto& app = dynamic_cast<engine::RecordingAppServices&>(w->App());
    EXPECT_EQ(app.OpenedUrls(), (std::vector<std::string>{"market://details?id=com.example.atelier", "market://details?id="}));
}

// --- Log lines --------------------------------------------------------------------------------

TEST_F(MobAds, EveryNetworkEventWritesItsLine) {
    // The rows run against one wrapper, so an event goes to the ad that the rows above have left
    // as newest. The interstitial Opening, for instance, reaches the replacement of the ad that
    // failed to load. The interstitial and rewarded kinds fail to load once each, so their retry
    // is immediate and the next row finds a live ad.
    const struct {
        AdKind ad;
        AdEventKind event;
        const char* message;
        const char* line;
    } cases[] = {
        {AdKind::Banner, AdEventKind::Loaded, "", "HandleAdLoaded event received"},
        {AdKind::Banner, AdEventKind::FailedToLoad, "No fill", "HandleFailedToReceiveAd event received with message: No fill"},
        {AdKind::Banner, AdEventKind::Opening, "", "HandleAdOpened event received"},
        {AdKind::Banner, AdEventKind::Closed, "", "HandleAdClosed event received"},
        {AdKind::Banner, AdEventKind::LeftApplication, "", "HandleAdLeftApplication event received"},
        {AdKind::Interstitial, AdEventKind::Loaded, "", "HandleInterstitialLoaded event received"},
        {AdKind::Interstitial, AdEventKind::FailedToLoad, "Timeout", "HandleInterstitialFailedToLoad event received with message: Timeout"},
        {AdKind::Interstitial, AdEventKind::Opening, "", "HandleInterstitialOpened event received"},
        {AdKind::Interstitial, AdEventKind::Closed, "", "HandleInterstitialClosed event received"},
        {AdKind::Interstitial, AdEventKind::LeftApplication, "", "HandleInterstitialLeftApplication event received"},
        {AdKind::Rewarded, AdEventKind::Loaded, "", "RewardedAdLoaded event received"},
        {AdKind::Rewarded, AdEventKind::FailedToLoad, "No fill", "RewardedAdFailedToLoad event received with message: No fill"},
        {AdKind::Rewarded, AdEventKind::Opening, "", "RewardedAdOpening event received"},
        {AdKind::Rewarded, AdEventKind::FailedToShow, "Busy", "RewardedAdFailedToShow event received with message: Busy"},
        {AdKind::Rewarded, AdEventKind::Closed, "", "RewardedAdClosed event received"},
    };
    Ready();
    // Removes what the initialisation has written, so that the first row also starts from an empty
    // log.
    log.Clear();
    for (const auto& c : cases) {
        Event(c.ad, c.event, c.message);
        const auto lines = log.Lines();
        // Exactly one line is allowed, so the replacement loads that some of these events trigger
        // must stay silent too.
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0].text, c.line);
        EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
        log.Clear();
    }
    Event(AdKind::Rewarded, AdEventKind::Rewarded);
    EXPECT_TRUE(log.Lines().empty()) << "the reward itself writes nothing";
}

// --- A network that fails every load ------------------------------------------------------------

TEST_F(MobAds, ANetworkThatFailsAtOnceIsRetriedAtOnceThenAfterDoublingWaitsAndHoldsNoMoreThanThreeAds) {
    // Set before Ready, so that the loads started by the initialisation fail as well.
    net->AnswerLoadsAfter(0, false, "Network error");
    Ready();
    engine::ads::AdNetwork& client = w->GetSystem<engine::ads::AdService>().Network();
    std::vector<double> interstitialLoads, rewardedLoads;
    size_t mostAds = 0;
    int mostLoadsInAFrame = 0;
    const double start = w->Time().realtime;
    while (w->Time().realtime - start < 600) {
        // Taken before the network's clock moves, so that calls made while it advances and calls
        // made in the frame are both counted for this pass.
        const size_t callsBefore = net->Calls().size();
        // The scripted network has its own clock. It is brought up to the world's time first, so
        // answers that are due can be delivered by the frame that follows.
        net->AdvanceTo(w->Time().realtime);
        w.Frames(1);
        const auto& calls = net->Calls();
        int loadsThisFrame = 0;
        for (size_t i = callsBefore; i < calls.size(); ++i) {
            if (calls[i].operation == "CreateInterstitial") interstitialLoads.push_back(w->Time().realtime - start);
            if (calls[i].operation == "CreateRewarded") rewardedLoads.push_back(w->Time().realtime - start);
            // The comparison adds 1 for a Load call and 0 for any other.
            loadsThisFrame += calls[i].operation == "Load";
        }
        mostLoadsInAFrame = std::max(mostLoadsInAFrame, loadsThisFrame);
        // Live ads are counted on the service's side and on the scripted network's, and the higher
        // count is kept, so the limit has to hold for both.
        mostAds = std::max({mostAds, client.LiveAds(), net->LiveAds()});
    }
    // The first load (at the completion) fails at once and is retried at once; after that the
    // waits between one failed load and the next are 1, 2, 4, ... up to 60 s.
    const double expected[] = {1, 2, 4, 8, 16, 32, 60, 60, 60};
    for (const auto* loads : {&interstitialLoads, &rewardedLoads}) {
        // Nine waits lie between ten loads, hence the + 1. The waits add up to 63 + 180 = 243 s,
        // well inside the 600 s of the loop.
        ASSERT_GE(loads->size(), std::size(expected) + 1);
        EXPECT_LT(loads->front(), 3.0 / 60) << "the first retry goes at once";
        for (size_t i = 0; i < std::size(expected); ++i) {
            // Times are read once per frame, so a wait may come out slightly long or short. The
            // tolerance of 2.5 / 60 is about 0.04 s.
            EXPECT_NEAR((*loads)[i + 1] - (*loads)[i], expected[i], 2.5 / 60) << "wait " << i;
        }
        // After the tenth load at about 243 s, one more follows per 60 s, the last near 543 s.
        // That makes about 15, while a retry per frame would make thousands.
        EXPECT_LE(loads->size(), 20u) << "ten minutes of failures cost a few loads, not one a frame";
    }
    // The first load was made inside Ready, before recording began, so it adds one line beyond the
    // recorded retries.
    EXPECT_EQ(log.CountPrefix("HandleInterstitialFailedToLoad event received with message: Network error"), static_cast<int>(interstitialLoads.size()) + 1)
        << "one line per failed load (the first and every retry), so one per wait";
    // Only the interstitial and the rewarded ad are retried, and even when both fall due in the
    // same frame each starts one load.
    EXPECT_LE(mostLoadsInAFrame, 2);
    EXPECT_LE(mostAds, 3u);
}

TEST_F(MobAds, ALoadThatSucceedsStartsTheWaitsOver) {
    auto ads = Ready({"only"});
    // Three failures in a row: at once, then 1 s, then 2 s.
    Event(AdKind::Rewarded, AdEventKind::FailedToLoad, "No fill");
    // Taken after the immediate retry, so the count already includes it and only later creations
    // show up as a difference.
    const int created = net->Count("CreateRewarded");
    Event(AdKind::Rewarded, AdEventKind::FailedToLoad, "No fill");
    EXPECT_EQ(net->Count("CreateRewarded"), created) << "the second failure waits";
    // Just past the 1 s wait of the second failure and short of the 2 s that a third would bring.
    w.Seconds(1.05);
    EXPECT_EQ(net->Count("CreateRewarded"), created + 1);
    Event(AdKind::Rewarded, AdEventKind::Loaded);
    Event(AdKind::Rewarded, AdEventKind::FailedToShow, "gone");  // a new ad at once, as always
    const int afterShow = net->Count("CreateRewarded");
    // Had the Loaded event not reset the series, this would be the third failure and its retry
    // would wait 2 s, leaving the count unchanged.
    Event(AdKind::Rewarded, AdEventKind::FailedToLoad, "No fill");
    EXPECT_EQ(net->Count("CreateRewarded"), afterShow + 1) << "after a success the first retry is immediate again";
    // A load started meanwhile by other means makes the waiting retry do nothing.
    Event(AdKind::Interstitial, AdEventKind::FailedToLoad, "No fill");
    // The first failure above was retried at once. This second one leaves a retry waiting for 1 s,
    // which the direct load below overtakes.
    Event(AdKind::Interstitial, AdEventKind::FailedToLoad, "No fill");
    const int interstitials = net->Count("CreateInterstitial");
    ads->LoadInterstitial(0);
    // Runs past the moment when the waiting retry falls due. The count may rise by the direct load
    // only, since a second creation would throw away the load in progress.
    w.Seconds(1.5);
    EXPECT_EQ(net->Count("CreateInterstitial"), interstitials + 1);
}

}  // namespace
