// The sneaker sole station (also run, with other scene data, as the mid-sole station): the item
// slides in, the player holds the pointer while the pencil traces two outlines on it, the traced
// item leaves and the item to cut slides in, the player holds while the scissors cut two outlines,
// the pieces and the outer sheet leave, and the next button rises.
//
// Each working clip ends with an event that reaches AnimationComplete through AnimationHandler;
// the step counter `Mask` says which clip ended. The intro, the hand-over and the exit are
// sequences that await their tweens one after another. Depends on the trace-and-cut station frame
// (TraceAndCutStation: the tick, the hand-over and exit chains), tweens, the Animator and the sound manager. Nothing depends on the
// scene's name: the scene data alone makes the sole and the mid-sole differ.
#pragma once

#include <vector>

#include "platform/animation.h"
#include "services/trace_and_cut.h"

namespace game {

class JoggerManager : public TraceAndCutStation {
public:
    static inline engine::Ref<JoggerManager> Instance;

    // Scene fields, in declaration order (Level, Indicator and Nextbtn come from StationManager;
    // Items, CuttingItems, ItemToHid, PencilTip and OuterSheet from TraceAndCutStation).
    std::vector<engine::ObjectHandle> PencilMasks1;  // along the first outline, drawing order
    std::vector<engine::ObjectHandle> PencilMasks2;  // along the second outline
    std::vector<engine::ObjectHandle> Traces;        // the drawn outlines, each with a sprite
    engine::ObjectHandle AnimatorObject;             // the Animator and the AnimationHandler

    JoggerManager() : TraceAndCutStation(StationStyle{}) {}

    void Awake() override;
    void Start() override;
    void Update() override;

    // The step counter: called once per working clip end (by AnimationHandler).
    void AnimationComplete();

    // Read-only views of the run-time state, for tests and tools.
    int StepCount() const { return Mask; }
    const std::vector<engine::ObjectHandle>& CurrentMasks() const { return Masks; }

private:
    engine::Ref<engine::Animator> Player() const { return AnimatorOn(AnimatorObject); }
    engine::Sequence Intro();

    int Mask = 0;
    std::vector<engine::ObjectHandle> Masks;
};

// Registers "JoggerManager" with the reflection registry (the station frame's fields included).
void RegisterJoggerManager();

}  // namespace game
