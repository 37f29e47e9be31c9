// The draggable object; see drag.h for the rule.
#include "services/drag.h"

#include <algorithm>

#include "platform/reflection.h"
#include "platform/world.h"

namespace game {

engine::Vec3 Drag::PointerWorld() const {
    engine::World& world = GetWorld();
    return world.MainCamera().ScreenToWorld(world.GetInput().PointerPosition());
}

void Drag::SetPosition() { Object().SetPosition(MyPos); }

void Drag::OnPointerDown() {
    const engine::Vec3 at = Object().Position();
    MyPos = at;
    PrePoint = at;
    offset = at - PointerWorld();
    ActionDownEvent.Notify();
}

void Drag::OnPointerDrag() {
    if (DragObj || Pause) return;
    const engine::Vec3 pointer = PointerWorld();
    const engine::Vec3 target{pointer.x + offset.x, pointer.y + offset.y, 0};
    engine::SceneObject& object = Object();
    if (direction) {
        // A target at the last accepted X, or left of it, leaves the object where it is.
        if (target.x > PrePoint.x) {
            PrePoint = {target.x, PrePoint.y, 0};
            object.SetPosition(PrePoint);
        }
    } else {
        object.SetPosition(target);
    }
    if (Bound) {
        // Whether or not it moved: a refused one-way move still ends inside the box, at Z 0.
        const engine::Vec3 at = object.Position();
        object.SetPosition({std::clamp(at.x, kMinX, kMaxX), std::clamp(at.y, kMinY, kMaxY), 0});
    }
    ActionMoveEvent.Notify();
}

void Drag::OnPointerUp() {
    ActionUpEvent.Notify();
    if (!Object().CompareTag(kStayTag)) SetPosition();
}

void RegisterDrag() {
    engine::TypeRegistry::Global()
        .Add<Drag>("Drag")
        .Field("DragObj", &Drag::DragObj)
        .Field("Bound", &Drag::Bound)
        .Field("direction", &Drag::direction)
        // Process-wide run-time state (the settings panel sets it): read by scripts, never set.
        .ReadOnly("Pause", [](const Drag&) { return Drag::Pause; })
        .Operation("SetPosition", &Drag::SetPosition);
}

}  // namespace game
