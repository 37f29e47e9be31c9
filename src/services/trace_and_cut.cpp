// The trace-and-cut frame tick; see trace_and_cut.h for the rule.
#include "services/trace_and_cut.h"

#include "platform/physics2d.h"
#include "platform/reflection.h"
#include "platform/render.h"
#include "services/sounds.h"
#include "services/station.h"

namespace game {

namespace {

// The press step: the collider under the pointer's world point decides which phase starts.
void Press(engine::World& world, const TraceAndCutFrame& frame) {
    const engine::RaycastHit2D hit = PointerHit(world);
    engine::Component* collider = hit.collider.Get();
    if (!collider) return;
    const engine::SceneObject& object = collider->Object();
    // Removing the collider makes each start object answer one press only.
    if (object.CompareTag(kTracingStartTag)) {
        world.Destroy(hit.collider);
        // The frame is const, but tracing is a reference member, so this write lands in the
        // station's own MaskActive and outlives the tick.
        frame.tracing = true;
    } else if (object.CompareTag(kCuttingStartTag)) {
        world.Destroy(hit.collider);
        frame.cutting = true;
    }
}

// The cutting flag is tested first, so when both flags are set the cutting loop is the one heard;
// Release picks in the same order.
void Hold(engine::World& world, const TraceAndCutFrame& frame) {
    if (engine::SceneObject* indicator = frame.indicator.Get()) indicator->SetActive(false);
    if (frame.animator) frame.animator->SetEnabled(true);
    if (frame.cutting) {
        // Called on each held frame: the helper asks whether this clip is already playing, so the
        // loop runs on instead of starting over every frame.
        PlayLoopUnlessPlaying(world, kCuttingLoopEffect);
    } else if (frame.tracing) {
        PlayLoopUnlessPlaying(world, kTracingLoopEffect);
    }
}

// Freezes the clip where it stands and leaves the phase flag set, so the next hold, anywhere on
// the screen, carries on from there. Only StopTracing and StopCutting here end a phase.
void Release(const TraceAndCutFrame& frame) {
    if (frame.animator) frame.animator->SetEnabled(false);
    Sounds* sounds = Sounds::Instance.Get();
    if (!sounds) return;
    sounds->StopSoundEffects(frame.cutting ? kCuttingLoopEffect : kTracingLoopEffect);
}

}  // namespace

bool EraseCurrentMask(engine::World& world, const TraceAndCutFrame& frame) {
    if (!frame.tracing || frame.maskindex < 0 || static_cast<size_t>(frame.maskindex) >= frame.masks.size()) return false;
    const auto tip = ColliderOf(frame.pencilTip);
    const engine::ObjectHandle mask = frame.masks[static_cast<size_t>(frame.maskindex)];
    const auto maskCollider = ColliderOf(mask);
    // Only the mask at maskindex is tested: a later mask the tip reaches first waits its turn.
    if (!tip || !maskCollider || !engine::Overlaps(tip->Bounds(), maskCollider->Bounds())) return false;
    world.Destroy(mask);
    // The list keeps its erased entries; the index alone records progress. With 3 masks it goes 0,
    // 1, 2, 3, and at 3 the range check at the top turns further calls away.
    ++frame.maskindex;
    if (static_cast<size_t>(frame.maskindex) < frame.masks.size()) {
        if (auto next = ColliderOf(frame.masks[static_cast<size_t>(frame.maskindex)])) next->SetEnabled(true);
    }
    return true;
}

void TraceAndCutTick(engine::World& world, const TraceAndCutFrame& frame) {
    // Runs before the press step, so a press that starts tracing in this frame can erase its first
    // mask in the next frame at the earliest.
    EraseCurrentMask(world, frame);
    const engine::Input& input = world.GetInput();
    if (input.PointerPressedThisFrame()) Press(world, frame);
    if (input.PointerHeld() && (frame.tracing || frame.cutting)) Hold(world, frame);
    if (input.PointerReleasedThisFrame() && (frame.tracing || frame.cutting)) Release(frame);
}

namespace {
constexpr float kOffScreenX = 12.0f;  // where the items leave to
constexpr float kSheetAwayX = 17.0f;  // where the outer sheet leaves to
constexpr float kLowY = -2.7f;        // the cut piece drops to here; the next button rises to here
}  // namespace

void DrawWhole(const std::vector<engine::ObjectHandle>& traces) {
    for (const engine::ObjectHandle& trace : traces) {
        const engine::SceneObject* o = trace.Get();
        if (!o) continue;
        if (auto sprite = o->GetComponent<engine::SpriteRenderer>()) sprite->maskInteraction = engine::MaskInteraction::None;
    }
}

// The player and the clip name are taken by value because the sequence outlives the call: a
// reference to a caller's temporary would dangle after the first co_await.
engine::Sequence TraceAndCutStation::BringIn(float workX, engine::Ref<engine::Animator> player, std::string firstTrace) {
    co_await SlideX(At(Items, 0), workX, 2.0f);
    PlayFrozen(player, firstTrace);
    ShowIndicatorAbove(At(Items, 0), workX);
}

engine::Sequence TraceAndCutStation::HandOver(float workX, engine::Ref<engine::Animator> player, std::string firstCut,
                                              std::vector<engine::ObjectHandle> traces) {
    co_await SlideX(At(Items, 0), kOffScreenX, 2.0f);
    co_await SlideX(At(Items, 1), workX, 1.5f);
    PlayFrozen(player, firstCut);
    SetAllActive(CuttingItems, true);
    // Hiding comes after showing, so an object in both lists ends up hidden.
    SetAllActive(ItemToHid, false);
    DrawWhole(traces);
    ShowIndicatorAbove(At(Items, 1), workX);
}

engine::Sequence TraceAndCutStation::Exit() {
    // A copy, since At returns a reference into Items and the handle is used again after a wait.
    const engine::ObjectHandle cutItem = At(Items, 1);
    co_await SlideY(cutItem, kLowY, 2.0f);
    co_await SlideX(cutItem, kOffScreenX, 2.0f);
    co_await SlideX(OuterSheet, kSheetAwayX, 2.0f);
    // Not awaited: the sequence ends about 6 seconds in, as the button starts its rise, and a
    // sequence awaiting Exit resumes then. An empty OuterSheet ends the chain before this line, so
    // the button would stay where it is.
    SlideY(Nextbtn, kLowY, 1.0f);
}

void RegisterTraceAndCutStation() {
    engine::TypeRegistry::Global()
        .Add<TraceAndCutStation>("TraceAndCutStation")
        .Inherits<StationManager>()
        .Field("Items", &TraceAndCutStation::Items)
        .Field("CuttingItems", &TraceAndCutStation::CuttingItems)
        .Field("ItemToHid", &TraceAndCutStation::ItemToHid)
        .Field("PencilTip", &TraceAndCutStation::PencilTip)
        .Field("OuterSheet", &TraceAndCutStation::OuterSheet)
        .ReadOnly("maskindex", &TraceAndCutStation::MaskIndex)
        .ReadOnly("MaskActive", &TraceAndCutStation::TracingActive)
        .ReadOnly("Cutting", &TraceAndCutStation::CuttingActive);
}

// Clearing the flag makes the tick skip Hold and Release (unless cutting is on), so the loop has
// to be stopped here. Stopping it also takes over the effects channel, so play any closing effect
// after this call, not before.
void TraceAndCutStation::StopTracing(const engine::Ref<engine::Animator>& player) {
    MaskActive = false;
    PlayFrozen(player, "Empty");
    StopEffect(kTracingLoopEffect);
}

// Leaves MaskActive alone: if tracing were still on, the next hold would run the player again with
// the tracing loop.
void TraceAndCutStation::StopCutting(const engine::Ref<engine::Animator>& player) {
    Cutting = false;
    PlayFrozen(player, "Empty");
    StopEffect(kCuttingLoopEffect);
}

}  // namespace game
