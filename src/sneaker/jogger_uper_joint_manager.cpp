// The joining station's steps; see jogger_uper_joint_manager.h. The slides of the parts and of
// the piece use the default easing (quadratic ease-out); only the next button rises linearly.
#include "sneaker/jogger_uper_joint_manager.h"

#include <string_view>

#include "platform/physics2d.h"
#include "platform/reflection.h"
#include "platform/tween.h"
#include "services/drag.h"
#include "services/sounds.h"

namespace game {

namespace {
constexpr float kSlideSeconds = 1.0f;
constexpr float kNextY = -2.7f;
constexpr int kStitchEffect = 4;

constexpr std::string_view kSneakerScene = "JoggerUperJoint";
constexpr std::string_view kHeelScene = "HeelJoint";

// The hint when stitching starts, per scene; any other scene shows none.
struct StartHint {
    std::string_view scene;
    engine::Vec3 at;
};
constexpr StartHint kStartHints[] = {
    {kSneakerScene, {-3.74f, 0.33f, 0}},
    {kHeelScene, {-3.3f, 0, 0}},
};
// The sneaker seam's two mid-seam hints, by the number of marks stitched.
constexpr int kCheerMark = 42;
constexpr engine::Vec3 kCheerHint{0.14f, 0.49f, 0};
constexpr int kTurnMark = 47;
constexpr engine::Vec3 kTurnHint{1.26f, -1.04f, 0};
}  // namespace

void JoggerUperJointManager::Start() {
    PlayGreetingCheer();
    nextItem();
}

void JoggerUperJointManager::nextItem() {
    const int count = static_cast<int>(DragItems.size());
    // Once the piece is in (or with no items at all) there is nothing left to bring: a further
    // call must not step past the list, which would leave the finish without its piece.
    if (index + 1 >= count) return;
    ++index;
    if (index < count - 1) {
        engine::Tweens::MoveX(DragItems[static_cast<size_t>(index)], kPartX, kSlideSeconds);
        return;
    }
    PlayPraiseCheer();
    StartSequence(BringInPiece());
}

engine::Sequence JoggerUperJointManager::BringInPiece() {
    co_await engine::Tweens::MoveX(At(DragItems, static_cast<size_t>(index)), kPieceX, kSlideSeconds);
    const std::string& scene = GetWorld().CurrentSceneName();
    for (const StartHint& hint : kStartHints) {
        if (scene == hint.scene) PlaceIndicator(hint.at);
    }
    Stich = true;
}

void JoggerUperJointManager::PlaceIndicator(engine::Vec3 at) {
    engine::SceneObject* indicator = Indicator.Get();
    if (!indicator) return;
    indicator->SetPosition(at);
    indicator->SetActive(true);
}

void JoggerUperJointManager::Update() {
    if (!Stich) return;
    if (static_cast<size_t>(maskindex) >= Masks.size()) {
        Stich = false;
        StartSequence(Finish());
        return;
    }
    StitchCurrentMark();
}

void JoggerUperJointManager::StitchCurrentMark() {
    const auto point = ColliderOf(StichPoint);
    const auto mark = ColliderOf(Masks[static_cast<size_t>(maskindex)]);
    // Only the current mark is tested: one mark per frame, strictly in seam order.
    if (!point || !mark || !engine::Overlaps(point->Bounds(), mark->Bounds())) return;
    SetActive(Indicator, false);
    GetWorld().Destroy(Masks[static_cast<size_t>(maskindex)]);
    ++maskindex;
    if (static_cast<size_t>(maskindex) < Masks.size()) {
        if (auto next = ColliderOf(Masks[static_cast<size_t>(maskindex)])) next->SetEnabled(true);
        // The last mark is stitched in silence.
        if (Sounds* sounds = Sounds::Instance.Get()) sounds->PlaySoundEffects(kStitchEffect, false);
    }
    if (GetWorld().CurrentSceneName() != kSneakerScene) return;
    if (maskindex == kTurnMark) {
        PlaceIndicator(kTurnHint);
        if (engine::SceneObject* indicator = Indicator.Get()) indicator->SetLocalRotation({0, 0, 0});
    } else if (maskindex == kCheerMark) {
        PlayPraiseCheer();
        PlaceIndicator(kCheerHint);
    }
}

// The stitched piece is let go of for good and leaves; then the next button rises.
engine::Sequence JoggerUperJointManager::Finish() {
    const engine::ObjectHandle piece = At(DragItems, static_cast<size_t>(index));
    if (engine::SceneObject* o = piece.Get()) {
        if (auto drag = o->GetComponent<Drag>()) GetWorld().Destroy(drag.Handle());
        if (auto collider = o->GetComponent<engine::Collider2D>()) GetWorld().Destroy(collider.Handle());
    }
    co_await engine::Tweens::MoveX(piece, kPieceAwayX, kSlideSeconds);
    SlideY(Nextbtn, kNextY, kSlideSeconds);
}

bool JoggerUperJointManager::OnValidate(std::string& error) {
    const auto lacks = [](const engine::ObjectHandle& o) { return !o || !o->GetComponent<engine::Collider2D>(); };
    if (lacks(StichPoint)) {
        error = "field 'StichPoint': " + (StichPoint ? "'" + StichPoint->Path() + "' has no 2D collider (the box a mark must meet)" : std::string("no object"));
        return false;
    }
    for (size_t i = 0; i < Masks.size(); ++i) {
        if (!lacks(Masks[i])) continue;
        error = "field 'Masks': mark " + std::to_string(i) +
                (Masks[i] ? " ('" + Masks[i]->Path() + "') has no 2D collider (the box the stitch point must meet)" : std::string(" is no object"));
        return false;
    }
    return true;
}

void RegisterJoggerUperJointManager() {
    engine::TypeRegistry::Global()
        .Add<JoggerUperJointManager>("JoggerUperJointManager")
        .Inherits<StationManager>()
        .Field("DragItems", &JoggerUperJointManager::DragItems)
        .Field("Masks", &JoggerUperJointManager::Masks)
        .Field("StichPoint", &JoggerUperJointManager::StichPoint)
        .OrderFields({"DragItems", "Masks", "StichPoint", "Nextbtn", "Indicator", "Level"})
        .Operation("nextItem", &JoggerUperJointManager::nextItem);
}

}  // namespace game
