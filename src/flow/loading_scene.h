// The loading screen and the scene catalogue. The static part (the catalogue and the recorded
// target) is reached from every scene; the component lives in the scene "LoadingScene", fills
// its bar at 0.2 per second of game time, then opens the recorded target.
#pragma once

#include <optional>
#include <string>

#include "platform/ui.h"
#include "platform/world.h"

namespace game {

class LoadingScene : public engine::Component {
public:
    // The scene catalogue: scene number to scene name; nullopt for a number without an entry.
    static std::optional<std::string> SceneName(int sceneNumber);
    // Records the target and opens "LoadingScene" (asynchronously).
    static void LoadScene(engine::World& world, int sceneNumber, bool ad);
    static int RecordedSceneNumber() { return SceneNumber; }
    static inline bool showVideoAd = false;
    // The same for a scene binding or a script: opens `sceneNumber`'s scene, without an ad.
    void LoadScene(int sceneNumber);

    engine::ObjectHandle Loading;
    engine::ObjectHandle LoadingAD;
    engine::ObjectHandle Ball;
    engine::Ref<engine::Image> LoadingBar;
    engine::Ref<engine::Text> percentageText;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    friend void RegisterLoadingScene();
    void goToNextScene();
    bool TargetWaiting() const;
    void rotateball();

    static inline int SceneNumber = 0;
    float LoadingTime = 0.2f;
    bool barFilled = false;
    bool fullBar_ = false;  // filled, its target not opened yet
    bool banner = false;
};

// Registers "LoadingScene" with the reflection registry: its scene fields and bindable operations.
void RegisterLoadingScene();

}  // namespace game
