// The decoration stations' dressing, shared by both lines' strategies (see autoplay_station.h).
#include <memory>
#include <utility>

#include "autoplay_station.h"
#include "platform/ui.h"

namespace game {
namespace {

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

}  // namespace

StationStrategy DressInEveryCategory(std::vector<DecorationChoice> choices) {
    struct State {
        engine::ObjectHandle station;  // the steps are per visit of the station
        size_t step = 0;               // two taps a category: its button, then an option
        engine::ScreenRect lastPlace;  // where the next button to tap was last frame
    };
    auto state = std::make_shared<State>();
    return [state, choices = std::move(choices)](StationHands& hands) {
        if (state->station != hands.Station().ObjectRef()) *state = State{hands.Station().ObjectRef(), 0, {}};
        if (state->step >= 2 * choices.size()) return false;  // dressed: the next button is on its way
        const DecorationChoice& category = choices[state->step / 2];
        const bool option = state->step % 2 == 1;
        const engine::ObjectHandle button = option ? UiButtonFor(hands.World(), category.handler, category.option)
                                                   : UiButtonFor(hands.World(), "SelectBtns", static_cast<int>(state->step / 2));
        if (!button && option) {
            // The category's strip is not open (a player's tap closed it or opened another one):
            // open it again.
            --state->step;
            hands.Progress();
            return true;
        }
        if (!button) return false;
        // The category strip slides in: tap a button once it stands still.
        const engine::ScreenRect place = button->GetComponent<engine::RectTransform>()->ScreenRectPixels();
        const bool still = place.x == state->lastPlace.x && place.y == state->lastPlace.y;
        state->lastPlace = place;
        if (!still) {
            hands.Progress();
            return true;
        }
        if (!option && state->step > 0) hands.Picture(choices[state->step / 2 - 1].picture);
        hands.Tap(button, option ? std::string("choose one ") + category.picture : std::string("open the ") + category.picture + "s");
        ++state->step;
        return true;
    };
}

}  // namespace game
