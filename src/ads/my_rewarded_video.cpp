// MyRewardedVideo: offer and failure popups, the rewarded ad's outcome and the stored unlock.
// See my_rewarded_video.h.
#include "ads/my_rewarded_video.h"

#include "platform/reflection.h"

#include "ads/mob_ads_network.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "services/sounds.h"

namespace game {

namespace {

void SetActive(const engine::ObjectHandle& object, bool active) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

void MyRewardedVideo::Awake() {
    engine::World& world = GetWorld();
    world.MainCamera().SetAspect(1.7708334f);
    engine::SettingsStore& settings = world.Settings();
    if (!settings.HasKey(kUnlockKey)) {
        settings.SetInt(kUnlockKey, 0);
        settings.Save();
    }
    // val is still 0 here: the setting restores the first entry only.
    if (settings.GetInt(kUnlockKey) == 1) Unlock(val);
}

void MyRewardedVideo::Start() { val = 0; }

void MyRewardedVideo::Click() {
    if (Sounds::Instance) Sounds::Instance->PlaySoundEffects(0, false);
}

void MyRewardedVideo::Unlock(int k) {
    if (k < 0 || static_cast<size_t>(k) >= rewardedvideobutns.size()) return;
    engine::SceneObject* lock = rewardedvideobutns[static_cast<size_t>(k)].Get();
    if (!lock) return;
    lock->SetActive(false);
    if (engine::SceneObject* choice = lock->Parent().Get()) {
        if (auto button = choice->GetComponent<engine::Button>()) button->interactable = true;
    }
}

void MyRewardedVideo::GetButtonIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= rewardedvideobutns.size()) {
        // A binding whose argument names no lock: nothing would be unlocked by the reward.
        engine::Log::Warning("REWARD: lock index " + std::to_string(index) + " is outside rewardedvideobutns (" +
                             std::to_string(rewardedvideobutns.size()) + " entries)");
    }
    val = index;
    SetActive(RewardedAdPopUp, true);
    Sounds::ShowSettingsButton(false);
    Click();
}

void MyRewardedVideo::Cancel() {
    SetActive(RewardedAdPopUp, false);
    Click();
    Sounds::ShowSettingsButton(true);
}

void MyRewardedVideo::ShowRewardedAd() {
    Click();
    if (!GetWorld().App().NetworkReachable()) {
        SetActive(PopUp, true);
        SetActive(RewardedAdPopUp, false);
        Sounds::ShowSettingsButton(false);
        return;
    }
    // No wrapper in this run (a scene opened on its own): the same as no ad ready.
    if (!MobAdsNetwork::instance) {
        RewardFailed();
        return;
    }
    // Bound through handles: an outcome that arrives after this scene has gone does nothing.
    const auto self = Self<MyRewardedVideo>();
    MobAdsNetwork::instance->ShowRewardedAd(
        [self] {
            if (MyRewardedVideo* m = self.Get()) m->RewardSuccessfull();
        },
        [self] {
            if (MyRewardedVideo* m = self.Get()) m->RewardFailed();
        });
}

void MyRewardedVideo::RewardFailed() {
    SetActive(PopUp, true);
    SetActive(RewardedAdPopUp, false);
    Sounds::ShowSettingsButton(false);
}

void MyRewardedVideo::RewardSuccessfull() {
    Unlock(val);
    SetActive(PopUp, false);
    SetActive(RewardedAdPopUp, false);
    Sounds::ShowSettingsButton(true);
    // The setting restores entry 0 at the next start; storing it for another entry would unlock
    // the sneaker line, which was never paid for.
    if (val == 0) {
        engine::SettingsStore& settings = GetWorld().Settings();
        settings.SetInt(kUnlockKey, 1);
        settings.Save();
    }
}

void MyRewardedVideo::OKBtn() {
    SetActive(PopUp, false);
    Sounds::ShowSettingsButton(true);
    Click();
}

void RegisterMyRewardedVideo() {
    engine::TypeRegistry::Global()
        .Add<MyRewardedVideo>("MyRewardedVideo")
        .Field("rewardedvideobutns", &MyRewardedVideo::rewardedvideobutns)
        .Field("PopUp", &MyRewardedVideo::PopUp)
        .Field("RewardedAdPopUp", &MyRewardedVideo::RewardedAdPopUp)
        .Operation("GetButtonIndex", &MyRewardedVideo::GetButtonIndex)
        .Operation("ShowRewardedAd", &MyRewardedVideo::ShowRewardedAd)
        .Operation("Cancel", &MyRewardedVideo::Cancel)
        .Operation("OKBtn", &MyRewardedVideo::OKBtn)
        .Operation("RewardSuccessfull", &MyRewardedVideo::RewardSuccessfull)
        .Operation("RewardFailed", &MyRewardedVideo::RewardFailed);
}

}  // namespace game
