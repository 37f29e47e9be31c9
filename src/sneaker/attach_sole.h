// AttachSole: the placement target, a component on each outline onto which a part is dragged.
// The target is a scene object with a sprite, a trigger 2D collider and the same object name as
// the part that belongs on it. As soon as a collider enters the trigger:
//
//   1. an entering object of another name changes nothing (not even the colour);
//   2. the part's object is hidden: the filled outline stands in for it;
//   3. the target's sprite is tinted opaque white, so it shows its own colours, fully opaque
//      (before, it shows in whatever tint the scene data gives it: a ghost of the part);
//   4. the joining station's single shared instance is told (nextItem); where none is live, the
//      live placement listener of its world (the heel decoration station, services/placement.h)
//      is told (NextItem);
//      where neither is, nothing more happens.
//
// The target keeps its trigger after it is filled; the part that filled it is hidden, so it
// cannot enter again. Parts and targets must sit at the same world Z to meet (a dragged part is
// at Z 0). Depends on physics2d (trigger notifications) and the sprite renderer.
#pragma once

#include "platform/component.h"
#include "platform/scene_object.h"

namespace game {

class AttachSole : public engine::Component {
public:
    void OnTriggerEnter(engine::ComponentHandle other) override;
};

// Registers "AttachSole" with the reflection registry.
void RegisterAttachSole();

}  // namespace game
