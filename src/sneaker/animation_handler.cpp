// The clip-end relay; see animation_handler.h.
#include "sneaker/animation_handler.h"

#include "platform/log.h"
#include "platform/reflection.h"
#include "sneaker/jogger_manager.h"

namespace game {

void AnimationHandler::AnimationEnd() {
    engine::Ref<StationManager> manager = Manager;
    if (!manager) manager = JoggerManager::Instance;
    if (!manager) return;
    std::string error;
    if (!engine::InvokeOperation(*manager, "AnimationComplete", error)) engine::Log::Error("SCENE: AnimationHandler on '" + Object().Path() + "': " + error);
}

void RegisterAnimationHandler() {
    engine::TypeRegistry::Global()
        .Add<AnimationHandler>("AnimationHandler")
        .Field("Manager", &AnimationHandler::Manager)
        .Operation("AnimationEnd", &AnimationHandler::AnimationEnd);
}

}  // namespace game
