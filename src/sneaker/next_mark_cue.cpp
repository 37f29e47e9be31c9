// The next stitch mark's ring; see next_mark_cue.h.
#include "sneaker/next_mark_cue.h"

#include <cmath>

#include "platform/physics2d.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace game {

// The rest scale is read once here because Update overwrites the ring's scale; without a child,
// Update does nothing.
void NextMarkCue::Start() {
    if (Object().ChildCount() > 0) cue_ = Object().GetChild(0);
    if (cue_) restScale_ = cue_->LocalScale();
}

void NextMarkCue::Update() {
    if (!cue_) return;
    const auto collider = Object().GetComponent<engine::Collider2D>();
    // A missing collider counts as off, so the ring hides.
    const bool next = collider && collider->Enabled();
    if (cue_->ActiveSelf() != next) cue_->SetActive(next);
    // Also keeps a zero or negative Period out of the division below; the ring then shows without
    // pulsing.
    if (!next || !(Period > 0)) return;
    phase_ = std::fmod(phase_ + GetWorld().Time().deltaTime / Period, 1.0f);
    // With Swell 0.18, phase 0 gives 1, phase 0.5 gives 1.18, and phase near 1 returns to 1, so
    // the wrap shows no jump.
    const float grow = 1 + Swell * 0.5f * (1 - std::cos(phase_ * 2 * 3.14159265f));
    cue_->SetLocalScale({restScale_.x * grow, restScale_.y * grow, restScale_.z});
}

void RegisterNextMarkCue() {
    engine::TypeRegistry::Global()
        .Add<NextMarkCue>("NextMarkCue")
        .Field("Period", &NextMarkCue::Period)
        .Field("Swell", &NextMarkCue::Swell);
}

}  // namespace game
