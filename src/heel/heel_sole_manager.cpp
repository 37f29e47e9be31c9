// The heel sole station's steps; see heel_sole_manager.h. Every tween here is linear and each
// chain's tweens start one after another from the completion of the one before.
#include "heel/heel_sole_manager.h"

#include <algorithm>

#include "platform/reflection.h"

namespace game {

void HeelSoleManager::Awake() {
    StationManager::Awake();
    RegisterInstance(Instance);
}

void HeelSoleManager::Start() {
    // The scene lists the masks last to erase first; from here on the list is in drawing order.
    std::reverse(PencilMasks.begin(), PencilMasks.end());
    StartSequence(Intro());
}

// The item to trace slides in and the outline waits.
engine::Sequence HeelSoleManager::Intro() {
    co_await SlideX(At(Items, 0), kSoleWorkX, 2.0f);
    PlayFrozen(Player(), "HeelTracing");
    ShowIndicatorAbove(At(Items, 0), kSoleWorkX);
}

void HeelSoleManager::Update() {
    Tick(PencilMasks, Player());
}

void HeelSoleManager::TraceComplete() {
    MaskActive = false;
    PlayFrozen(Player(), "Empty");
    StopEffect(kTracingLoopEffect);
    StartSequence(HandOver(kSoleWorkX, Player(), "HeelCutting", {Trace}));
}

void HeelSoleManager::CuttingComplete() {
    StopCutting(Player());
    // The piece's own animation stops for good, so that nothing but the exit tweens moves it.
    if (auto own = AnimatorOn(At(Items, 1))) GetWorld().Destroy(own.Handle());
    StartSequence(Exit());
}

void RegisterHeelSoleManager() {
    engine::TypeRegistry::Global()
        .Add<HeelSoleManager>("HeelSoleManager")
        .Inherits<TraceAndCutStation>()
        .Field("PencilMasks", &HeelSoleManager::PencilMasks)
        .Field("Trace", &HeelSoleManager::Trace)
        .Operation("TraceComplete", &HeelSoleManager::TraceComplete)
        .Operation("CuttingComplete", &HeelSoleManager::CuttingComplete);
}

}  // namespace game
