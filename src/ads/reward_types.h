// Registration of the rewarded unlock (MyRewardedVideo) and the ad diagnostic page
// (AdsCallingScript) with the reflection registry, for scene files and button bindings.
#pragma once

namespace game {

// Registers "MyRewardedVideo" and "AdsCallingScript" with their fields and operations.
void RegisterRewardTypes();

}  // namespace game
