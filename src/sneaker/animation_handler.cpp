// The clip-end relay; see animation_handler.h.
#include "sneaker/animation_handler.h"

#include "platform/reflection.h"
#include "sneaker/jogger_manager.h"

namespace game {

// The instance is looked up at each clip end rather than kept, so the event goes to whichever
// station is live at that moment.
void AnimationHandler::AnimationEnd() {
    if (JoggerManager* manager = JoggerManager::Instance.Get()) manager->AnimationComplete();
}

void RegisterAnimationHandler() {
    engine::TypeRegistry::Global().Add<AnimationHandler>("AnimationHandler").Operation("AnimationEnd", &AnimationHandler::AnimationEnd);
}

}  // namespace game
