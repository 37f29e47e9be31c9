// What the shared services ask of the game classes above them (the flow and the ads), without
// knowing them: each hook is set by the class that answers it, when that class's file is part of
// the program (a static initialiser beside the class). A component of that class can only exist
// when its file is linked in, so a hook is unset only where nothing could answer it; an unset hook
// answers "no" and does nothing.
#pragma once

namespace engine {
class SceneObject;
}

namespace game {

struct ServiceHooks {
    // Starts the scene advance of the advance component on `object`; false when it has none.
    // Set by GoToNextSceneScript.
    static inline bool (*GoToNextSceneOn)(engine::SceneObject& object) = nullptr;
    // True while the main menu's exit question is on screen. Set by ExitPopUp.
    static inline bool (*ExitQuestionShowing)() = nullptr;
    // Asks the ad wrapper to start the ad network; false when there is no wrapper yet. Set by
    // MobAdsNetwork.
    static inline bool (*StartAds)() = nullptr;
};

}  // namespace game
