// The autoplay's strategy for the lace station (see autoplay_station.h): tap one of the design
// buttons, then press the lace's start badge and hold until the bow has popped in. A release
// half way (and a second press on the badge) plays the resume path as a player would; a hold cut
// short from outside is taken up again on the badge.
#include "autoplay_station.h"

#include <vector>

#include "platform/physics2d.h"
#include "platform/ui.h"
#include "sneaker/jogger_mini_game_manager.h"

namespace game {
namespace {

using engine::ObjectHandle;

// A shown, interactable design button (one whose click calls Selection), the n-th of those shown.
ObjectHandle DesignButton(engine::World& world, uint64_t n) {
    std::vector<ObjectHandle> shown;
    for (const auto& button : world.FindComponents<engine::Button>()) {
        if (!button->interactable || !button->IsActiveAndEnabled() || !button->Object().ActiveInHierarchy()) continue;
        for (const engine::ClickBinding& binding : button->onClick) {
            if (binding.operation == "Selection") shown.push_back(button->ObjectRef());
        }
    }
    return shown.empty() ? ObjectHandle() : shown[n % shown.size()];
}

// The lace's start badge, when it can be pressed.
ObjectHandle LaceStart(engine::World& world, StationHands& hands) {
    for (const auto& collider : world.FindComponents<engine::Collider2D>()) {
        const ObjectHandle o = collider->ObjectRef();
        if (collider->IsActiveAndEnabled() && o->CompareTag("Finish") && hands.OnScreen(o)) return o;
    }
    return {};
}

// What one visit of the station has seen so far; a new station starts afresh.
struct Visit {
    engine::ComponentHandle station;
    int heldFrames = 0;
    int presses = 0;
    bool chosen = false;
};

bool PlayLaces(StationHands& hands) {
    static Visit visit;
    engine::World& world = hands.World();
    if (visit.station != hands.Station().Handle()) visit = Visit{hands.Station().Handle()};

    // A design chosen by someone else (a player's own tap) counts as chosen.
    const auto* station = dynamic_cast<const JoggerMiniGameManager*>(&hands.Station());
    if (station && station->Drawing()) visit.chosen = true;
    if (!visit.chosen) {
        ObjectHandle design = DesignButton(world, world.Time().frameCount);
        if (!design) return false;
        hands.Picture("designs");
        hands.Tap(design, "choose a lace design");
        visit.chosen = true;
        return true;
    }
    // Holding on after the lace is drawn is harmless: the bot lets go when the next button rests.
    if (hands.Held()) {
        ++visit.heldFrames;
        if (visit.heldFrames == 150) hands.Picture("drawing");
        // Let go once half way through, as a player might, then press on the badge again.
        if (visit.presses == 1 && visit.heldFrames == 240) {
            hands.Release();
            return true;
        }
        hands.Progress();
        return true;
    }
    ObjectHandle start = LaceStart(world, hands);
    // Once the lace is drawn the badge stays: nothing more to press.
    if (!start || (station && !station->Drawing())) return false;
    if (visit.presses == 0) hands.Picture("chosen");
    hands.HoldOn(start, visit.presses == 0 ? "draw the lace" : "draw the lace on");
    ++visit.presses;
    return true;
}

const bool kJoggerMiniGameManager = RegisterStationStrategy("JoggerMiniGameManager", PlayLaces);

}  // namespace
}  // namespace game
