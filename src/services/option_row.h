// Option rows: the rows of buttons of the decoration stations, where each button shows one
// object of its group (a colour, a sticker, a category's panel) and hides the others. The
// stations keep their own "used at least once" flags and bind their handlers to the buttons;
// this is the common step that every handler ends with.
//
// Depends on the station steps (station.h) and the sound manager; silent without one.
#pragma once

#include <vector>

#include "platform/sequence.h"
#include "platform/world.h"

namespace game {

// World Y to which the decoration stations raise their next button.
inline constexpr float kDecorationNextY = 1.0f;

// Shows the entry of `group` at `index` and hides every other entry, first to last. An index
// outside the group (negative or past the end) hides them all. Missing entries are skipped.
void ShowOnly(const std::vector<engine::ObjectHandle>& group, int index);

// The handlers' common step: ShowOnly, then, once every category has been used, the next button
// rises along world Y to kDecorationNextY over 1 s, linear (again on every press; a repeated
// slide ends where the button already is), then the click (effect clip 0, no loop).
void ChooseOption(const std::vector<engine::ObjectHandle>& group, int index, bool everyCategoryUsed, const engine::ObjectHandle& nextbtn);

// The category strip's slide: along its local Y (a UI element's anchored Y) to `via`, then on to
// `rest`, each leg over `seconds` of game time, linear. Start it with StartSequence; the buttons
// on the strip work all along.
engine::Sequence SlideStrip(engine::ObjectHandle strip, float via, float rest, float seconds);

}  // namespace game
