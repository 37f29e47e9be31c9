// Reaching what is live in a world; see live.h.
#include "services/live.h"

#include "platform/scene_object.h"

namespace game {

bool GoToNextSceneOn(engine::SceneObject& object) {
    for (const engine::Ref<engine::Component>& component : object.GetComponents<engine::Component>()) {
        if (auto* advance = dynamic_cast<SceneAdvance*>(component.Get())) {
            advance->GoToNextScene();
            return true;
        }
    }
    return false;
}

}  // namespace game
