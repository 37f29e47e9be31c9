// The sparkle of a knitting hit; see knit_hit_sparkle.h.
#include "heel/knit_hit_sparkle.h"

#include <algorithm>

#include "platform/reflection.h"
#include "platform/world.h"

namespace game {

namespace {
// Watches one number, the sprite's draw width, and turns growth between two frames into a short
// pop of child 0. Start takes the baseline width, so the width at load sets nothing off; Update
// compares, restarts the age and animates.
float DrawWidth(const engine::SceneObject& object) {
    const auto sprite = object.GetComponent<engine::SpriteRenderer>();
    return sprite ? sprite->size.x : 0.0f;
}
}  // namespace

void KnitHitSparkle::Start() {
    width_ = DrawWidth(Object());
    if (Object().ChildCount() > 0) sparkle_ = Object().GetChild(0);
    if (sparkle_) sparkle_->SetActive(false);
}

void KnitHitSparkle::Update() {
    const float width = DrawWidth(Object());
    // The small margin keeps float noise from counting as growth.
    if (width > width_ + 1e-4f && sparkle_) {
        age_ = 0;
        const engine::Vec3 at = sparkle_->LocalPosition();
        sparkle_->SetLocalPosition({width / 2, at.y, at.z});
        sparkle_->SetActive(true);
    }
    // Stored on shrinking too, so later growth is measured from the narrower width.
    width_ = width;
    if (age_ < 0 || !sparkle_) return;
    // A Duration of zero or less gives t = 1, so the pop ends in its first frame.
    const float t = Duration > 0 ? std::min(age_ / Duration, 1.0f) : 1.0f;
    // Pops to full size in the first third, then shrinks and fades out.
    const float grow = t < 1.0f / 3 ? t * 3 : 1 - (t - 1.0f / 3) * 0.6f;
    // With Size 1, the scale is 0 at t = 0, 1 at a third and 0.6 at the end.
    sparkle_->SetLocalScale({Size * grow, Size * grow, 1});
    if (auto sprite = sparkle_->GetComponent<engine::SpriteRenderer>()) sprite->color.a = t < 0.5f ? 1.0f : 1 - (t - 0.5f) * 2;
    if (t >= 1) {
        sparkle_->SetActive(false);
        age_ = -1;
        return;
    }
    age_ += GetWorld().Time().deltaTime;
}

void RegisterKnitHitSparkle() {
    engine::TypeRegistry::Global()
        .Add<KnitHitSparkle>("KnitHitSparkle")
        .Field("Duration", &KnitHitSparkle::Duration)
        .Field("Size", &KnitHitSparkle::Size);
}

}  // namespace game
