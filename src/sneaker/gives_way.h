// GivesWay: a picture that makes room for another as it grows in. The lace's start badge sits on
// the toe while the lace is drawn; when the lace is done the station pops the bow in (its scale
// grows from 0 to 1), and the badge shrinks away in step with it and is gone once the bow is
// full, so the laced shoe is left clean. Pictures only: nothing waits for the badge, and before
// `Other` starts to grow the badge is left as the scene gives it.
#pragma once

#include "platform/component.h"
#include "platform/scene_object.h"

namespace game {

class GivesWay : public engine::Component {
public:
    // Scene fields.
    engine::ObjectHandle Other;  // the object whose growth (local X scale, 0 to 1) sends this away

    void Start() override;
    void Update() override;

private:
    engine::Vec3 restScale_{1, 1, 1};
};

// Registers "GivesWay" with the reflection registry.
void RegisterGivesWay();

}  // namespace game
