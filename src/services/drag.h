// Drag: the component that lets the player pick up a scene object with the pointer and move it.
// Put it, in scene data, on an object that has a 2D collider: the pointer's press, drag and
// release on that collider come to it (the physics module routes them).
//
//   Press    MyPos and PrePoint become the object's world position; offset becomes that position
//            minus the pointer's world point; ActionDownEvent is notified. Press ignores DragObj
//            and Pause.
//   Drag     every frame the pointer stays down: unless DragObj or Pause, the object goes to the
//            pointer's world point plus offset at world Z 0 (in `direction` mode only to the
//            right, along the Y of PrePoint), is clamped into X -7..7.5, Y -3.6..4 (inclusive)
//            when Bound is set, and ActionMoveEvent is notified.
//   Release  ActionUpEvent is notified; then, unless the object is tagged "Dont", SetPosition()
//            puts it back at MyPos (its Z included). Release ignores DragObj and Pause.
//
// Drag.Pause is process-wide: the sound manager's settings panel sets it while it is open, and no
// draggable object follows the pointer then. A station ends an object's draggability for good by
// removing the component (World::Destroy of the component). World points come from the main
// camera's conversion of the pointer's screen point at depth 0 (an orthographic camera).
//
// Used by the joining station (parts and the piece to stitch) and the heel decoration station.
#pragma once

#include <functional>

#include "platform/math.h"
#include "platform/notifier.h"
#include "platform/component.h"
#include "platform/scene_object.h"

namespace game {

class Drag : public engine::Component {
public:
    // True while the settings panel is open; false at start.
    static inline bool Pause = false;

    // Scene fields, all false by default.
    bool DragObj = false;    // the object never follows the pointer (press and release still run)
    bool Bound = false;      // every drag step ends clamped into the box below
    bool direction = false;  // one-way: only to larger world X, at the Y of the press

    // The box of Bound, world units, limits included.
    static constexpr float kMinX = -7.0f, kMaxX = 7.5f, kMinY = -3.6f, kMaxY = 4.0f;
    // The tag of objects that stay where they are released.
    static constexpr const char* kStayTag = "Dont";

    // Subscriptions to the three notifications; an id removes its subscription (an unknown id
    // changes nothing).
    engine::Notifier::Id AddActionDownEvent(std::function<void()> callback) { return ActionDownEvent.Add(std::move(callback)); }
    engine::Notifier::Id AddActionMoveEvent(std::function<void()> callback) { return ActionMoveEvent.Add(std::move(callback)); }
    engine::Notifier::Id AddActionUpEvent(std::function<void()> callback) { return ActionUpEvent.Add(std::move(callback)); }
    void RemoveActionDownEvent(engine::Notifier::Id id) { ActionDownEvent.Remove(id); }
    void RemoveActionMoveEvent(engine::Notifier::Id id) { ActionMoveEvent.Remove(id); }
    void RemoveActionUpEvent(engine::Notifier::Id id) { ActionUpEvent.Remove(id); }

    // Puts the object back at its world position of the last press.
    void SetPosition();

    void OnPointerDown() override;
    void OnPointerDrag() override;
    void OnPointerUp() override;

    // The press position (where a release returns the object) and the last accepted one-way
    // position, world units.
    engine::Vec3 PressPosition() const { return MyPos; }
    engine::Vec3 LastAccepted() const { return PrePoint; }

private:
    engine::Vec3 PointerWorld() const;

    engine::Vec3 offset{};
    engine::Vec3 MyPos{};
    engine::Vec3 PrePoint{};
    engine::Notifier ActionDownEvent;
    engine::Notifier ActionMoveEvent;
    engine::Notifier ActionUpEvent;
};

// Registers "Drag" (DragObj, Bound, direction; SetPosition) with the reflection registry.
void RegisterDrag();

}  // namespace game
