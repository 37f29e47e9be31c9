// The advance component: on a UI button it wires itself to the click; on a station manager's
// object it waits to be triggered. Triggering plays the click, waits 0.8 s of game time, fades
// the scene out, waits the fader's speed in real time, and opens the loading screen for its
// target scene.
#pragma once

#include "platform/world.h"
#include "services/live.h"

namespace game {

class GoToNextSceneScript : public engine::Component, public SceneAdvance {
public:
    int sceneNumber = 0;
    bool showAdNext = false;
    bool Sound = true;

    void Awake() override;
    void Start() override;
    void GoToNextScene() override;
    void SettingOff();

private:
    engine::Sequence NextScene();
};

// Registers "GoToNextSceneScript" with the reflection registry: its scene fields and bindable operations.
void RegisterGoToNextSceneScript();

}  // namespace game
