// AdsCallingScript: the ad diagnostic page. See ads_calling_script.h.
#include "ads/ads_calling_script.h"

#include "platform/reflection.h"

#include <string>

#include "ads/mob_ads_network.h"

namespace game {

namespace {

// Passes the page's button presses to the shared ad wrapper and shows how rewarded requests end.
// Each operation checks that the wrapper exists first, since a scene can run without one. A
// rewarded request hands over two callbacks, which raise a count and write it to its text through
// Write; a text that is not set is skipped while the count still rises.
void Write(const engine::Ref<engine::Text>& text, int value) {
    if (engine::Text* t = text.Get()) t->text = std::to_string(value);
}

}  // namespace

void AdsCallingScript::InitializeAds() {
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
    // Only the texts go back to 0; the counts behind them carry on, so the next outcome shows the
    // whole count again.
    if (successCount) successCount->text = "0";
    if (failCOunt) failCOunt->text = "0";
}

void AdsCallingScript::ShowIntersitial() {
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->ShowInterstitial();
}

void AdsCallingScript::ShowBanner() {
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->showBanner();
}

void AdsCallingScript::HideBanner() {
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->HideBanner();
}

void AdsCallingScript::ShowRewardedAd() {
    if (!MobAdsNetwork::instance) {
        // No wrapper means no callback would ever come, so the failure is counted here.
        RewardFailed();
        return;
    }
    // The callbacks can run long after this call, so they hold a handle and not the raw pointer;
    // if the page has gone by then, they do nothing.
    const auto self = Self<AdsCallingScript>();
    // With no loaded ad the wrapper calls the failure callback before this returns. An ad closed
    // before its reward runs neither callback, so presses can outnumber the two counts together.
    MobAdsNetwork::instance->ShowRewardedAd(
        [self] {
            if (AdsCallingScript* page = self.Get()) page->RewardSuccessfull();
        },
        [self] {
            if (AdsCallingScript* page = self.Get()) page->RewardFailed();
        });
}

void AdsCallingScript::RewardSuccessfull() {
    ++success;
    Write(successCount, success);
}

void AdsCallingScript::RewardFailed() {
    ++fails;
    Write(failCOunt, fails);
}

// Scene files and buttons find these members by the quoted names, so the unusual spellings must
// stay as they are or existing scenes lose their bindings.
void RegisterAdsCallingScript() {
    engine::TypeRegistry::Global()
        .Add<AdsCallingScript>("AdsCallingScript")
        .Field("success", &AdsCallingScript::success)
        .Field("fails", &AdsCallingScript::fails)
        .Field("successCount", &AdsCallingScript::successCount)
        .Field("failCOunt", &AdsCallingScript::failCOunt)
        .Operation("InitializeAds", &AdsCallingScript::InitializeAds)
        .Operation("ShowIntersitial", &AdsCallingScript::ShowIntersitial)
        .Operation("ShowBanner", &AdsCallingScript::ShowBanner)
        .Operation("HideBanner", &AdsCallingScript::HideBanner)
        .Operation("ShowRewardedAd", &AdsCallingScript::ShowRewardedAd)
        .Operation("RewardSuccessfull", &AdsCallingScript::RewardSuccessfull)
        .Operation("RewardFailed", &AdsCallingScript::RewardFailed);
}

}  // namespace game
