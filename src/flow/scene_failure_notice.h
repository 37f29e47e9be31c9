// The notice for a scene that fails to load during play (a damaged or missing scene file reached
// from the loading screen, say). Without it the player would wait on a full bar for ever: the
// world keeps the running scene when a load fails. This component, on an object that lives for
// the whole run, answers the world's OnSceneLoadFailed: it shows `Notice` with `Message` telling
// the player, for `ShowSeconds` of real time, and goes back to the build's first scene (the main
// menu). The world's log line ("SCENE: cannot load scene 'Name': file:line: ...") names the file.
// A failure of the first scene itself shows the notice and stays, so nothing loops.
#pragma once

#include <string>

#include "platform/sequence.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace game {

class SceneFailureNotice : public engine::Component {
public:
    static inline engine::Ref<SceneFailureNotice> instance;

    engine::ObjectHandle Notice;           // hidden until a load fails
    engine::Ref<engine::Text> Message;     // its text
    float ShowSeconds = 4;                 // real time

    void Start() override;
    void OnDestroy() override;

    // What the world calls when `scene` did not load.
    void SceneFailed(const std::string& scene, const std::string& error);

    static constexpr const char* kMessage = "Sorry, this part of the game could not be opened.\nBack to the main menu.";

private:
    engine::Sequence HideLater(unsigned shown);
    unsigned shown_ = 0;  // notices shown so far: a later one restarts the wait
};

// Registers "SceneFailureNotice" with the reflection registry.
void RegisterSceneFailureNotice();

}  // namespace game
