// Registers the sneaker line's component types (the sole station and its clip relay) with the
// reflection registry, so that scene files can name them. Called once at start-up.
#pragma once

namespace game {
void RegisterSneakerTypes();
}
