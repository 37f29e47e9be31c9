// MobAdsNetwork: the game's one way to the ad network.
//
// Lives on a scene object kept for the whole run and is reached through `instance`. It starts
// the network once (with the player's consent from the "ConsentSet" setting), then keeps a banner,
// an interstitial taken in turn from `InterstitialIds`, and a rewarded ad loaded, replacing each
// after use or failure (after failures in a row, with the waits of retry_backoff.h), and writes one
// debug line per ad event. It gets its network from the
// world's AdService, so tests install the scripted network there before creating it.
//
// Every handler runs on the main thread: the network's events arrive through the world's
// main-thread queue. The three ad objects are static, shared by the run; they go when the
// instance goes (the end of the run, or of a test's world).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/retry_backoff.h"
#include "services/live.h"
#include "platform/ads/ad_network.h"
#include "platform/scene_object.h"
#include "platform/sequence.h"

namespace game {

class MobAdsNetwork : public engine::Component, public AdStarter {
public:
    // --- Scene data ---
    std::string BannerID = engine::ads::kTestBannerUnit;
    std::string RewardedVideoId = engine::ads::kTestRewardedUnit;
    std::string PackageName;
    std::vector<std::string> InterstitialIds;  // rotation order; an empty list skips interstitials
    bool bannerUsed = true;
    bool intersitialUsed = true;
    bool rewardedAdUsed = true;

    static engine::Ref<MobAdsNetwork> instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Starts the network once; does nothing after its completion has been reported.
    void InitializeAds();
    void StartAds() override { InitializeAds(); }
    // The request every load sends: keyword "game", and "npa" = "1" unless "ConsentSet" is 1.
    engine::ads::AdRequest CreateAdRequest();
    // Replaces the banner (smart size, top of the screen) and loads it.
    void loadBanner();
    void showBanner();
    void HideBanner();
    // Loads interstitial unit `id` of InterstitialIds; an index outside the list steps the rotation.
    void LoadInterstitial(int id);
    // Steps the rotation to the next unit (wrapping after the last) and loads it.
    void LoadInterstitial();
    // Shows the interstitial if it has loaded; never starts a load.
    void ShowInterstitial();
    // Replaces the rewarded ad and loads it.
    void CreateAndLoadRewardedAd();
    // Shows the rewarded ad. Fail runs at once when none is ready; otherwise Success runs when the
    // reward is earned or Fail when the ad cannot be shown; closing early runs neither.
    void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
    void RemoveRewardedEvents();
    // Opens the store page "market://details?id=" + PackageName.
    void RateUs();

    // --- Event handlers (the network's events, on the main thread) ---
    void HandleAdLoaded(const engine::ads::AdEventArgs& args);
    void HandleAdFailedToLoad(const engine::ads::AdEventArgs& args);
    void HandleAdOpened(const engine::ads::AdEventArgs& args);
    void HandleAdClosed(const engine::ads::AdEventArgs& args);
    void HandleAdLeftApplication(const engine::ads::AdEventArgs& args);
    void HandleInterstitialLoaded(const engine::ads::AdEventArgs& args);
    void HandleInterstitialFailedToLoad(const engine::ads::AdEventArgs& args);
    void HandleInterstitialOpened(const engine::ads::AdEventArgs& args);
    void HandleInterstitialClosed(const engine::ads::AdEventArgs& args);
    void HandleInterstitialLeftApplication(const engine::ads::AdEventArgs& args);
    void HandleRewardedAdLoaded(const engine::ads::AdEventArgs& args);
    void HandleRewardedAdFailedToLoad(const engine::ads::AdEventArgs& args);
    void HandleRewardedAdOpening(const engine::ads::AdEventArgs& args);
    void HandleRewardedAdFailedToShow(const engine::ads::AdEventArgs& args);
    void HandleRewardedAdClosed(const engine::ads::AdEventArgs& args);
    void OnSuccess(const engine::ads::AdEventArgs& args);

    // --- Read-only views (other components, tests) ---
    bool Initialized() const { return initialized; }
    int InterstitialCounter() const { return interstitialCounter; }
    static std::shared_ptr<engine::ads::BannerView> CurrentBanner() { return bannerView.ad; }
    static std::shared_ptr<engine::ads::InterstitialAd> CurrentInterstitial() { return interstitial.ad; }
    static std::shared_ptr<engine::ads::RewardedAd> CurrentRewardedAd() { return rewardedAd.ad; }

private:
    // An ad with the handlers this wrapper attached to it, so that exactly those can be detached.
    template <class Ad, size_t N>
    struct Attached {
        std::shared_ptr<Ad> ad;
        std::array<engine::ads::HandlerId, N> handlers{};
    };

    engine::ads::AdNetwork& Sdk();
    bool IsInstance() const { return instance.Handle() == Handle(); }
    void InitializationComplete();
    void DetachInterstitialEvents();
    // Runs the outcome of the show in progress at most once (see the .cpp).
    void RunOutcome(bool success);
    // Reloads after a failed load, at once or after the backoff's wait (see retry_backoff.h).
    void RetryInterstitial();
    void RetryRewarded();
    engine::Sequence RetryLater(double seconds, bool rewarded, unsigned token);

    int interstitialCounter = -1;
    bool initialized = false;
    bool emptyRotationReported_ = false;
    std::function<void()> successAction;
    std::function<void()> failAction;
    RetryBackoff interstitialBackoff_;
    RetryBackoff rewardedBackoff_;
    // Loads started so far, per kind: a waiting retry that sees a newer load does nothing.
    unsigned interstitialLoads_ = 0;
    unsigned rewardedLoads_ = 0;

    static Attached<engine::ads::BannerView, 5> bannerView;
    static Attached<engine::ads::InterstitialAd, 5> interstitial;
    static Attached<engine::ads::RewardedAd, 6> rewardedAd;
};

// Registers "MobAdsNetwork" with the reflection registry: its scene fields and bindable operations.
void RegisterMobAdsNetwork();

}  // namespace game
