// The vamp station of the heel line: the item slides in, the player holds the pointer while the
// pencil traces three outlines on it, one after another, erasing one chain of masks that runs
// across all three; the traced item leaves and the item to cut slides in, the player holds while
// the scissors cut three times, and the pieces and the outer sheet leave before the next button
// rises.
//
// The animation player is on the manager's own object; each of its six working clips ends with
// an event that calls AnimationComplete, and the step counter `Anim` says which clip ended. After
// the first and the second cut the sprite mask of a cutting item is removed (in the shipped scene
// that is how the cut-out scraps go). Every call from the sixth on repeats the finishing steps.
// Depends on the trace-and-cut station frame, tweens, the Animator and the sound manager; nothing
// depends on the scene's name.
#pragma once

#include <string_view>
#include <vector>

#include "platform/animation.h"
#include "services/trace_and_cut.h"

namespace game {

class HeelVamp : public TraceAndCutStation {
public:
    // Scene fields, in declaration order (Level, Indicator and Nextbtn come from StationManager;
    // Items, CuttingItems, ItemToHid, PencilTip and OuterSheet from TraceAndCutStation).
    std::vector<engine::ObjectHandle> Masks;         // all three outlines' masks, in erasing order
    std::vector<engine::ObjectHandle> Traces;        // the three drawn outlines, each with a sprite

    HeelVamp() : TraceAndCutStation(StationStyle{}) {}

    void Start() override;
    void Update() override;

    // The step counter: called once per working clip end (bound as the clips' end event).
    void AnimationComplete();

    // Read-only views of the run-time state, for tests and tools.
    int StepCount() const { return Anim; }

private:
    engine::Ref<engine::Animator> Player() const { return GetComponent<engine::Animator>(); }
    // Plays `state`, freezes the player so the clip waits at its first frame, and cheers.
    void NextState(std::string_view state);
    // Removes the sprite mask of the cutting item at `index`, if it has one.
    void RemoveSpriteMaskOf(size_t index);

    int Anim = 0;
};

// Registers "HeelVamp" with the reflection registry (the station frame's fields included).
void RegisterHeelVamp();

}  // namespace game
