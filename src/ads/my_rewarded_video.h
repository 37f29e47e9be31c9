// MyRewardedVideo: the rewarded unlock of the locked choice buttons of a scene.
//
// Each lock object sits on the choice button it locks (its parent carries the UI Button, not
// interactable while locked). Pressing a lock opens the offer popup; watching the rewarded video
// to its reward hides that lock, makes its button interactable and, for the first entry (the
// sneaker line), stores "UnlockSneakers" = 1 in the settings store and saves it, so the unlock
// survives a restart. No ad (or no network) opens the failure popup. While a popup is open the
// sound manager's settings button is hidden. Every press plays the click; the ad's callbacks
// play nothing.
//
// Depends on: MobAdsNetwork (the rewarded ad), Sounds (click, settings button), the world's
// settings store and reachability. Every handler runs on the main thread, the callbacks too.
#pragma once

#include <vector>

#include "platform/world.h"

namespace game {

class MyRewardedVideo : public engine::Component {
public:
    // --- Scene data ---
    std::vector<engine::ObjectHandle> rewardedvideobutns;  // the lock objects; entry 0 is the one the setting restores
    engine::ObjectHandle PopUp;                            // the failure popup (OK button)
    engine::ObjectHandle RewardedAdPopUp;                  // the offer popup (watch and cancel buttons)

    static constexpr const char* kUnlockKey = "UnlockSneakers";

    // Camera aspect; "UnlockSneakers" created as 0 when missing; entry 0 unlocked when it is 1.
    void Awake() override;
    void Start() override;

    // --- Bound to buttons ---
    // A lock was pressed: remembers which one and opens the offer.
    void GetButtonIndex(int index);
    // The offer's watch button: asks for the rewarded ad (or opens the failure popup offline).
    void ShowRewardedAd();
    void Cancel();
    void OKBtn();

    // --- The rewarded ad's outcome (callbacks of MobAdsNetwork::ShowRewardedAd) ---
    void RewardSuccessfull();
    void RewardFailed();

    int Val() const { return val; }

private:
    // Hides lock k and makes the button under it interactable; an index outside the list does nothing.
    void Unlock(int k);
    void Click();

    int val = 0;
};

// Registers "MyRewardedVideo" with the reflection registry: its scene fields and bindable operations.
void RegisterMyRewardedVideo();

}  // namespace game
