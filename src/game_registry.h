// Registers every component type of the game with the reflection registry, so that scene files
// can name them. Called once at start-up (the binary, tests, tools).
#pragma once

namespace game {
void RegisterGameTypes();
}
