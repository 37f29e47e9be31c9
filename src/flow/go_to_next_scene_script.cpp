// The advance component. Each trigger runs its own NextScene sequence: 0.8 s of game time, the
// fade-out, the fader's speed in seconds of real time (so the wait runs on while the game is
// paused), then the loading screen with this component's target. Depends on the sound manager,
// the fader and the loading screen; a scene without a sound manager or a fader still advances
// (silently, and with the default 0.8 s real-time wait).
#include "flow/go_to_next_scene_script.h"

#include "platform/reflection.h"

#include "flow/loading_scene.h"
#include "flow/screen_fader.h"
#include "platform/ui.h"
#include "services/sounds.h"

namespace game {

namespace {
constexpr float kGameWait = 0.8f;         // seconds of game time before the fade-out starts
constexpr float kDefaultFadeWait = 0.8f;  // the fader's default speed, used when there is no fader

}  // namespace

void GoToNextSceneScript::Awake() { GetWorld().MainCamera().SetAspect(engine::Camera::kGameAspect); }

void GoToNextSceneScript::Start() {
    auto button = GetComponent<engine::Button>();
    if (!button) return;  // a station manager's object: triggered by code only
    auto self = Self<GoToNextSceneScript>();
    button->AddListener([self] {
        if (self) self->GoToNextScene();
    });
    button->AddListener([self] {
        if (self) self->SettingOff();
    });
}

void GoToNextSceneScript::GoToNextScene() {
    StartSequence(NextScene());
    if (Sound && Sounds::Instance) Sounds::Instance->PlaySoundEffects(0, false);
}

void GoToNextSceneScript::SettingOff() {
    Sounds::ShowSettingsButton(false);
}

engine::Sequence GoToNextSceneScript::NextScene() {
    co_await engine::WaitGame(kGameWait);
    float fadeWait = kDefaultFadeWait;
    if (auto fader = ScreenFader::instance) {
        fader->FadingDirection = 1;
        fadeWait = fader->FadingSpeed;
    }
    co_await engine::WaitReal(fadeWait);
    LoadingScene::LoadScene(GetWorld(), sceneNumber, showAdNext);
}

void RegisterGoToNextSceneScript() {
    engine::TypeRegistry::Global()
        .Add<GoToNextSceneScript>("GoToNextSceneScript")
        .Field("sceneNumber", &GoToNextSceneScript::sceneNumber)
        .Field("showAdNext", &GoToNextSceneScript::showAdNext)
        .Field("Sound", &GoToNextSceneScript::Sound)
        .Operation("GoToNextScene", &GoToNextSceneScript::GoToNextScene)
        .Operation("SettingOff", &GoToNextSceneScript::SettingOff);
}

}  // namespace game
