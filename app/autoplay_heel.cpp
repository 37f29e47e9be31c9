// The autoplay's strategies for the heel line's stations (see autoplay_station.h).
#include <memory>

#include "autoplay_station.h"

namespace game {
namespace {

// Trace-and-cut, as HoldOnTaggedStarts plays it (hold on each start badge, keep holding while the
// clips run), with a picture of the tool on its way round in each hold: the first hold traces,
// the second cuts.
StationStrategy HoldWithPictures() {
    struct State {
        engine::ObjectHandle station;  // the counts are per station scene
        bool held = false;
        int holds = 0;
        int heldFrames = 0;
    };
    auto state = std::make_shared<State>();
    return [state](StationHands& hands) {
        if (!(state->station == hands.Station().ObjectRef())) *state = State{hands.Station().ObjectRef()};
        // The pointer reads as held from the frame after the bot put it down.
        const bool held = hands.Held();
        if (held && !state->held) ++state->holds;
        state->held = held;
        state->heldFrames = held ? state->heldFrames + 1 : 0;
        if (state->heldFrames == 150) hands.Picture(state->holds == 1 ? "tracing" : "cutting");
        return HoldOnTaggedStarts(hands);
    };
}

const bool kHeelSoleManager = RegisterStationStrategy("HeelSoleManager", HoldWithPictures());
const bool kHeelVamp = RegisterStationStrategy("HeelVamp", HoldWithPictures());

}  // namespace
}  // namespace game
