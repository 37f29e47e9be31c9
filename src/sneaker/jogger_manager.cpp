// The sneaker sole station's steps; see jogger_manager.h. Every tween here is linear and each
// chain's tweens start one after another from the completion of the one before.
#include "sneaker/jogger_manager.h"

#include "platform/render.h"
#include "platform/tween.h"
#include "services/sounds.h"
#include "sneaker/trace_and_cut.h"

namespace game {

namespace {

constexpr float kWorkX = 2.5f;        // where the items and the hint stand while worked on
constexpr float kHintAbove = 1.5f;    // the hint's height above the item
constexpr float kOffScreenX = 12.0f;  // where the items leave to
constexpr float kSheetAwayX = 17.0f;  // where the outer sheet leaves to
constexpr float kLowY = -2.7f;        // the cut piece drops to here; the next button rises to here

void SetActive(const engine::ObjectHandle& object, bool active) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

const engine::ObjectHandle& At(const std::vector<engine::ObjectHandle>& list, size_t index) {
    static const engine::ObjectHandle kNone;
    return index < list.size() ? list[index] : kNone;
}

void PraiseCheer() {
    if (Sounds* sounds = Sounds::Instance.Get()) sounds->PlayPraiseCheer();
}

void StopEffect(int index) {
    if (Sounds* sounds = Sounds::Instance.Get()) sounds->StopSoundEffects(index);
}

engine::TweenHandle LinearX(const engine::ObjectHandle& target, float to, float seconds) {
    return engine::Tweens::MoveX(target, to, seconds).SetEase(engine::Ease::Linear);
}

engine::TweenHandle LinearY(const engine::ObjectHandle& target, float to, float seconds) {
    return engine::Tweens::MoveY(target, to, seconds).SetEase(engine::Ease::Linear);
}

}  // namespace

void JoggerManager::Awake() {
    StationManager::Awake();
    RegisterInstance(Instance);
}

// The intro: a greeting, then the item to trace slides in and the first outline waits.
void JoggerManager::Start() {
    if (Sounds* sounds = Sounds::Instance.Get()) sounds->PlayGreetingCheer();
    auto self = Self<JoggerManager>();
    LinearX(At(Items, 0), kWorkX, 2.0f).OnComplete([self] {
        if (!self) return;
        self->Masks = self->PencilMasks1;
        self->PlayFrozen("TracingAnimation1");
        self->ShowIndicatorAbove(At(self->Items, 0));
    });
}

void JoggerManager::Update() {
    TraceAndCutTick(GetWorld(), TraceAndCutFrame{Masks, PencilTip, Player(), Indicator, maskindex, MaskActive, Cutting});
}

void JoggerManager::AnimationComplete() {
    const int step = Mask++;
    switch (step) {
        case 0:  // the first outline is traced: the second waits, and tracing goes on
            Masks = PencilMasks2;
            PlayFrozen("TracingAnimation2");
            maskindex = 0;
            PraiseCheer();
            MaskActive = true;
            break;
        case 1:  // both outlines traced
            MaskActive = false;
            PraiseCheer();
            PlayFrozen("Empty");
            StopEffect(kTracingLoopEffect);
            StartHandOver();
            break;
        case 2:  // the first cut is done: the second waits
            PlayFrozen("CuttingAnimation");
            PraiseCheer();
            break;
        case 3:  // both cuts done
            Cutting = false;
            PlayFrozen("Empty");
            StopEffect(kCuttingLoopEffect);
            PraiseCheer();
            StartExit();
            break;
        default:  // nothing is left to move on to
            break;
    }
}

engine::Ref<engine::Animator> JoggerManager::Player() const {
    const engine::SceneObject* o = AnimatorObject.Get();
    return o ? o->GetComponent<engine::Animator>() : engine::Ref<engine::Animator>();
}

void JoggerManager::PlayFrozen(const char* state) {
    auto player = Player();
    if (!player) return;
    player->Play(state);
    player->SetEnabled(false);
}

void JoggerManager::ShowIndicatorAbove(const engine::ObjectHandle& item) {
    engine::SceneObject* indicator = Indicator.Get();
    const engine::SceneObject* target = item.Get();
    if (!indicator || !target) return;
    indicator->SetPosition({kWorkX, target->Position().y + kHintAbove, 0});
    indicator->SetActive(true);
}

// The traced item leaves, the item to cut comes in, then the first cut waits.
void JoggerManager::StartHandOver() {
    auto self = Self<JoggerManager>();
    LinearX(At(Items, 0), kOffScreenX, 2.0f).OnComplete([self] {
        if (!self) return;
        LinearX(At(self->Items, 1), kWorkX, 1.5f).OnComplete([self] {
            if (self) self->FinishHandOver();
        });
    });
}

void JoggerManager::FinishHandOver() {
    PlayFrozen("CuttingAnimation2");
    for (const engine::ObjectHandle& item : CuttingItems) SetActive(item, true);
    for (const engine::ObjectHandle& item : ItemToHid) SetActive(item, false);
    // From now on the outlines are drawn whole, whatever masks are left on them.
    for (size_t i = 0; i < 2; ++i) {
        const engine::SceneObject* trace = At(Traces, i).Get();
        if (!trace) continue;
        if (auto sprite = trace->GetComponent<engine::SpriteRenderer>()) sprite->maskInteraction = engine::MaskInteraction::None;
    }
    ShowIndicatorAbove(At(Items, 1));
}

// The cut piece drops and leaves, the outer sheet leaves, then the next button rises.
void JoggerManager::StartExit() {
    auto self = Self<JoggerManager>();
    LinearY(At(Items, 1), kLowY, 2.0f).OnComplete([self] {
        if (!self) return;
        LinearX(At(self->Items, 1), kOffScreenX, 2.0f).OnComplete([self] {
            if (!self) return;
            LinearX(self->OuterSheet, kSheetAwayX, 2.0f).OnComplete([self] {
                if (self) LinearY(self->Nextbtn, kLowY, 1.0f);
            });
        });
    });
}

}  // namespace game
