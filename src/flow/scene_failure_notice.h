// The notice for a scene that fails to load during play (a damaged or missing scene file reached
// from the loading screen, say). Without it the player would wait on a full bar for ever: the
// world keeps the running scene when a load fails. This component, on an object that lives for
// the whole run, answers the world's OnSceneLoadFailed: it shows `Notice` with `Message` telling
// the player, for `ShowSeconds` of real time, and goes back to the build's first scene (the main
// menu). The world's log line ("SCENE: cannot load scene 'Name': file:line: ...") names the file.
// A scene whose files could not be downloaded (World::SetSceneGate) gets `kDownloadMessage`.
// A failure of the first scene itself (a run started in a later scene with --scene, or a menu
// broken under --watch) must not end on the loading screen, dark and deaf: the game goes back to
// the last other scene that ran, with `kMenuMessage`; when there is none, the notice stays with
// `kRetryMessage` and takes a press (`TryAgain`) to load the first scene again. Either way there is
// a working screen, and nothing loops: each retry waits for a press.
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
    void Update() override;
    void OnDestroy() override;
    // The notice's press while it offers another try: loads the first scene again.
    void TryAgain();

    // What the world calls when `scene` did not load.
    void SceneFailed(const std::string& scene, const std::string& error);

    static constexpr const char* kMessage = "Sorry, this part of the game could not be opened.\nBack to the main menu.";
    static constexpr const char* kDownloadMessage = "Sorry, this part of the game could not be downloaded.\nCheck the connection and try again.";
    static constexpr const char* kMenuMessage = "Sorry, the main menu could not be opened.\nBack to where you were.";
    static constexpr const char* kRetryMessage = "Sorry, the main menu could not be opened.\nTap here to try again.";
    // The scene the world runs between two others; never a place to go back to.
    static constexpr const char* kLoadingScene = "LoadingScene";

private:
    engine::Sequence HideLater(unsigned shown);
    void Show(const char* message, bool takesPresses);
    unsigned shown_ = 0;  // notices shown so far: a later one restarts the wait
    std::string lastWorking_;  // the last scene that ran, other than the loading screen
    bool offeringRetry_ = false;
};

// Registers "SceneFailureNotice" with the reflection registry.
void RegisterSceneFailureNotice();

}  // namespace game
