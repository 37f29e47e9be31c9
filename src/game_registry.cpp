#include "game_registry.h"

#include "platform/engine_types.h"

namespace game {

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterEngineTypes();
}

}  // namespace game
