// Registration of MyRewardedVideo and AdsCallingScript. See reward_types.h.
#include "ads/reward_types.h"

#include "ads/ads_calling_script.h"
#include "ads/my_rewarded_video.h"
#include "platform/reflection.h"

namespace game {

// Gives the reflection registry the names through which scene files and button bindings reach the
// rewarded unlock and the ad diagnostic page. Each chain adds one type, then ties each quoted name
// to a member pointer, so a member can be renamed in C++ while its quoted name has to stay as the
// scenes spell it.
void RegisterRewardTypes() {
    auto& r = engine::TypeRegistry::Global();
    // Val is left out because it is run state set by GetButtonIndex, not scene data.
    // RegisterMyRewardedVideo carries the same list, so change both together.
    r.Add<MyRewardedVideo>("MyRewardedVideo")
        .Field("rewardedvideobutns", &MyRewardedVideo::rewardedvideobutns)
        .Field("PopUp", &MyRewardedVideo::PopUp)
        .Field("RewardedAdPopUp", &MyRewardedVideo::RewardedAdPopUp)
        .Operation("GetButtonIndex", &MyRewardedVideo::GetButtonIndex)
        .Operation("ShowRewardedAd", &MyRewardedVideo::ShowRewardedAd)
        .Operation("Cancel", &MyRewardedVideo::Cancel)
        .Operation("OKBtn", &MyRewardedVideo::OKBtn)
        .Operation("RewardSuccessfull", &MyRewardedVideo::RewardSuccessfull)
        .Operation("RewardFailed", &MyRewardedVideo::RewardFailed);
    // The spellings "failCOunt" and "ShowIntersitial" are part of the binding names.
    r.Add<AdsCallingScript>("AdsCallingScript")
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
