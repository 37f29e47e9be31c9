// The rewarded unlock against the real ad wrapper and the scripted network: the stored setting,
// the popups and the settings button, every rewarded outcome, the click on every press and none
// on the callbacks, and the unlock surviving a restart of the settings store.
#include "ads/my_rewarded_video.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "ads/mob_ads_network.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/scripted_network.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "services/sounds.h"
#include "support/recording_audio.h"
#include "support/test_world.h"

using engine::ads::AdEventKind;
using engine::ads::AdKind;
using engine::ads::ScriptedAdNetwork;
using game::MobAdsNetwork;
using game::MyRewardedVideo;
using game::Sounds;
using testing_support::TestWorld;

namespace {

// The clip in the Sounds list and the count in Clicks() both use this path, so a press is counted
// only while the two agree.
constexpr const char* kClickPath = "sounds/effect_00_click.ogg";


// An empty handle counts as inactive. ActiveSelf reads the object's own flag, so a parent being
// switched off does not show up here.
bool Active(const engine::ObjectHandle& o) { return o && o->ActiveSelf(); }

// One run of the Selection scene's rewarded part: the sound manager with its settings button, the
// ad wrapper, two locked choices and the two popups.
struct SelectionRun {
    // The store goes into the world before any object exists, because the rewarded component reads
    // its unlock when it is created. Passing initialise as false leaves the ad wrapper present but
    // never started.
    explicit SelectionRun(engine::SettingsStore store = {}, bool initialise = true) {
        w->SetSettings(std::move(store));
        {
            // The raw pointer is taken before the move, since ownership passes to the audio system
            // and the test still has to read the recorded plays.
            auto device = std::make_unique<testing_support::RecordingAudioDevice>();
            audio = device.get();
            w->GetSystem<engine::AudioSystem>().SetDevice(std::move(device));
        }
        net = w->GetSystem<engine::ads::AdService>().Install(std::make_unique<ScriptedAdNetwork>());

        auto soundsObject = w->CreateObject("Sounds");
        // playOnAwake is off so that a source starting by itself cannot add to the plays being
        // counted.
        for (int i = 0; i < 3; ++i) soundsObject->AddComponent<engine::AudioSource>()->playOnAwake = false;
        settingsButton = w->CreateObject("SettingsBtn", soundsObject);
        auto sounds = soundsObject->AddComponent<Sounds>();
        sounds->Soundslist = {engine::AudioClip{kClickPath, 0.2, 44100, 1, false}};
        sounds->SettingsBtn = settingsButton;

        ads = w->CreateObject("AdsNetwork")->AddComponent<MobAdsNetwork>();
        ads->InterstitialIds = {"unit-A"};
        ads->PackageName = "com.example.atelier";
        if (initialise) {
            ads->InitializeAds();
            // The scripted network completes nothing by itself. Initialisation is finished by
            // hand, and the frame after it lets the wrapper react, which leaves a rewarded ad
            // loading for LoadRewarded to finish.
            net->CompleteInitialization();
            w.Frames(1);
        }

        // Built inactive so that the fields are set before the creation step, as a scene file does.
        holder = w->CreateObject("Rewards");
        holder->SetActive(false);
        // A choice starts locked in two ways, a button that cannot be pressed and an active Lock
        // child. Both are made at the root rather than under the holder, so they outlive it when a
        // test destroys it.
        for (int i = 0; i < 2; ++i) {
            auto choice = w->CreateObject("Choice" + std::to_string(i));
            choice->AddComponent<engine::Button>()->interactable = false;
            choices.push_back(choice);
            locks.push_back(w->CreateObject("Lock", choice));
        }
        offer = w->CreateObject("Offer");
        offer->SetActive(false);
        failure = w->CreateObject("Failure");
        failure->SetActive(false);
        reward = holder->AddComponent<MyRewardedVideo>();
        reward->rewardedvideobutns = locks;
        reward->RewardedAdPopUp = offer;
        reward->PopUp = failure;
        holder->SetActive(true);
        w.Frames(1);
    }

    // Both halves of the lock must hold, so releasing either one makes this false. The index is
    // not checked and must be 0 or 1.
    bool Locked(int k) const {
        return Active(locks[static_cast<size_t>(k)]) && !choices[static_cast<size_t>(k)]->GetComponent<engine::Button>()->interactable;
    }
    // Raises `kind` on the newest rewarded ad and runs the frame that delivers it.
    void Rewarded(AdEventKind kind, std::string message = {}) {
        // The event goes to the most recently requested ad, so raise it before anything requests
        // another one.
        net->Raise(net->Newest(AdKind::Rewarded), kind, std::move(message));
        w.Frames(1);
    }
    void LoadRewarded() {
        // FinishLoad must find a rewarded ad still loading. A failed ASSERT leaves only this
        // helper, and the calling test runs on.
        ASSERT_TRUE(net->FinishLoad(AdKind::Rewarded, true));
        w.Frames(1);
    }
    // Lock 0 pressed, then watch.
    void PressLockAndWatch(int k = 0) {
        // The lock press comes first because it stores the index that the reward later unlocks.
        // The pair makes two clicks, one for each press.
        reward->GetButtonIndex(k);
        reward->ShowRewardedAd();
        w.Frames(1);
    }

    // Declared first, so it is built before the constructor body uses it and destroyed after the
    // handles and refs below. It also owns what audio and net point to.
    TestWorld w;
    testing_support::RecordingAudioDevice* audio = nullptr;
    int Clicks() const { return audio->Plays(kClickPath); }
    ScriptedAdNetwork* net = nullptr;
    engine::ObjectHandle settingsButton, holder, offer, failure;
    std::vector<engine::ObjectHandle> choices, locks;
    engine::Ref<MobAdsNetwork> ads;
    engine::Ref<MyRewardedVideo> reward;
};

TEST(RewardedUnlock, FirstStartStoresZeroAndEveryChoiceStaysLocked) {
    SelectionRun run;
    EXPECT_TRUE(run.w->Settings().HasKey("UnlockSneakers"));
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(run.w->Settings().GetInt("UnlockSneakers", -1), 0);
    EXPECT_TRUE(run.Locked(0));
    EXPECT_TRUE(run.Locked(1));
    EXPECT_FLOAT_EQ(run.w->MainCamera().Aspect(), 1.7708334f);
}

TEST(RewardedUnlock, PressesOpenAndClosePopupsWithTheSettingsButtonAndOneClickEach) {
    SelectionRun run;
    run.reward->GetButtonIndex(1);
    EXPECT_EQ(run.reward->Val(), 1);
    EXPECT_TRUE(Active(run.offer));
    EXPECT_FALSE(Active(run.settingsButton));
    EXPECT_EQ(run.Clicks(), 1);

    run.reward->Cancel();
    EXPECT_FALSE(Active(run.offer));
    EXPECT_TRUE(Active(run.settingsButton));
    EXPECT_TRUE(run.Locked(1));
    EXPECT_EQ(run.Clicks(), 2);

    // Offline: the failure popup replaces the offer, the wrapper is not asked.
    run.w->App().SetNetworkReachable(false);
    // An ad is made ready first, so being offline is the one thing left that can stop the show.
    // Clearing the calls then makes the count start at this press.
    run.LoadRewarded();
    run.net->ClearCalls();
    run.PressLockAndWatch();
    EXPECT_EQ(run.net->Count("Show"), 0);
    EXPECT_TRUE(Active(run.failure));
    EXPECT_FALSE(Active(run.offer));
    EXPECT_FALSE(Active(run.settingsButton));
    // Two clicks came before, from the lock press and Cancel; the lock and watch presses here
    // bring the total to 4, and OKBtn makes it 5.
    EXPECT_EQ(run.Clicks(), 4);
    run.reward->OKBtn();
    EXPECT_FALSE(Active(run.failure));
    EXPECT_TRUE(Active(run.settingsButton));
    EXPECT_EQ(run.Clicks(), 5);
    EXPECT_TRUE(run.Locked(0));
}

// The outcomes of one watch press; each ends in one of the three popup states.
TEST(RewardedUnlock, EveryOutcomeOfAWatchPress) {
    // Unlocked means both popups are closed and the settings button is back. In the other two ends
    // exactly one popup is open and the button stays hidden.
    enum class End { Unlocked, OfferOpen, FailurePopup };
    const struct {
        const char* name;
        bool initialise;
        bool loaded;
        std::vector<std::pair<AdEventKind, const char*>> events;
        End end;
    } cases[] = {
        {"before initialisation", false, false, {}, End::FailurePopup},
        {"while loading", true, false, {}, End::FailurePopup},
        {"reward then close", true, true, {{AdEventKind::Opening, ""}, {AdEventKind::Rewarded, ""}, {AdEventKind::Closed, ""}}, End::Unlocked},
        {"closed before the reward", true, true, {{AdEventKind::Opening, ""}, {AdEventKind::Closed, ""}}, End::OfferOpen},
        {"failed show", true, true, {{AdEventKind::FailedToShow, "broken"}}, End::FailurePopup},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh world and an empty store, so clicks, show calls and the unlock
        // start from nothing.
        SelectionRun run({}, c.initialise);
        if (c.loaded) run.LoadRewarded();
        const engine::ads::AdId before = run.net->Newest(AdKind::Rewarded);
        run.PressLockAndWatch();
        EXPECT_EQ(run.net->Count("Show"), c.loaded ? 1 : 0) << c.name;
        for (const auto& [kind, message] : c.events) run.Rewarded(kind, message);
        EXPECT_EQ(run.Clicks(), 2) << c.name << ": the lock and watch presses click, the callbacks do not";
        EXPECT_EQ(!run.Locked(0), c.end == End::Unlocked) << c.name;
        EXPECT_EQ(Active(run.offer), c.end == End::OfferOpen) << c.name;
        EXPECT_EQ(Active(run.failure), c.end == End::FailurePopup) << c.name;
        EXPECT_EQ(Active(run.settingsButton), c.end == End::Unlocked) << c.name;
        EXPECT_EQ(run.w->Settings().GetInt("UnlockSneakers"), c.end == End::Unlocked ? 1 : 0) << c.name;
        EXPECT_TRUE(run.Locked(1)) << c.name;
        // The first press made no show call, so the total of 1 at the end belongs to the second
        // press, made once the load has finished.
        if (std::string(c.name) == "while loading") {
            EXPECT_EQ(run.net->Newest(AdKind::Rewarded), before) << "the loading ad stays";
            run.reward->OKBtn();
            run.LoadRewarded();
            run.PressLockAndWatch();
            EXPECT_EQ(run.net->Count("Show"), 1) << "and a later press shows it";
        }
    }
}

TEST(RewardedUnlock, TheUnlockSurvivesARestartOfTheStore) {
    const std::string path = ::testing::TempDir() + "rewarded_unlock_settings.txt";
    // A file left by an earlier run could already hold a 1, and the first run would then start
    // unlocked.
    std::remove(path.c_str());
    {
        SelectionRun first(engine::SettingsStore::Open(path));
        first.LoadRewarded();
        first.PressLockAndWatch();
        first.Rewarded(AdEventKind::Opening);
        first.Rewarded(AdEventKind::Rewarded);
        // The reward alone unlocks; no Closed event has been raised yet.
        ASSERT_FALSE(first.Locked(0));
    }
    EXPECT_EQ(engine::SettingsStore::Open(path).GetInt("UnlockSneakers"), 1) << "saved to the file, not only in memory";
    // No ad is shown in this run, so the stored 1 is what opens entry 0. Entry 1 has no part in
    // that value.
    SelectionRun second(engine::SettingsStore::Open(path));
    EXPECT_FALSE(second.Locked(0)) << "restored from the file at creation";
    EXPECT_TRUE(second.Locked(1)) << "later entries stay locked";
    std::remove(path.c_str());
}

TEST(RewardedUnlock, RewardingAnotherEntryUnlocksItWithoutClaimingTheSneakerLine) {
    SelectionRun run;
    run.LoadRewarded();
    run.PressLockAndWatch(1);
    run.Rewarded(AdEventKind::Opening);
    run.Rewarded(AdEventKind::Rewarded);
    EXPECT_FALSE(run.Locked(1));
    EXPECT_TRUE(run.Locked(0));
    // The setting stands for entry 0 alone. A reward for index 1 opens that lock on screen and
    // leaves the stored value at 0.
    EXPECT_EQ(run.w->Settings().GetInt("UnlockSneakers"), 0);
}

TEST(RewardedUnlock, AnOutcomeAfterTheSceneHasGoneChangesNothing) {
    SelectionRun run;
    run.LoadRewarded();
    run.PressLockAndWatch();
    run.Rewarded(AdEventKind::Opening);
    // The ad wrapper sits on its own object and stays alive, so the reward raised below still
    // reaches it after the rewarded component has gone.
    run.w->Destroy(run.holder);
    run.w.Frames(1);
    run.Rewarded(AdEventKind::Rewarded);
    EXPECT_EQ(run.w->Settings().GetInt("UnlockSneakers"), 0);
    EXPECT_TRUE(Active(run.locks[0]));
}

TEST(RewardedUnlock, ALockIndexOutsideTheListUnlocksNothing) {
    // Declared before the run, so it captures from the first line logged and is destroyed last.
    engine::LogCapture log;
    SelectionRun run;
    run.LoadRewarded();
    // Index 5 against two entries: the press is still followed by a show and a reward, yet both
    // locks and the stored 0 stay as they were.
    run.PressLockAndWatch(5);
    run.Rewarded(AdEventKind::Opening);
    run.Rewarded(AdEventKind::Rewarded);
    EXPECT_TRUE(run.Locked(0));
    EXPECT_TRUE(run.Locked(1));
    EXPECT_EQ(run.w->Settings().GetInt("UnlockSneakers"), 0);
    EXPECT_TRUE(log.Contains("REWARD: lock index 5 is outside rewardedvideobutns (2 entries)"));
}

}  // namespace
