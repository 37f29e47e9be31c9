// The sneaker sole station's steps; see jogger_manager.h. Every tween here is linear and each
// chain's tweens start one after another from the completion of the one before.
#include "sneaker/jogger_manager.h"

#include "platform/reflection.h"
#include "services/trace_and_cut.h"

namespace game {

void JoggerManager::Awake() {
    StationManager::Awake();
    RegisterInstance(Instance);
}

void JoggerManager::Start() {
    PlayGreetingCheer();
    StartSequence(Intro());
}

// The item to trace slides in and the first outline waits, with its masks the current list.
engine::Sequence JoggerManager::Intro() {
    co_await BringIn(kSoleWorkX, Player(), "TracingAnimation1");
    Masks = PencilMasks1;
}

void JoggerManager::Update() {
    Tick(Masks, Player());
}

void JoggerManager::AnimationComplete() {
    const int step = Mask++;
    switch (step) {
        case 0:  // the first outline is traced: the second waits, and tracing goes on
            Masks = PencilMasks2;
            PlayFrozen(Player(), "TracingAnimation2");
            maskindex = 0;
            PlayPraiseCheer();
            MaskActive = true;
            break;
        case 1:  // both outlines traced
            StopTracing(Player());
            PlayPraiseCheer();
            // The outlines are drawn whole from then on, whatever masks are left on them.
            StartSequence(HandOver(kSoleWorkX, Player(), "CuttingAnimation2", {At(Traces, 0), At(Traces, 1)}));
            break;
        case 2:  // the first cut is done: the second waits
            PlayFrozen(Player(), "CuttingAnimation");
            PlayPraiseCheer();
            break;
        case 3:  // both cuts done
            StopCutting(Player());
            PlayPraiseCheer();
            StartSequence(Exit());
            break;
        default:  // nothing is left to move on to
            break;
    }
}

void RegisterJoggerManager() {
    engine::TypeRegistry::Global()
        .Add<JoggerManager>("JoggerManager")
        .Inherits<TraceAndCutStation>()
        .Field("PencilMasks1", &JoggerManager::PencilMasks1)
        .Field("PencilMasks2", &JoggerManager::PencilMasks2)
        .Field("Traces", &JoggerManager::Traces)
        .Field("AnimatorObject", &JoggerManager::AnimatorObject)
        .OrderFields({"Items", "PencilMasks1", "PencilMasks2", "CuttingItems", "Traces", "ItemToHid", "PencilTip", "AnimatorObject", "OuterSheet",
                      "Indicator", "Nextbtn", "Level"})
        .ReadOnly("Mask", &JoggerManager::StepCount)
        .ReadOnly("Masks", &JoggerManager::CurrentMasks)
        .Operation("AnimationComplete", &JoggerManager::AnimationComplete);
}

}  // namespace game
