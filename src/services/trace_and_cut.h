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
//
// TraceAndCutStation is the station frame of those stations with the two chains they all run:
// the hand-over from the traced item to the item to cut, and the exit of the cut piece, the
// outer sheet and the rise of the next button. Each station keeps its own fields and passes
// them in; only the work X and the first cut's state differ between them.
#pragma once

#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/world.h"
#include "services/station.h"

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

// What the hand-over works on, from the station's own fields.
struct CutHandOver {
    engine::ObjectHandle tracedItem;                 // Items[0]: leaves to X 12
    engine::ObjectHandle cutItem;                    // Items[1]: comes in to workX
    float workX = 2.5f;                              // where the item and the hint stand
    engine::Ref<engine::Animator> animator;          // the station's clips
    std::string firstCutState;                       // played and frozen when the item is in
    std::vector<engine::ObjectHandle> cuttingItems;  // shown, in list order
    std::vector<engine::ObjectHandle> itemToHid;     // hidden, in list order
    std::vector<engine::ObjectHandle> traces;        // drawn whole from then on
};

class TraceAndCutStation : public StationManager {
public:
    using StationManager::StationManager;

protected:
    // The traced item leaves (X 12, 2 s), then the item to cut comes in (workX, 1.5 s), both
    // linear; then the first cut waits frozen, the cutting items are shown, the tracing items
    // hidden, the traced outlines drawn whole (no mask clips them) and the hint shown above the
    // item to cut.
    engine::Sequence HandOver(CutHandOver plan);
    // The cut piece drops to Y -2.7 (2 s) and leaves to X 12 (2 s), the outer sheet leaves to
    // X 17 (2 s), then the next button rises to Y -2.7 (1 s), all linear, one after another.
    // Nothing follows: the station waits for the next button.
    engine::Sequence Exit(engine::ObjectHandle cutItem, engine::ObjectHandle outerSheet);
};

// Every sprite of `traces` drawn whole, no longer clipped by any sprite mask.
void DrawWhole(const std::vector<engine::ObjectHandle>& traces);

}  // namespace game
