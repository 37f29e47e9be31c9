// The relay on a station's animated object: the working clips' end events call AnimationEnd,
// which passes them on as AnimationComplete to the station manager. Which manager is the scene's
// choice: `Manager` when set, else the live sneaker sole station (JoggerManager::Instance).
#pragma once

#include "platform/world.h"
#include "services/station.h"

namespace game {

class AnimationHandler : public engine::Component {
public:
    // Scene field, optional: the manager that hears the clip ends.
    engine::Ref<StationManager> Manager;

    // Bound as the event at the end of each working clip; calls AnimationComplete on the manager.
    void AnimationEnd();
};

// Registers "AnimationHandler" with the reflection registry.
void RegisterAnimationHandler();

}  // namespace game
