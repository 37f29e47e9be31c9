// The autoplay's strategy for the upper cutting station (see autoplay_station.h): hold on the
// start badge for the first design, keep holding while the scissors cut, let go once they have
// left, and for every later design hold again where the hint points (the scissors) when it shows.
// Pictures: the start, each design half cut, and the white flash between designs.
#include <cmath>
#include <string>

#include "autoplay_station.h"
#include "platform/physics2d.h"
#include "sneaker/uper_making_manager.h"

namespace game {
namespace {

using engine::ObjectHandle;

// What the bot remembers within one visit of the station.
struct UperMakingPlay {
    ObjectHandle station;
    int cuts = 0;
    bool cutPictured = false;
    int flashesPictured = 0;
    double heldSince = 0;
    engine::Vec3 lastScissors{};
    float lastAlpha = 0;
};

// A start badge ("Finish") that still answers a press, on screen.
ObjectHandle ReachableStart(StationHands& hands) {
    for (const auto& collider : hands.World().FindComponents<engine::Collider2D>()) {
        if (!collider->IsActiveAndEnabled()) continue;
        const ObjectHandle o = collider->ObjectRef();
        if (o->CompareTag("Finish") && o->ActiveInHierarchy() && hands.OnScreen(o)) return o;
    }
    return {};
}

bool PlayUperMaking(StationHands& hands) {
    static UperMakingPlay play;
    auto* station = dynamic_cast<UperMakingManager*>(&hands.Station());
    if (!station || !station->Scissor) return false;
    if (play.station != station->ObjectRef()) play = UperMakingPlay{station->ObjectRef()};
    const double now = hands.World().Time().realtime;
    const ObjectHandle& scissors = station->Scissor;
    const engine::Vec3 at = scissors->Position();
    const float alpha = station->Fader ? station->Fader->color.a : 0.0f;
    // The station is busy with its own steps while the scissors move or the flash runs.
    const bool busy = std::fabs(at.x - play.lastScissors.x) > 1e-4f || std::fabs(at.y - play.lastScissors.y) > 1e-4f ||
                      alpha != play.lastAlpha;
    play.lastScissors = at;
    play.lastAlpha = alpha;
    if (alpha >= 1.0f && play.flashesPictured < play.cuts) {
        hands.Picture("flash_" + std::to_string(play.cuts));
        play.flashesPictured = play.cuts;
    }

    if (hands.Held()) {
        // Once the scissors have left the screen the cut is over.
        if (!hands.OnScreen(scissors)) {
            hands.Release();
            return true;
        }
        if (!play.cutPictured && now - play.heldSince > 2.0) {
            hands.Picture("cutting_" + std::to_string(play.cuts));
            play.cutPictured = true;
        }
        hands.Progress();  // the clip runs while held
        return true;
    }
    const engine::SceneObject* hint = station->Indicator.Get();
    ObjectHandle start = ReachableStart(hands);
    if (start || (hint && hint->ActiveInHierarchy() && hands.OnScreen(scissors))) {
        if (start) hands.Picture("start");
        ++play.cuts;
        play.cutPictured = false;
        play.heldSince = now;
        hands.HoldOn(start ? start : scissors, "cut design " + std::to_string(play.cuts));
        return true;
    }
    // A cut let go of half way (the settings panel, a lifted finger) stands still with the hint
    // hidden: holding again anywhere cuts on.
    // The station's readiness is what counts, not who pressed the badge (a player may have).
    if (!busy && station->IsReady() && hands.OnScreen(scissors)) {
        play.heldSince = now;
        hands.HoldOn(scissors, "hold again to cut on");
        return true;
    }
    if (busy) hands.Progress();
    return busy;
}

const bool kUperMakingManager = RegisterStationStrategy("UperMakingManager", PlayUperMaking);

}  // namespace
}  // namespace game
