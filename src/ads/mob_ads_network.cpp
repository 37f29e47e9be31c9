// MobAdsNetwork: initialisation, the three ad cycles, the rewarded callbacks and the log lines.
// See mob_ads_network.h.
#include "ads/mob_ads_network.h"

#include "services/app_config.h"

#include "platform/ads/ad_service.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace game {

using engine::ads::AdEventArgs;
using engine::ads::AdEventSlot;

engine::Ref<MobAdsNetwork> MobAdsNetwork::instance;
MobAdsNetwork::Attached<engine::ads::BannerView, 5> MobAdsNetwork::bannerView;
MobAdsNetwork::Attached<engine::ads::InterstitialAd, 5> MobAdsNetwork::interstitial;
MobAdsNetwork::Attached<engine::ads::RewardedAd, 6> MobAdsNetwork::rewardedAd;

namespace {

constexpr const char* kConsentKey = "ConsentSet";

// A handler bound to the wrapper through its handle: if the wrapper has gone, nothing runs.
engine::ads::AdHandler Bind(engine::Ref<MobAdsNetwork> self, void (MobAdsNetwork::*handler)(const AdEventArgs&)) {
    return [self, handler](const AdEventArgs& args) {
        if (MobAdsNetwork* w = self.Get()) (w->*handler)(args);
    };
}

}  // namespace

engine::ads::AdNetwork& MobAdsNetwork::Sdk() { return GetWorld().GetSystem<engine::ads::AdService>().Network(); }

// --- Lifecycle ------------------------------------------------------------------------------

void MobAdsNetwork::Awake() {
    if (!instance) {
        GetWorld().KeepAcrossLoads(ObjectRef());
        instance = Self<MobAdsNetwork>();
        // The sound manager starts the ads whenever the network comes back, through the live one.
        MakeLive<AdStarter>(*this);
        // The unit identifiers are settings of the app: named there, they replace the
        // component's own values (the stand-in's test units). The package identifier too, unless
        // the scene gives one.
        const AppSettings& settings = AppConfig::Current(GetWorld().GetAssets());
        if (!settings.BannerID.empty()) BannerID = settings.BannerID;
        if (!settings.RewardedVideoId.empty()) RewardedVideoId = settings.RewardedVideoId;
        if (settings.hasInterstitialIds) InterstitialIds = settings.InterstitialIds;
        if (PackageName.empty()) PackageName = settings.PackageId;
        return;
    }
    // A later scene's copy: gone before it can run anything; the instance keeps its state.
    GetWorld().DestroyImmediate(ObjectRef());
}

void MobAdsNetwork::Start() {
    if (instance && instance->initialized) return;
    if (PackageName.empty()) {
        engine::Log::Error("Enter a valid package name in inspector view!");
    } else {
        engine::Log::Info("Package Name IS :" + PackageName);
    }
}

void MobAdsNetwork::OnDestroy() {
    if (!IsInstance()) return;
    // The ads' handlers are bound to this wrapper: they go with it, and the next instance (a new
    // run, or a test's new world) starts from no ads.
    for (auto* ad : {static_cast<engine::ads::AdBase*>(bannerView.ad.get()), static_cast<engine::ads::AdBase*>(interstitial.ad.get()),
                     static_cast<engine::ads::AdBase*>(rewardedAd.ad.get())}) {
        if (ad) ad->Destroy();
    }
    bannerView = {};
    interstitial = {};
    rewardedAd = {};
    instance.Reset();
}

// --- Initialisation -------------------------------------------------------------------------

void MobAdsNetwork::InitializeAds() {
    if (initialized) return;
    const engine::SettingsStore& settings = GetWorld().Settings();
    const bool consent = settings.HasKey(kConsentKey) && settings.GetInt(kConsentKey) == 1;
    engine::ads::AdNetwork& sdk = Sdk();
    sdk.SetMediationConsent(consent);
    // Not initialised until the network says so: a second call before that asks it again.
    sdk.Initialize([self = Self<MobAdsNetwork>()] {
        if (MobAdsNetwork* w = self.Get()) w->InitializationComplete();
    });
}

void MobAdsNetwork::InitializationComplete() {
    // Two requests before the first completion bring two completions: each sets the ads up, the
    // second replacing the first one's (their old views are destroyed, so nothing piles up).
    initialized = true;
    if (intersitialUsed) LoadInterstitial(0);
    if (bannerUsed) loadBanner();
    if (rewardedAdUsed) CreateAndLoadRewardedAd();
    interstitialCounter = 0;
    Sdk().SetPauseWhileFullScreen(true);
}

engine::ads::AdRequest MobAdsNetwork::CreateAdRequest() {
    // Read afresh for every load, so that a change of consent takes effect with the next one.
    const int consent = GetWorld().Settings().GetInt(kConsentKey, 0);
    engine::ads::AdRequest request;
    request.AddKeyword("game");
    if (consent != 1) request.AddExtra("npa", "1");  // non-personalised ads only
    return request;
}

// --- Banner ---------------------------------------------------------------------------------

void MobAdsNetwork::loadBanner() {
    if (bannerView.ad) bannerView.ad->Destroy();
    bannerView = {};
    bannerView.ad = Sdk().CreateBanner(BannerID, engine::ads::AdSize::SmartBanner, engine::ads::AdPosition::Top);
    const auto self = Self<MobAdsNetwork>();
    engine::ads::BannerView& b = *bannerView.ad;
    bannerView.handlers = {b.OnAdLoaded.Add(Bind(self, &MobAdsNetwork::HandleAdLoaded)),
                           b.OnAdFailedToLoad.Add(Bind(self, &MobAdsNetwork::HandleAdFailedToLoad)),
                           b.OnAdOpening.Add(Bind(self, &MobAdsNetwork::HandleAdOpened)),
                           b.OnAdClosed.Add(Bind(self, &MobAdsNetwork::HandleAdClosed)),
                           b.OnAdLeftApplication.Add(Bind(self, &MobAdsNetwork::HandleAdLeftApplication))};
    b.Load(CreateAdRequest());
}

void MobAdsNetwork::showBanner() {
    if (bannerView.ad) bannerView.ad->Show();
}

void MobAdsNetwork::HideBanner() {
    if (bannerView.ad) bannerView.ad->Hide();
}

// --- Interstitial rotation ------------------------------------------------------------------

void MobAdsNetwork::LoadInterstitial(int id) {
    if (InterstitialIds.empty()) {
        // Nothing to rotate over: without this the rotation would step for ever.
        if (!emptyRotationReported_) engine::Log::Warning("No interstitial ad unit ids are set: interstitials are skipped");
        emptyRotationReported_ = true;
        return;
    }
    if (id < 0 || static_cast<size_t>(id) >= InterstitialIds.size()) {
        LoadInterstitial();
        return;
    }
    if (interstitial.ad) interstitial.ad->Destroy();
    interstitial = {};
    interstitial.ad = Sdk().CreateInterstitial(InterstitialIds[static_cast<size_t>(id)]);
    ++interstitialLoads_;
    const auto self = Self<MobAdsNetwork>();
    engine::ads::InterstitialAd& i = *interstitial.ad;
    interstitial.handlers = {i.OnAdLoaded.Add(Bind(self, &MobAdsNetwork::HandleInterstitialLoaded)),
                             i.OnAdFailedToLoad.Add(Bind(self, &MobAdsNetwork::HandleInterstitialFailedToLoad)),
                             i.OnAdOpening.Add(Bind(self, &MobAdsNetwork::HandleInterstitialOpened)),
                             i.OnAdClosed.Add(Bind(self, &MobAdsNetwork::HandleInterstitialClosed)),
                             i.OnAdLeftApplication.Add(Bind(self, &MobAdsNetwork::HandleInterstitialLeftApplication))};
    i.Load(CreateAdRequest());
}

void MobAdsNetwork::LoadInterstitial() {
    if (InterstitialIds.empty()) {
        LoadInterstitial(0);  // reports the empty list
        return;
    }
    ++interstitialCounter;
    if (static_cast<size_t>(interstitialCounter) < InterstitialIds.size()) {
        LoadInterstitial(interstitialCounter);
    } else {
        interstitialCounter = 0;
        LoadInterstitial(0);
    }
}

void MobAdsNetwork::ShowInterstitial() {
    if (interstitial.ad && interstitial.ad->IsLoaded()) interstitial.ad->Show();
}

void MobAdsNetwork::DetachInterstitialEvents() {
    if (!interstitial.ad) return;
    engine::ads::InterstitialAd& i = *interstitial.ad;
    AdEventSlot* slots[] = {&i.OnAdLoaded, &i.OnAdFailedToLoad, &i.OnAdOpening, &i.OnAdClosed, &i.OnAdLeftApplication};
    for (size_t k = 0; k < interstitial.handlers.size(); ++k) slots[k]->Remove(interstitial.handlers[k]);
    interstitial.handlers = {};
}

// --- Rewarded ad ----------------------------------------------------------------------------

void MobAdsNetwork::CreateAndLoadRewardedAd() {
    // The previous ad is dropped, which ends it in the network as well.
    rewardedAd = {};
    rewardedAd.ad = Sdk().CreateRewardedAd(RewardedVideoId);
    ++rewardedLoads_;
    const auto self = Self<MobAdsNetwork>();
    engine::ads::RewardedAd& r = *rewardedAd.ad;
    rewardedAd.handlers = {r.OnAdLoaded.Add(Bind(self, &MobAdsNetwork::HandleRewardedAdLoaded)),
                           r.OnAdFailedToLoad.Add(Bind(self, &MobAdsNetwork::HandleRewardedAdFailedToLoad)),
                           r.OnAdOpening.Add(Bind(self, &MobAdsNetwork::HandleRewardedAdOpening)),
                           r.OnAdFailedToShow.Add(Bind(self, &MobAdsNetwork::HandleRewardedAdFailedToShow)),
                           r.OnUserEarnedReward.Add(Bind(self, &MobAdsNetwork::OnSuccess)),
                           r.OnAdClosed.Add(Bind(self, &MobAdsNetwork::HandleRewardedAdClosed))};
    r.Load(CreateAdRequest());
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
    if (!rewardedAd.ad) {
        if (Fail) Fail();
        return;
    }
    if (rewardedAd.ad->IsLoaded()) {
        // Kept only for a show that goes ahead: a request refused while another ad is up must not
        // take over the callbacks of the show in progress.
        successAction = std::move(Success);
        failAction = std::move(Fail);
        rewardedAd.ad->Show();
        return;
    }
    if (Fail) Fail();
    engine::Log::Info("Rewarded ad is not ready yet");
}

void MobAdsNetwork::RemoveRewardedEvents() {
    if (!rewardedAd.ad) return;
    engine::ads::RewardedAd& r = *rewardedAd.ad;
    AdEventSlot* slots[] = {&r.OnAdLoaded, &r.OnAdFailedToLoad, &r.OnAdOpening,
                            &r.OnAdFailedToShow, &r.OnUserEarnedReward, &r.OnAdClosed};
    for (size_t k = 0; k < rewardedAd.handlers.size(); ++k) slots[k]->Remove(rewardedAd.handlers[k]);
    rewardedAd.handlers = {};
}

// Both actions are cleared before the chosen one runs: the callback may start another show (which
// stores new actions while this one is still running), and a repeated event runs nothing twice.
void MobAdsNetwork::RunOutcome(bool success) {
    std::function<void()> action = std::move(success ? successAction : failAction);
    successAction = nullptr;
    failAction = nullptr;
    if (action) action();
}

void MobAdsNetwork::RateUs() { GetWorld().App().OpenUrl("market://details?id=" + PackageName); }

// --- Handlers -------------------------------------------------------------------------------

void MobAdsNetwork::HandleAdLoaded(const AdEventArgs&) { engine::Log::Info("HandleAdLoaded event received"); }

void MobAdsNetwork::HandleAdFailedToLoad(const AdEventArgs& args) {
    // Only logged: the banner is loaded again by the next loadBanner.
    engine::Log::Info("HandleFailedToReceiveAd event received with message: " + args.message);
}

void MobAdsNetwork::HandleAdOpened(const AdEventArgs&) { engine::Log::Info("HandleAdOpened event received"); }

void MobAdsNetwork::HandleAdClosed(const AdEventArgs&) { engine::Log::Info("HandleAdClosed event received"); }

void MobAdsNetwork::HandleAdLeftApplication(const AdEventArgs&) { engine::Log::Info("HandleAdLeftApplication event received"); }

void MobAdsNetwork::HandleInterstitialLoaded(const AdEventArgs&) {
    interstitialBackoff_.Reset();
    engine::Log::Info("HandleInterstitialLoaded event received");
}

void MobAdsNetwork::HandleInterstitialFailedToLoad(const AdEventArgs& args) {
    engine::Log::Info("HandleInterstitialFailedToLoad event received with message: " + args.message);
    DetachInterstitialEvents();
    RetryInterstitial();
}

// The next unit of the rotation: at once after one failure, later after more in a row.
void MobAdsNetwork::RetryInterstitial() {
    const double wait = interstitialBackoff_.NextWait();
    if (wait <= 0) {
        LoadInterstitial();
    } else {
        StartSequence(RetryLater(wait, false, interstitialLoads_));
    }
}

void MobAdsNetwork::RetryRewarded() {
    const double wait = rewardedBackoff_.NextWait();
    if (wait <= 0) {
        CreateAndLoadRewardedAd();
    } else {
        StartSequence(RetryLater(wait, true, rewardedLoads_));
    }
}

engine::Sequence MobAdsNetwork::RetryLater(double seconds, bool rewarded, unsigned token) {
    // Real time: a paused game (the settings panel) does not hold the ads back.
    co_await engine::WaitReal(static_cast<float>(seconds));
    if (rewarded && rewardedLoads_ == token) CreateAndLoadRewardedAd();
    if (!rewarded && interstitialLoads_ == token) LoadInterstitial();
}

void MobAdsNetwork::HandleInterstitialOpened(const AdEventArgs&) { engine::Log::Info("HandleInterstitialOpened event received"); }

void MobAdsNetwork::HandleInterstitialClosed(const AdEventArgs&) {
    engine::Log::Info("HandleInterstitialClosed event received");
    DetachInterstitialEvents();
    LoadInterstitial();
}

void MobAdsNetwork::HandleInterstitialLeftApplication(const AdEventArgs&) {
    engine::Log::Info("HandleInterstitialLeftApplication event received");
}

void MobAdsNetwork::HandleRewardedAdLoaded(const AdEventArgs&) {
    rewardedBackoff_.Reset();
    engine::Log::Info("RewardedAdLoaded event received");
}

void MobAdsNetwork::HandleRewardedAdFailedToLoad(const AdEventArgs& args) {
    RemoveRewardedEvents();
    RetryRewarded();
    engine::Log::Info("RewardedAdFailedToLoad event received with message: " + args.message);
}

void MobAdsNetwork::HandleRewardedAdOpening(const AdEventArgs&) { engine::Log::Info("RewardedAdOpening event received"); }

void MobAdsNetwork::HandleRewardedAdFailedToShow(const AdEventArgs& args) {
    RemoveRewardedEvents();
    RunOutcome(false);
    CreateAndLoadRewardedAd();
    engine::Log::Info("RewardedAdFailedToShow event received with message: " + args.message);
}

void MobAdsNetwork::HandleRewardedAdClosed(const AdEventArgs&) {
    // Closed before the reward: neither callback runs; the caller keeps its offer open.
    RemoveRewardedEvents();
    successAction = nullptr;
    failAction = nullptr;
    CreateAndLoadRewardedAd();
    engine::Log::Info("RewardedAdClosed event received");
}

void MobAdsNetwork::OnSuccess(const AdEventArgs&) { RunOutcome(true); }

// --- Registration ---------------------------------------------------------------------------

void RegisterMobAdsNetwork() {
    engine::TypeRegistry::Global()
        .Add<MobAdsNetwork>("MobAdsNetwork")
        .Field("BannerID", &MobAdsNetwork::BannerID)
        .Field("RewardedVideoId", &MobAdsNetwork::RewardedVideoId)
        .Field("PackageName", &MobAdsNetwork::PackageName)
        .Field("InterstitialIds", &MobAdsNetwork::InterstitialIds)
        .Field("bannerUsed", &MobAdsNetwork::bannerUsed)
        .Field("intersitialUsed", &MobAdsNetwork::intersitialUsed)
        .Field("rewardedAdUsed", &MobAdsNetwork::rewardedAdUsed)
        .ReadOnly("initialized", &MobAdsNetwork::Initialized)
        .ReadOnly("interstitialCounter", &MobAdsNetwork::InterstitialCounter)
        .Operation("InitializeAds", &MobAdsNetwork::InitializeAds)
        .Operation("loadBanner", &MobAdsNetwork::loadBanner)
        .Operation("showBanner", &MobAdsNetwork::showBanner)
        .Operation("HideBanner", &MobAdsNetwork::HideBanner)
        // Operations are found by name, so the rotation step (no argument) is the one by this name.
        .Operation("LoadInterstitial", static_cast<void (MobAdsNetwork::*)()>(&MobAdsNetwork::LoadInterstitial))
        .Operation("ShowInterstitial", &MobAdsNetwork::ShowInterstitial)
        .Operation("CreateAndLoadRewardedAd", &MobAdsNetwork::CreateAndLoadRewardedAd)
        .Operation("RemoveRewardedEvents", &MobAdsNetwork::RemoveRewardedEvents)
        .Operation("RateUs", &MobAdsNetwork::RateUs);
}

}  // namespace game
