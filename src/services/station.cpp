// The frame that every station manager shares: the camera aspect on creation, the next
// button's Nextlevel and the completion sequence. Stations differ only in their StationStyle and
// in CompletionFirstSteps. Depends on the sound manager and on the advance component on the
// manager's own object; a scene without a sound manager completes silently.
#include "services/station.h"

#include "flow/go_to_next_scene_script.h"
#include "services/sounds.h"

namespace game {

namespace {
constexpr int kClickEffect = 0;
constexpr int kSuccessEffect = 2;
}  // namespace

void StationManager::Awake() {
    if (style_.setsAspect) GetWorld().MainCamera().SetAspect(engine::Camera::kGameAspect);
}

void StationManager::Nextlevel() {
    if (Sounds::Instance) Sounds::Instance->PlaySoundEffects(kClickEffect, false);
    // From here on the game cannot be paused in this scene.
    Sounds::ShowSettingsButton(false);
    // Nothing stops a second press: each one runs a sequence of its own.
    StartSequence(LevelComplete());
}

engine::Sequence StationManager::LevelComplete() {
    CompletionFirstSteps();
    if (Level) Level->Play();
    if (style_.praiseCheer) {
        if (Sounds::Instance) Sounds::Instance->PlayPraiseCheer();
        co_await engine::WaitGame(style_.firstWait);
    }
    // Without the cheer (the heel sole) the success sound plays with the particles.
    if (Sounds::Instance) Sounds::Instance->PlaySoundEffects(kSuccessEffect, false);
    co_await engine::WaitGame(style_.secondWait);
    if (auto advance = GetComponent<GoToNextSceneScript>()) advance->GoToNextScene();
}

}  // namespace game
