// Registers every component type of the engine with the reflection registry (sprites, masks,
// particles, UI, audio, animation, colliders), so scene files can name them. Safe to call more
// than once.
#pragma once

namespace engine {
void RegisterEngineTypes();
}
