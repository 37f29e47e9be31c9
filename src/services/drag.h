// The drag pause flag: true while the settings panel is open; no draggable object follows the
// pointer then. Process-wide, false at start.
#pragma once

namespace game {

struct Drag {
    static inline bool Pause = false;
};

}  // namespace game
