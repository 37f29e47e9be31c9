// The placement listener; see placement.h.
#include "services/placement.h"

#include "platform/component.h"
#include "platform/scene_object.h"

namespace game {

namespace {
engine::ComponentHandle& Listener() {
    static engine::ComponentHandle listener;
    return listener;
}
}  // namespace

void SetPlacementListener(engine::ComponentHandle listener) { Listener() = listener; }

PlacementListener* LivePlacementListener() {
    engine::Component* component = Listener().Get();
    // A sideways cast between unrelated bases needs the run-time type; a live component that does
    // not implement PlacementListener gives null, just as a destroyed one does.
    return component ? dynamic_cast<PlacementListener*>(component) : nullptr;
}

}  // namespace game
