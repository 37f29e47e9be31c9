// The trace-and-cut frame tick: the per-frame input rule of the three stations where a pencil
// traces outlines and scissors cut along them (sneaker sole and mid-sole, heel sole, vamp).
//
// The pencil and scissors are animation clips; the pointer only starts and stops them. Each frame,
// in this order: erase the current mask if the pencil tip's box overlaps it (one mask per frame,
// strictly in list order); on a press, a point query under the pointer starts tracing ("Player")
// or cutting ("Finish") and removes the start object's collider so that it answers once; while
// held, the clip runs (and its loop sound plays unless the game is paused); on release the clip
// freezes and its loop sound stops. The station keeps the state and hands it in by reference.
//
// Depends on: physics2d (boxes, point query), animation (the Animator to freeze and run), the
// sound manager (a scene without one runs silently). Limits: the caller owns every handle; a
// missing mask, tip or collider is skipped rather than reported.
#pragma once

#include <vector>

#include "platform/animation.h"
#include "platform/world.h"

namespace game {

// Effect clips of the two loops.
inline constexpr int kCuttingLoopEffect = 1;
inline constexpr int kTracingLoopEffect = 3;

// Tags of the two start objects.
inline constexpr const char* kTracingStartTag = "Player";
inline constexpr const char* kCuttingStartTag = "Finish";

// What one station hands the tick: its current mask list, tip, player and hint, and its state.
struct TraceAndCutFrame {
    const std::vector<engine::ObjectHandle>& masks;  // the current list, in erasing order
    engine::ObjectHandle pencilTip;                  // carries the tip's 2D collider
    engine::Ref<engine::Animator> animator;          // runs while held, frozen otherwise
    engine::ObjectHandle indicator;                  // the hint, hidden while held
    int& maskindex;                                  // the next mask to erase
    bool& tracing;
    bool& cutting;
};

// Runs the four steps of one frame (erase, press, hold, release) on `frame`.
void TraceAndCutTick(engine::World& world, const TraceAndCutFrame& frame);

// The single erasing step: true when the mask at `maskindex` was erased this call.
bool EraseCurrentMask(engine::World& world, const TraceAndCutFrame& frame);

}  // namespace game
