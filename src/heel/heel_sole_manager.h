// The heel sole station (also run, with other scene data, as the heel mid-sole station): the item
// slides in, the player holds the pointer while the pencil traces one outline on it, the traced
// item leaves and the item to cut slides in, the player holds while the scissors cut along the
// outline, the piece and the outer sheet leave, and the next button rises.
//
// The animation player is on the manager's own object and its two working clips call the manager
// directly at their ends: TraceComplete after "HeelTracing", CuttingComplete after "HeelCutting".
// There is no step counter: each call does its steps in full. The mask list comes from the scene
// in the reverse of the drawing order and is turned round before the first frame. This station
// plays no cheer of its own, and its completion sequence plays the particles and the success
// sound together (StationStyle). Depends on the trace-and-cut station frame, tweens, the Animator
// and the sound manager; nothing depends on the scene's name.
#pragma once

#include <vector>

#include "platform/animation.h"
#include "services/trace_and_cut.h"

namespace game {

class HeelSoleManager : public TraceAndCutStation {
public:
    static inline engine::Ref<HeelSoleManager> Instance;

    // Scene fields, in declaration order (Level, Indicator and Nextbtn come from StationManager;
    // Items, CuttingItems, ItemToHid, PencilTip and OuterSheet from TraceAndCutStation).
    std::vector<engine::ObjectHandle> PencilMasks;   // along the outline, last to erase first
    engine::ObjectHandle Trace;                      // the drawn outline, with a sprite

    // No cheer; particles and success sound together, then 2 s.
    HeelSoleManager() : TraceAndCutStation(StationStyle{true, false, 0.0f, 2.0f}) {}

    void Awake() override;
    void Start() override;
    void Update() override;

    // Ends the tracing step; bound to the event at the end of "HeelTracing".
    void TraceComplete();
    // Ends the cutting step; bound to the event at the end of "HeelCutting".
    void CuttingComplete();

private:
    engine::Ref<engine::Animator> Player() const { return GetComponent<engine::Animator>(); }
};

// Registers "HeelSoleManager" with the reflection registry (the station frame's fields included).
void RegisterHeelSoleManager();

}  // namespace game
