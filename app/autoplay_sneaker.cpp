// The autoplay's strategies for the sneaker line's stations (see autoplay_station.h).
#include "autoplay_station.h"

#include <array>

#include "platform/ui.h"

namespace game {
namespace {

const bool kJoggerManager = RegisterStationStrategy("JoggerManager", HoldOnTaggedStarts);

// The decoration station: open each category in turn and choose one of its options, as a player
// dressing the shoe would, with a picture of the shoe after each category. The next button then
// comes in and the bot presses it.
struct Category {
    const char* handler;  // what its option tiles are bound to
    int option;           // the option the bot chooses
    const char* picture;
};
constexpr std::array<Category, 5> kCategories{{
    {"Colors", 4, "colour"}, {"Stickers", 0, "sticker"}, {"Oranametns", 1, "ornament"}, {"Texturs", 0, "texture"}, {"Background", 0, "background"}}};

// The shown, interactable UI button bound to `operation` with the whole number `argument`.
engine::ObjectHandle UiButtonFor(engine::World& world, const std::string& operation, int argument) {
    for (const auto& button : world.FindComponents<engine::Button>()) {
        if (!button->interactable || !button->IsActiveAndEnabled() || button->IsWorldButton()) continue;
        for (const engine::ClickBinding& b : button->onClick) {
            if (b.operation == operation && b.argument.kind == engine::OperationKind::Integer && b.argument.integer == argument) return button->ObjectRef();
        }
    }
    return {};
}

bool DressInEveryCategory(StationHands& hands) {
    static engine::ObjectHandle station;
    static size_t step = 0;               // two taps a category: its button, then an option
    static engine::ScreenRect lastPlace;  // where the next button to tap was last frame
    if (station != hands.Station().ObjectRef()) {
        station = hands.Station().ObjectRef();
        step = 0;
    }
    if (step >= 2 * kCategories.size()) return false;  // dressed: the next button is on its way
    const Category& category = kCategories[step / 2];
    const bool option = step % 2 == 1;
    const engine::ObjectHandle button = option ? UiButtonFor(hands.World(), category.handler, category.option)
                                               : UiButtonFor(hands.World(), "SelectBtns", static_cast<int>(step / 2));
    if (!button) return false;
    // The category strip bounces in at the start: tap a button once it stands still.
    const engine::ScreenRect place = button->GetComponent<engine::RectTransform>()->ScreenRectPixels();
    const bool still = place.x == lastPlace.x && place.y == lastPlace.y;
    lastPlace = place;
    if (!still) {
        hands.Progress();
        return true;
    }
    if (!option && step > 0) hands.Picture(kCategories[step / 2 - 1].picture);
    hands.Tap(button, option ? std::string("choose one ") + category.picture : std::string("open the ") + category.picture + "s");
    ++step;
    return true;
}

const bool kJoggerDecorationManager = RegisterStationStrategy("JoggerDecorationManager", DressInEveryCategory);

}  // namespace
}  // namespace game
