// The ad diagnostic page against the real wrapper and the scripted network: its buttons reach the
// wrapper, its two counters count the rewarded outcomes, and initialising resets them.
#include "ads/ads_calling_script.h"

#include <gtest/gtest.h>

#include "ads/mob_ads_network.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/scripted_network.h"
#include "support/test_world.h"

using engine::ads::AdEventKind;
using engine::ads::AdKind;
using engine::ads::ScriptedAdNetwork;
using game::AdsCallingScript;
using game::MobAdsNetwork;
using testing_support::TestWorld;

namespace {

// Puts a page with two text fields next to a wrapper that has one interstitial unit, over a
// network that answers only when told to. A test presses a button by calling the page's method,
// lets the network finish a load or raise an event, and runs a frame so that the answer arrives.
// It then reads the recorded network calls or both texts joined as success/fails.
class AdsPage : public ::testing::Test {
protected:
    AdsPage() {
        ads = w->CreateObject("AdsNetwork")->AddComponent<MobAdsNetwork>();
        ads->InterstitialIds = {"unit-A"};
        auto page = w->CreateObject("Page");
        script = page->AddComponent<AdsCallingScript>();
        script->successCount = w->CreateObject("Success", page)->AddComponent<engine::Text>();
        script->failCOunt = w->CreateObject("Fails", page)->AddComponent<engine::Text>();
    }
    void Initialise() {
        script->InitializeAds();
        net->CompleteInitialization();
        w.Frames(1);
    }
    // The assertion requires a load of this kind to be pending. It leaves only this helper when it
    // fails; the calling test goes on.
    void Finish(AdKind kind) {
        ASSERT_TRUE(net->FinishLoad(kind, true));
        w.Frames(1);
    }
    void Raise(AdKind kind, AdEventKind event, std::string message = {}) {
        net->Raise(net->Newest(kind), event, std::move(message));
        w.Frames(1);
    }
    std::string Texts() const { return script->successCount->text + "/" + script->failCOunt->text; }

    TestWorld w;
    // Declared after w, which its initialiser uses. The network itself is handed to the service,
    // so this pointer is only borrowed.
    ScriptedAdNetwork* net = w->GetSystem<engine::ads::AdService>().Install(std::make_unique<ScriptedAdNetwork>());
    engine::Ref<MobAdsNetwork> ads;
    engine::Ref<AdsCallingScript> script;
};

TEST_F(AdsPage, ButtonsDriveTheWrapper) {
    Initialise();
    EXPECT_TRUE(ads->Initialized());
    Finish(AdKind::Banner);
    Finish(AdKind::Interstitial);
    // Drops the creations and loads made so far, so that the three button presses are the whole
    // list.
    net->ClearCalls();
    script->ShowBanner();
    script->HideBanner();
    script->ShowIntersitial();
    const auto& calls = net->Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].operation, "Show");
    EXPECT_EQ(calls[0].ad, net->Newest(AdKind::Banner));
    EXPECT_EQ(calls[1].operation, "Hide");
    EXPECT_EQ(calls[2].operation, "Show");
    EXPECT_EQ(calls[2].ad, net->Newest(AdKind::Interstitial));
}

TEST_F(AdsPage, CountersCountRewardedOutcomesAndInitialisingClearsOnlyTheTexts) {
    script->ShowRewardedAd();  // before initialisation: a failure at once
    // The success text is still empty because nothing has written to it, hence nothing before the
    // slash.
    EXPECT_EQ(Texts(), "/1");
    Initialise();
    EXPECT_EQ(Texts(), "0/0");
    EXPECT_EQ(script->fails, 1) << "the count behind the text keeps its value";

    script->ShowRewardedAd();  // still loading
    Finish(AdKind::Rewarded);
    script->ShowRewardedAd();
    Raise(AdKind::Rewarded, AdEventKind::Opening);
    Raise(AdKind::Rewarded, AdEventKind::Rewarded);
    Raise(AdKind::Rewarded, AdEventKind::Closed);
    // One failure before initialisation plus one while loading gives 2, counted on from the kept
    // value and not from the 0 on screen.
    EXPECT_EQ(Texts(), "1/2");  // the still-loading press failed too
    // Closing the ad started a new load, which has to finish before the next press can show
    // anything.
    Finish(AdKind::Rewarded);
    script->ShowRewardedAd();
    Raise(AdKind::Rewarded, AdEventKind::FailedToShow, "broken");
    Finish(AdKind::Rewarded);
    script->ShowRewardedAd();
    Raise(AdKind::Rewarded, AdEventKind::Opening);
    Raise(AdKind::Rewarded, AdEventKind::Closed);  // closed early: neither
    EXPECT_EQ(Texts(), "1/3");
    EXPECT_EQ(script->success, 1);
    EXPECT_EQ(script->fails, 3);
}

TEST(AdsPageAlone, WithoutAWrapperTheRewardedButtonCountsAFailure) {
    TestWorld w;
    auto script = w->CreateObject("Page")->AddComponent<AdsCallingScript>();
    // successCount stays unset: the failure path must manage with its own text alone.
    script->failCOunt = w->CreateObject("Fails")->AddComponent<engine::Text>();
    script->ShowBanner();
    script->ShowIntersitial();
    script->ShowRewardedAd();
    EXPECT_EQ(script->failCOunt->text, "1");
}

}  // namespace
