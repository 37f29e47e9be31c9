// Scene names of the sneaker line's types; see sneaker_types.h.
#include "sneaker/sneaker_types.h"

#include "platform/reflection.h"
#include "sneaker/animation_handler.h"
#include "sneaker/jogger_manager.h"

namespace game {

// Adds two component types to the global type registry, tying the names that scene data uses to
// the C++ members and operations behind them. The strings are separate from the member pointers,
// so renaming a member leaves the scene name as it was, while changing a string cuts off data that
// uses the old one.
void RegisterSneakerTypes() {
    auto& r = engine::TypeRegistry::Global();
    // No Inherits call here, so Indicator, Nextbtn and Level are listed with the type's other
    // fields.
    r.Add<JoggerManager>("JoggerManager")
        .Field("Items", &JoggerManager::Items)
        .Field("PencilMasks1", &JoggerManager::PencilMasks1)
        .Field("PencilMasks2", &JoggerManager::PencilMasks2)
        .Field("CuttingItems", &JoggerManager::CuttingItems)
        .Field("Traces", &JoggerManager::Traces)
        .Field("ItemToHid", &JoggerManager::ItemToHid)
        .Field("PencilTip", &JoggerManager::PencilTip)
        .Field("AnimatorObject", &JoggerManager::AnimatorObject)
        .Field("OuterSheet", &JoggerManager::OuterSheet)
        .Field("Indicator", &JoggerManager::Indicator)
        .Field("Nextbtn", &JoggerManager::Nextbtn)
        .Field("Level", &JoggerManager::Level)
        .Operation("AnimationComplete", &JoggerManager::AnimationComplete)
        .Operation("Nextlevel", &JoggerManager::Nextlevel);
    r.Add<AnimationHandler>("AnimationHandler").Operation("AnimationEnd", &AnimationHandler::AnimationEnd);
}

}  // namespace game
