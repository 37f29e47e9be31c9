// The frame that every station manager shares and the steps stations are written from; see
// station.h. Depends on the sound manager, and on the advance component on the manager's own
// object through the SceneAdvance there (services/live.h); a scene without a sound manager completes silently.
#include "services/station.h"

#include "platform/reflection.h"
#include "platform/ui.h"
#include "services/live.h"
#include "services/sounds.h"

namespace game {

namespace {
constexpr int kClickEffect = 0;
constexpr int kSuccessEffect = 2;
constexpr float kHintAbove = 1.5f;  // the hint's height above the item it points at
}  // namespace

void StationManager::Awake() {
    if (style_.setsAspect) GetWorld().MainCamera().SetAspect(engine::Camera::kGameAspect);
    MakeLive<StationManager>(*this);  // the world's live station: LiveStation<T>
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
        PlayPraiseCheer();
        co_await engine::WaitGame(style_.firstWait);
    }
    // Without the cheer (the heel sole) the success sound plays with the particles.
    if (Sounds::Instance) Sounds::Instance->PlaySoundEffects(kSuccessEffect, false);
    co_await engine::WaitGame(style_.secondWait);
    GoToNextSceneOn(Object());
}

void StationManager::ShowIndicatorAbove(const engine::ObjectHandle& item, float x) {
    engine::SceneObject* indicator = Indicator.Get();
    const engine::SceneObject* target = item.Get();
    if (!indicator || !target) return;
    indicator->SetPosition({x, target->Position().y + kHintAbove, 0});
    indicator->SetActive(true);
}

void RegisterStationManager() {
    engine::TypeRegistry::Global()
        .Add<StationManager>("StationManager")
        .Field("Level", &StationManager::Level)
        .Field("Indicator", &StationManager::Indicator)
        .Field("Nextbtn", &StationManager::Nextbtn)
        .Operation("Nextlevel", &StationManager::Nextlevel);
}

// --- Steps -------------------------------------------------------------------------------------

const engine::ObjectHandle& At(const std::vector<engine::ObjectHandle>& list, size_t index) {
    static const engine::ObjectHandle kNone;
    return index < list.size() ? list[index] : kNone;
}

void SetActive(const engine::ObjectHandle& object, bool active) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

void SetAllActive(const std::vector<engine::ObjectHandle>& objects, bool active) {
    for (const engine::ObjectHandle& o : objects) SetActive(o, active);
}

engine::TweenHandle SlideX(const engine::ObjectHandle& target, float to, float seconds) {
    return engine::Tweens::MoveX(target, to, seconds).SetEase(engine::Ease::Linear);
}

engine::TweenHandle SlideY(const engine::ObjectHandle& target, float to, float seconds) {
    return engine::Tweens::MoveY(target, to, seconds).SetEase(engine::Ease::Linear);
}

namespace {
// A UI element is placed by its RectTransform, whether or not its canvas is shown now.
bool IsUiElement(const engine::ObjectHandle& target) {
    const engine::SceneObject* o = target.Get();
    return o && o->GetComponent<engine::RectTransform>();
}
}  // namespace

engine::TweenHandle SlideLocalX(const engine::ObjectHandle& target, float to, float seconds) {
    const engine::TweenHandle tween = IsUiElement(target) ? engine::AnchoredMoveX(target, to, seconds) : engine::Tweens::LocalMoveX(target, to, seconds);
    return tween.SetEase(engine::Ease::Linear);
}

engine::TweenHandle SlideLocalY(const engine::ObjectHandle& target, float to, float seconds) {
    const engine::TweenHandle tween = IsUiElement(target) ? engine::AnchoredMoveY(target, to, seconds) : engine::Tweens::LocalMoveY(target, to, seconds);
    return tween.SetEase(engine::Ease::Linear);
}

engine::Ref<engine::Collider2D> ColliderOf(const engine::ObjectHandle& object) {
    const engine::SceneObject* o = object.Get();
    return o ? o->GetComponent<engine::Collider2D>() : engine::Ref<engine::Collider2D>();
}

engine::ObjectHandle ChildOf(const engine::ObjectHandle& object, int index) {
    const engine::SceneObject* o = object.Get();
    return o && index >= 0 && index < o->ChildCount() ? o->GetChild(index) : engine::ObjectHandle();
}

engine::Ref<engine::Animator> AnimatorOn(const engine::ObjectHandle& object) {
    const engine::SceneObject* o = object.Get();
    return o ? o->GetComponent<engine::Animator>() : engine::Ref<engine::Animator>();
}

void PlayFrozen(const engine::Ref<engine::Animator>& player, std::string_view state) {
    if (!player) return;
    player->Play(state);
    player->SetEnabled(false);
}

bool CollidersOverlap(const engine::ObjectHandle& a, const engine::ObjectHandle& b) {
    const auto one = ColliderOf(a);
    const auto other = ColliderOf(b);
    return one && other && engine::Overlaps(one->Bounds(), other->Bounds());
}

engine::RaycastHit2D PointerHit(engine::World& world) {
    const engine::Vec3 at = world.MainCamera().ScreenToWorld(world.GetInput().PointerPosition());
    const engine::Vec3 forward = world.MainCamera().Forward();
    return engine::Physics2D::RayCast(world, {at.x, at.y}, {forward.x, forward.y}, 10.0f);
}

void PlayGreetingCheer() {
    if (Sounds* sounds = Sounds::Instance.Get()) sounds->PlayGreetingCheer();
}

void PlayPraiseCheer() {
    if (Sounds* sounds = Sounds::Instance.Get()) sounds->PlayPraiseCheer();
}

void PlayEffect(int index) {
    if (Sounds* sounds = Sounds::Instance.Get()) sounds->PlaySoundEffects(index, false);
}

void StopEffect(int index) {
    if (Sounds* sounds = Sounds::Instance.Get()) sounds->StopSoundEffects(index);
}

void PlayLoopUnlessPlaying(engine::World& world, int index) {
    if (world.TimeScale() == 0) return;
    Sounds* sounds = Sounds::Instance.Get();
    if (sounds && !sounds->IsPlayingSound(index)) sounds->PlaySoundEffects(index, true);
}

}  // namespace game
