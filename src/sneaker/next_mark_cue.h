// NextMarkCue: the ring that marks the stitch mark to sew next. The joining station turns on the
// collider of the next mark only (and destroys each mark once stitched), so the mark whose
// collider is on is the one to aim for: its cue (the mark's first child, a ring) shows, gently
// pulsing, while the collider is on, and goes with the mark. Pictures only; it changes nothing the station checks. The pulse
// runs on game time, so it stands still with the settings panel open.
#pragma once

#include "platform/component.h"
#include "platform/scene_object.h"

namespace game {

class NextMarkCue : public engine::Component {
public:
    // Scene fields.
    float Period = 0.8f;        // seconds of one pulse
    float Swell = 0.18f;        // the pulse's growth over the cue's own scale

    void Start() override;
    void Update() override;

private:
    engine::ObjectHandle cue_;
    engine::Vec3 restScale_{1, 1, 1};
    float phase_ = 0;
};

// Registers "NextMarkCue" with the reflection registry.
void RegisterNextMarkCue();

}  // namespace game
