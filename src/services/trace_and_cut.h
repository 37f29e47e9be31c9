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
// TraceAndCutStation is the station frame of those stations with the three chains they all run:
// the intro of the item to trace, the hand-over from the traced item to the item to cut, and the
// exit of the cut piece, the outer sheet and the rise of the next button; and the two ends of a
// phase, StopTracing and StopCutting. Each station keeps its own fields and passes them in; only
// the work X and the clips' names differ between them.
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

// Where the sole stations' items and hint stand while worked on (the vamp's stand at X 5).
inline constexpr float kSoleWorkX = 2.5f;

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

// The station frame of the trace-and-cut stations. The fields that all three name alike live
// here and are registered once (RegisterTraceAndCutStation); a station registers its own fields
// after Inherits<TraceAndCutStation>().
class TraceAndCutStation : public StationManager {
public:
    using StationManager::StationManager;

    // Scene fields that every trace-and-cut station has.
    std::vector<engine::ObjectHandle> Items;         // [0] traced on, [1] cut
    std::vector<engine::ObjectHandle> CuttingItems;  // shown when cutting begins
    std::vector<engine::ObjectHandle> ItemToHid;     // hidden when cutting begins
    engine::ObjectHandle PencilTip;                  // carries the tip's 2D collider
    engine::ObjectHandle OuterSheet;                 // leaves the screen at the end

    // Read-only views of the run-time state, for tests and tools.
    int MaskIndex() const { return maskindex; }
    bool TracingActive() const { return MaskActive; }
    bool CuttingActive() const { return Cutting; }

protected:
    // One frame of the trace-and-cut tick on this station's state, with its current mask list
    // and its animation player; the hint is the station's Indicator.
    void Tick(const std::vector<engine::ObjectHandle>& masks, engine::Ref<engine::Animator> player) {
        TraceAndCutTick(GetWorld(), TraceAndCutFrame{masks, PencilTip, std::move(player), Indicator, maskindex, MaskActive, Cutting});
    }

    // Items[0] slides in to `workX` (2 s, linear); then `firstTrace` waits frozen on `player` and
    // the hint is shown above Items[0]. The intro of every trace-and-cut station.
    engine::Sequence BringIn(float workX, engine::Ref<engine::Animator> player, std::string firstTrace);
    // Items[0] leaves (X 12, 2 s), then Items[1] comes in (workX, 1.5 s), both linear; then
    // `firstCut` waits frozen on `player`, CuttingItems are shown and ItemToHid hidden (in list
    // order), `traces` are drawn whole (no mask clips them) and the hint is shown above Items[1].
    engine::Sequence HandOver(float workX, engine::Ref<engine::Animator> player, std::string firstCut,
                              std::vector<engine::ObjectHandle> traces);
    // Items[1] drops to Y -2.7 (2 s) and leaves to X 12 (2 s), OuterSheet leaves to X 17 (2 s),
    // then the next button rises to Y -2.7 (1 s), all linear, one after another. Nothing follows:
    // the station waits for the next button.
    engine::Sequence Exit();
    // Tracing stops: the player plays "Empty" frozen and the tracing loop stops.
    void StopTracing(const engine::Ref<engine::Animator>& player);
    // Cutting stops: the player plays "Empty" frozen and the cutting loop stops.
    void StopCutting(const engine::Ref<engine::Animator>& player);

    // The run-time state that every trace-and-cut station keeps, by the names the stations give it.
    int maskindex = 0;        // index in the current mask list of the next mask to erase
    bool MaskActive = false;  // tracing is active
    bool Cutting = false;     // cutting is active
};

// Registers the shared fields under "TraceAndCutStation" (a base, not placed in scenes), after
// RegisterStationManager().
void RegisterTraceAndCutStation();

// Every sprite of `traces` drawn whole, no longer clipped by any sprite mask.
void DrawWhole(const std::vector<engine::ObjectHandle>& traces);

}  // namespace game
