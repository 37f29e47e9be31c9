// Components: enabling and the object a component is on. See component.h; the lifecycle steps
// and the sequence calls are run by the world (world.cpp).
#include "platform/component.h"

#include "platform/scene_object.h"

namespace engine {

SceneObject& Component::Object() const { return *object_; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (destroying_ || !awoken_) return;
    SceneObject* o = object_.Get();
    const bool shouldBeLive = enabled && o && o->ActiveInHierarchy();
    if (shouldBeLive && !live_) {
        live_ = true;
        OnEnable();
    } else if (!shouldBeLive && live_) {
        live_ = false;
        OnDisable();
    }
}

bool Component::IsActiveAndEnabled() const { return live_ && !destroying_; }

}  // namespace engine
