/*
 * Calls each engine module's registration function in a fixed order, once per process: a static
 * flag makes every later call return at once.
 */
#include "platform/engine_types.h"

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace engine {

void RegisterEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterAnimationTypes();
    RegisterAudioTypes();
    RegisterPhysics2DTypes();
    RegisterRenderTypes();
    RegisterUiTypes();
}

}  // namespace engine
