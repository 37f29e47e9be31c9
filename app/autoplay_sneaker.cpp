// The autoplay's strategies for the sneaker line's stations (see autoplay_station.h).
#include "autoplay_station.h"

namespace game {
namespace {

const bool kJoggerManager = RegisterStationStrategy("JoggerManager", HoldOnTaggedStarts);

// The decoration station: one option in each of the five categories.
const bool kJoggerDecorationManager = RegisterStationStrategy(
    "JoggerDecorationManager",
    DressInEveryCategory({{"Colors", 4, "colour"}, {"Stickers", 0, "sticker"}, {"Oranametns", 1, "ornament"}, {"Texturs", 0, "texture"}, {"Background", 0, "background"}}));

}  // namespace
}  // namespace game
