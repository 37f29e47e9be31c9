// AdsCallingScript: the ad diagnostic page. Its buttons drive the ad network wrapper directly and
// it counts the rewarded outcomes in two texts.
//
// Depends on: MobAdsNetwork (through its single shared instance), ui (Text). With no wrapper in
// the run the page's ad buttons do nothing, and its rewarded button counts a failure.
#pragma once

#include "platform/ui.h"
#include "platform/world.h"

namespace game {

class AdsCallingScript : public engine::Component {
public:
    int success = 0;  // success callbacks received
    int fails = 0;    // failure callbacks received
    engine::Ref<engine::Text> successCount;
    engine::Ref<engine::Text> failCOunt;

    // --- Bound to the page's buttons ---
    // Starts the wrapper and sets both counters and both texts back to 0.
    void InitializeAds();
    void ShowIntersitial();
    void ShowBanner();
    void HideBanner();
    void ShowRewardedAd();

    // --- Callbacks of the rewarded ad ---
    void RewardSuccessfull();
    void RewardFailed();
};

// Registers "AdsCallingScript" with the reflection registry: its scene fields and bindable operations.
void RegisterAdsCallingScript();

}  // namespace game
