// The clip-end relay; see animation_handler.h.
#include "sneaker/animation_handler.h"

#include "sneaker/jogger_manager.h"

namespace game {

void AnimationHandler::AnimationEnd() {
    if (auto manager = JoggerManager::Instance) manager->AnimationComplete();
}

}  // namespace game
