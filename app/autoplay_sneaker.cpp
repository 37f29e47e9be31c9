// The autoplay's strategies for the sneaker line's stations (see autoplay_station.h).
#include "autoplay_station.h"

namespace game {
namespace {

const bool kJoggerManager = RegisterStationStrategy("JoggerManager", HoldOnTaggedStarts);

}  // namespace
}  // namespace game
