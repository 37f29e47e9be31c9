// The autoplay's strategy for the knitting and stitching station (see autoplay_station.h): it
// picks a design once the shelf has come to rest, taps the knitting control on the beat by
// watching the node's box come over the control's, and then holds the pointer down while the
// stitches grow. It reads the scene; what a tap does is left to the station.
#include <cmath>
#include <string>

#include "autoplay_station.h"
#include "heel/heel_mini_game_manager.h"
#include "platform/physics2d.h"
#include "platform/ui.h"

namespace game {
namespace {

using engine::ObjectHandle;

// What the bot remembers between frames of one visit of the station.
struct Watch {
    engine::ComponentHandle station;
    float lastNodeX = NAN;
    ObjectHandle lastColors;
    engine::Vec2 lastCard{NAN, NAN};
    bool chosenShot = false;
    bool stitchingShot = false;
    bool halfStitchedShot = false;
};

// The colour group being knitted, as the station has it (the latest choice decides, whoever
// made it).
ObjectHandle CurrentColours(const HeelMiniGameManager& station) {
    const ObjectHandle& colours = station.CurrentColors();
    return colours && colours->ActiveInHierarchy() ? colours : ObjectHandle();
}

ObjectHandle KnittingControl(engine::World& world) {
    for (const auto& collider : world.FindComponents<engine::Collider2D>()) {
        const ObjectHandle o = collider->ObjectRef();
        if (collider->IsActiveAndEnabled() && o->CompareTag("Player")) return o;
    }
    return {};
}

// A design card, once the shelf stands still (its intro swings it across the screen first).
bool ChooseDesign(StationHands& hands, Watch& watch) {
    ObjectHandle card;
    for (const auto& button : hands.World().FindComponents<engine::Button>()) {
        if (!button->Object().ActiveInHierarchy() || button->onClick.empty() || button->onClick.front().operation != "SelectSocks") continue;
        if (button->onClick.front().argument.integer == 1) card = button->ObjectRef();
    }
    if (!card) return false;
    const engine::ScreenRect r = card->GetComponent<engine::RectTransform>()->ScreenRectPixels();
    const engine::Vec2 at{r.x, r.y};
    const bool still = at.x == watch.lastCard.x && at.y == watch.lastCard.y;
    watch.lastCard = at;
    if (!still) return true;  // the shelf is still swinging in
    hands.Tap(card, "choose a sock design");
    return true;
}

bool Knit(StationHands& hands, Watch& watch, const ObjectHandle& colours) {
    const ObjectHandle control = KnittingControl(hands.World());
    const ObjectHandle node = colours->ChildCount() > 0 ? colours->GetChild(0) : ObjectHandle();
    const auto nodeBox = node ? node->GetComponent<engine::Collider2D>() : engine::Ref<engine::Collider2D>();
    const auto controlBox = control ? control->GetComponent<engine::Collider2D>() : engine::Ref<engine::Collider2D>();
    if (!nodeBox || !controlBox) return false;
    // The control's origin is its resting height; a player touches its face, which carries no collider.
    const ObjectHandle face = control->ChildCount() > 0 ? control->GetChild(0) : control;
    if (!watch.chosenShot) {
        watch.chosenShot = true;
        hands.Picture("design_chosen");
    }
    if (colours != watch.lastColors) {
        if (watch.lastColors) hands.Picture("first_colour_knitted");
        watch.lastColors = colours;
    }
    const float x = node->Position().x;
    const float step = std::isnan(watch.lastNodeX) ? 0.0f : x - watch.lastNodeX;
    watch.lastNodeX = x;
    // Standing still: the sweep has not begun, and the first tap on the control starts it.
    if (step == 0.0f) {
        hands.Tap(face, "start the sweep");
        return true;
    }
    // The press is read in the next frame: aim where the node will be then, at the control's middle.
    const engine::Bounds c = controlBox->Bounds();
    const float ahead = x + (step > 0 ? step : 0.0f);
    const float middle = (c.min.x + c.max.x) * 0.5f;
    const float slack = (c.max.x - c.min.x) * 0.25f;
    if (step > 0 && std::fabs(ahead - middle) <= slack) hands.Tap(face, "knit on the beat");
    hands.Progress();  // the node sweeps on: the bot is waiting for the beat
    return true;
}

bool Stitch(StationHands& hands, Watch& watch, const HeelMiniGameManager& station) {
    if (!watch.stitchingShot) {
        watch.stitchingShot = true;
        hands.Picture("knitted");
    }
    if (!hands.Held()) {
        if (!station.Stiches.empty() && station.Stiches.front()) hands.HoldOn(station.Stiches.front(), "stitch");
        return true;
    }
    int full = 0;
    for (const ObjectHandle& stitch : station.Stiches) full += stitch && stitch->LocalScale().x >= 1 && stitch->LocalScale().y >= 1;
    if (!watch.halfStitchedShot && full * 2 >= static_cast<int>(station.Stiches.size())) {
        watch.halfStitchedShot = true;
        hands.Picture("half_stitched");
    }
    hands.Progress();  // the stitches grow while held
    return true;
}

bool PlayKnittingStation(StationHands& hands) {
    static Watch watch;
    auto& station = static_cast<HeelMiniGameManager&>(hands.Station());
    if (watch.station != station.Handle()) {
        watch = Watch{};
        watch.station = station.Handle();
    }
    if (station.StichingScene && station.StichingScene->ActiveInHierarchy()) return Stitch(hands, watch, station);
    if (hands.Held()) {
        hands.Release();
        return true;
    }
    if (const ObjectHandle colours = CurrentColours(station)) return Knit(hands, watch, colours);
    return ChooseDesign(hands, watch);
}

const bool kHeelMiniGameManager = RegisterStationStrategy("HeelMiniGameManager", PlayKnittingStation);

}  // namespace
}  // namespace game
