// KnitHitSparkle: a hit on the knitting control shows itself on the piece. The station widens
// the knitted piece's sprite by one column for every hit (and only for a hit), so the piece
// watches its own draw width: when it has grown since the last frame, its sparkle (the piece's
// first child, a hidden sprite) pops at the new column, at the piece's right end, growing and
// fading over `Duration`. A miss changes nothing here: it only bobs the control. Pictures only;
// the station's sound is its own. Runs on game time, so it stands still with the game paused.
#pragma once

#include "platform/component.h"
#include "platform/render.h"
#include "platform/scene_object.h"

namespace game {

class KnitHitSparkle : public engine::Component {
public:
    // Scene fields.
    float Duration = 0.3f;   // seconds from the pop to gone
    float Size = 1.0f;       // the sparkle's largest scale

    void Start() override;
    void Update() override;

private:
    engine::ObjectHandle sparkle_;
    float width_ = 0;
    float age_ = -1;  // seconds since the last pop; below 0: none showing
};

// Registers "KnitHitSparkle" with the reflection registry.
void RegisterKnitHitSparkle();

}  // namespace game
