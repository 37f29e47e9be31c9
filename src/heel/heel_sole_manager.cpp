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
    StartSequence(BringIn(kSoleWorkX, Player(), "HeelTracing"));
}

void HeelSoleManager::Update() {
    Tick(PencilMasks, Player());
}

void HeelSoleManager::TraceComplete() {
    StopTracing(Player());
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
