/*
 * Shows a notice when a scene fails to load and takes the player back to the first scene of the
 * world's list. Start() claims the shared instance and registers the world's failure callback,
 * which leads to SceneFailed(); OnDestroy() gives both up. A timed sequence hides the notice
 * again.
 */
#include "flow/scene_failure_notice.h"

#include "platform/log.h"
#include "platform/reflection.h"

namespace game {

void SceneFailureNotice::Start() {
    // The first one serves the run; a copy in a later scene stays silent.
    if (instance && instance.Handle() != Handle()) return;
    instance = Self<SceneFailureNotice>();
    if (Notice) Notice->SetActive(false);
    GetWorld().OnSceneLoadFailed([self = instance](const std::string& scene, const std::string& error) {
        if (SceneFailureNotice* notice = self.Get()) notice->SceneFailed(scene, error);
    });
}

void SceneFailureNotice::OnDestroy() {
    // A silent copy must not remove the callback of the one in use.
    if (instance.Handle() != Handle()) return;
    GetWorld().OnSceneLoadFailed(nullptr);
    instance = {};
}

void SceneFailureNotice::SceneFailed(const std::string& scene, const std::string& /*error*/) {
    engine::World& world = GetWorld();
    if (Message) Message->text = kMessage;
    if (Notice) Notice->SetActive(true);
    // Each notice has its own number: if a second failure comes while the first shows, the first
    // timer holds 1 against shown_ 2 and leaves the notice up.
    StartSequence(HideLater(++shown_));
    // A paused game (the settings panel was open) must not come back paused behind the menu.
    world.SetTimeScale(1);
    const std::string& first = world.SceneList().empty() ? scene : world.SceneList().front();
    // Reloading the scene that just failed could fail again without end. An empty scene list lands
    // here too.
    if (first == scene) {
        engine::Log::Error("SCENE: '" + scene + "' is the first scene; staying where the game is");
        return;
    }
    engine::Log::Info("SCENE: back to '" + first + "' after '" + scene + "' failed to load");
    world.LoadScene(first);
}

engine::Sequence SceneFailureNotice::HideLater(unsigned shown) {
    co_await engine::WaitReal(ShowSeconds);
    if (shown == shown_ && Notice) Notice->SetActive(false);
}

void RegisterSceneFailureNotice() {
    engine::TypeRegistry::Global()
        .Add<SceneFailureNotice>("SceneFailureNotice")
        .Field("Notice", &SceneFailureNotice::Notice)
        .Field("Message", &SceneFailureNotice::Message)
        .Field("ShowSeconds", &SceneFailureNotice::ShowSeconds);
}

}  // namespace game
