// The vamp station's steps; see heel_vamp.h. Every tween here is linear and each chain's tweens
// start one after another from the completion of the one before.
#include "heel/heel_vamp.h"

#include "platform/reflection.h"
#include "platform/render.h"

namespace game {

namespace {
constexpr float kWorkX = 5.0f;  // where the items and the hint stand while worked on
}  // namespace

void HeelVamp::Start() {
    PlayGreetingCheer();
    StartSequence(BringIn(kWorkX, Player(), "HeelVampTracing1"));
}

void HeelVamp::Update() {
    Tick(Masks, Player());
}

void HeelVamp::NextState(std::string_view state) {
    PlayFrozen(Player(), state);
    PlayPraiseCheer();
}

void HeelVamp::RemoveSpriteMaskOf(size_t index) {
    const engine::SceneObject* item = At(CuttingItems, index).Get();
    if (!item) return;
    if (auto mask = item->GetComponent<engine::SpriteMask>()) GetWorld().Destroy(mask.Handle());
}

void HeelVamp::AnimationComplete() {
    const int step = Anim++;
    switch (step) {
        case 0:  // tracing stays on: the next outline runs on while the pointer is held
            NextState("HeelVampTracing2");
            break;
        case 1:
            NextState("HeelVampTracing3");
            break;
        case 2:  // all three outlines traced
            StopTracing(Player());
            PlayPraiseCheer();
            // The outlines are drawn whole from then on, whatever masks are left on them.
            StartSequence(HandOver(kWorkX, Player(), "HeelVampCutting1", {At(Traces, 0), At(Traces, 1), At(Traces, 2)}));
            break;
        case 3:
            RemoveSpriteMaskOf(0);
            NextState("HeelVampCutting2");
            break;
        case 4:
            RemoveSpriteMaskOf(1);
            NextState("HeelVampCutting3");
            break;
        default:  // the third cut, and every later call: the finishing steps again
            StopCutting(Player());
            PlayPraiseCheer();
            StartSequence(Exit());
            break;
    }
}

void RegisterHeelVamp() {
    engine::TypeRegistry::Global()
        .Add<HeelVamp>("HeelVamp")
        .Inherits<TraceAndCutStation>()
        .Field("Masks", &HeelVamp::Masks)
        .Field("Traces", &HeelVamp::Traces)
        .ReadOnly("Anim", &HeelVamp::StepCount)
        .Operation("AnimationComplete", &HeelVamp::AnimationComplete);
}

}  // namespace game
