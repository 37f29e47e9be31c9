// The relay on the sole station's animated object: the working clips' end events call
// AnimationEnd, which passes them on as AnimationComplete to the live sneaker sole station
// (JoggerManager::Instance). The relay has no data of its own.
#pragma once

#include "platform/world.h"

namespace game {

class AnimationHandler : public engine::Component {
public:
    // Bound as the event at the end of each working clip; calls AnimationComplete on the live
    // sneaker sole station, and does nothing while there is none.
    void AnimationEnd();
};

// Registers "AnimationHandler" with the reflection registry.
void RegisterAnimationHandler();

}  // namespace game
