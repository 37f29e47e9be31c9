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

void SceneFailureNotice::Update() {
    const std::string& current = GetWorld().CurrentSceneName();
    if (!current.empty() && current != kLoadingScene && GetWorld().HasScene(current)) lastWorking_ = current;
}

void SceneFailureNotice::Show(const char* message, bool takesPresses) {
    if (Message) Message->text = message;
    if (Notice) {
        Notice->SetActive(true);
        if (engine::Ref<engine::Image> backing = Notice->GetComponent<engine::Image>()) backing->raycastTarget = takesPresses;
    }
    offeringRetry_ = takesPresses;
    ++shown_;
    if (!takesPresses) StartSequence(HideLater(shown_));  // an offer to try again stays until taken
}

void SceneFailureNotice::SceneFailed(const std::string& scene, const std::string& /*error*/) {
    engine::World& world = GetWorld();
    // A paused game (the settings panel was open) must not come back paused behind the menu.
    world.SetTimeScale(1);
    const std::string& first = world.SceneList().empty() ? scene : world.SceneList().front();
    if (first != scene) {
        // Files that could not be downloaded (the browser's later part): the player can mend
        // that, and the next try fetches them again.
        std::string why;
        Show(world.SceneFilesOf(scene, why) == engine::World::SceneFiles::Failed ? kDownloadMessage : kMessage, false);
        engine::Log::Info("SCENE: back to '" + first + "' after '" + scene + "' failed to load");
        world.LoadScene(first);
        return;
    }
    if (!lastWorking_.empty() && lastWorking_ != scene) {
        Show(kMenuMessage, false);
        engine::Log::Error("SCENE: '" + scene + "' is the first scene; back to '" + lastWorking_ + "'");
        world.LoadScene(lastWorking_);
        return;
    }
    Show(kRetryMessage, true);
    engine::Log::Error("SCENE: '" + scene + "' is the first scene and no other scene ran; the notice offers to try again");
}

void SceneFailureNotice::TryAgain() {
    if (!offeringRetry_) return;
    offeringRetry_ = false;
    if (Notice) Notice->SetActive(false);
    engine::World& world = GetWorld();
    if (!world.SceneList().empty()) world.LoadScene(world.SceneList().front());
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
        .Field("ShowSeconds", &SceneFailureNotice::ShowSeconds)
        .Operation("TryAgain", &SceneFailureNotice::TryAgain);
}

}  // namespace game
