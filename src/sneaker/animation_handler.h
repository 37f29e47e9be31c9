// The relay on the station's animated object: the working clips' end events call AnimationEnd,
// which passes them to the live sneaker sole station. It has no data of its own.
#pragma once

#include "platform/world.h"

namespace game {

class AnimationHandler : public engine::Component {
public:
    // Bound as the event at the end of each working clip; tells JoggerManager::Instance.
    void AnimationEnd();
};

}  // namespace game
