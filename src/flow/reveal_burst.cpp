// The sparkle burst of a reveal; see reveal_burst.h.
#include "flow/reveal_burst.h"

#include "platform/reflection.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace game {

namespace {
constexpr float kStartScale = 0.3f;
constexpr float kEndScale = 1.2f;
constexpr float kSolidPart = 0.45f;  // of the duration, before the fading starts
}  // namespace

void RevealBurst::Start() {
    wasShown_ = Watched && Watched->ActiveInHierarchy();
    ends_.clear();
    // Places are read once, before a burst can run, because Play() moves the pieces to the centre;
    // reading them later would record the moved positions.
    for (const engine::ObjectHandle& piece : Pieces) {
        auto rect = piece ? piece->GetComponent<engine::RectTransform>() : engine::Ref<engine::RectTransform>();
        // A piece without a RectTransform still gets a zero entry, so ends_[i] keeps belonging to
        // Pieces[i].
        ends_.push_back(rect ? rect->anchoredPosition : engine::Vec2{});
    }
}

void RevealBurst::Update() {
    const bool shown = Watched && Watched->ActiveInHierarchy();
    // Only the change from shown to hidden counts, and hiding a parent of the watched object
    // counts too. The last test keeps a Watched handle that has become empty from starting a
    // burst.
    if (wasShown_ && !shown && Watched) pending_ = true;
    wasShown_ = shown;
    // A reward is usually earned under a full-screen ad: the burst waits until the player can
    // see the scene again.
    if (pending_ && !OverlayShowing()) {
        // A single flag, so several hides under one overlay end in one burst.
        pending_ = false;
        Play();
    }
}

bool RevealBurst::OverlayShowing() const {
    for (const auto& canvas : GetWorld().FindComponents<engine::Canvas>()) {
        // An overlay canvas covers the screen only while one of its direct children is switched
        // on; an enabled but empty one does not hold the burst back.
        if (canvas->sortingOrder >= engine::kOverlayCanvasOrder && canvas->IsActiveAndEnabled()) {
            for (int i = 0; i < canvas->Object().ChildCount(); ++i) {
                if (canvas->Object().GetChild(i)->ActiveSelf()) return true;
            }
        }
    }
    return false;
}

void RevealBurst::Play() {
    const auto from = Watched ? Watched->GetComponent<engine::RectTransform>() : engine::Ref<engine::RectTransform>();
    const engine::Vec2 centre = from ? from->anchoredPosition : engine::Vec2{};
    // Before Start() has filled ends_ this loop runs zero times, so an early call does nothing.
    for (size_t i = 0; i < Pieces.size() && i < ends_.size(); ++i) {
        const engine::ObjectHandle& piece = Pieces[i];
        auto rect = piece ? piece->GetComponent<engine::RectTransform>() : engine::Ref<engine::RectTransform>();
        auto image = piece ? piece->GetComponent<engine::Image>() : engine::Ref<engine::Image>();
        if (!rect || !image) continue;
        piece->SetActive(true);
        rect->anchoredPosition = centre;
        piece->SetLocalScale({kStartScale, kStartScale, 1});
        // The previous burst faded the image to 0 and switched the piece off, so both are undone
        // for a replay.
        image->color.a = 1;
        engine::AnchoredMoveX(piece, ends_[i].x, Duration);
        engine::AnchoredMoveY(piece, ends_[i].y, Duration);
        engine::Tweens::Scale(piece, kEndScale, Duration);
        StartSequence(FadeOut(piece, image));
    }
}

// Full colour while it flies out, then it fades over the last part of the way.
engine::Sequence RevealBurst::FadeOut(engine::ObjectHandle piece, engine::Ref<engine::Image> image) {
    // With Duration 0.9 the piece stays solid for 0.405 s and fades for 0.495 s, ending together
    // with the move and the growth.
    co_await engine::WaitGame(Duration * kSolidPart);
    co_await engine::Tweens::To(
                 piece, [image] { return image ? image->color.a : 0.0f; }, [image](float a) { if (image) image->color.a = a; }, 0.0f,
                 Duration * (1 - kSolidPart), "Fade")
        .SetEase(engine::Ease::Linear);
    // Looked up again because the object may have gone during the waits.
    if (engine::SceneObject* o = piece.Get()) o->SetActive(false);
}

void RegisterRevealBurst() {
    engine::TypeRegistry::Global()
        .Add<RevealBurst>("RevealBurst")
        .Field("Watched", &RevealBurst::Watched)
        .Field("Pieces", &RevealBurst::Pieces)
        .Field("Duration", &RevealBurst::Duration)
        .Operation("Play", &RevealBurst::Play);
}

}  // namespace game
