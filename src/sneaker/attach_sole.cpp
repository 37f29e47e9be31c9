// The placement target; see attach_sole.h.
#include "sneaker/attach_sole.h"

#include "platform/reflection.h"
#include "platform/render.h"
#include "services/placement.h"
#include "sneaker/jogger_uper_joint_manager.h"

namespace game {

void AttachSole::OnTriggerEnter(engine::ComponentHandle other) {
    engine::Component* collider = other.Get();
    if (!collider) return;
    engine::SceneObject& part = collider->Object();
    // Parts are matched by object name alone, so renaming only the part or only the target in the
    // scene leaves this target unfilled.
    if (part.Name() != Object().Name()) return;
    part.SetActive(false);
    // Without a sprite only the tint is skipped; the station still advances.
    if (auto sprite = GetComponent<engine::SpriteRenderer>()) sprite->color = {1, 1, 1, 1};
    if (JoggerUperJointManager* joining = JoggerUperJointManager::Instance.Get()) {
        // Each call brings in the next DragItems entry, so one fill must call it once.
        joining->nextItem();
    } else if (PlacementListener* listener = Live<PlacementListener>(GetWorld())) {
        listener->NextItem();
    }
}

void RegisterAttachSole() { engine::TypeRegistry::Global().Add<AttachSole>("AttachSole"); }

}  // namespace game
