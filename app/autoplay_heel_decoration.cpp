// The autoplay's strategy for the heel decoration station (see autoplay_station.h): once the gun
// has come to rest, it is dragged so that its tip lands on the spot waiting for glue, spot after
// spot; each part, once it has come to rest, is dragged onto the outline of its name; then the
// shoe is dressed in every category. It reads the scene; what a drag does is left to the station.
#include <cmath>
#include <memory>

#include "autoplay_station.h"
#include "heel/heel_decoration_manager.h"
#include "sneaker/attach_sole.h"

namespace game {
namespace {

using engine::ObjectHandle;
using engine::Vec3;

constexpr float kRestTolerance = 0.01f;
constexpr float kDragSeconds = 0.8f;

ObjectHandle OutlineNamed(engine::World& world, const std::string& name) {
    for (const auto& target : world.FindComponents<AttachSole>()) {
        if (target->Object().Name() == name && target->Object().ActiveInHierarchy()) return target->ObjectRef();
    }
    return {};
}

struct Visit {
    engine::ObjectHandle station;
    int gluedShots = 0;  // pictures taken of the glue so far
    bool partsShot = false;
    Vec3 partWasAt{NAN, NAN, NAN};  // where the part to place stood last frame
};

// A picture of the glue as each spot is glued.
void PictureGlue(StationHands& hands, const HeelDecorationManager& station, Visit& visit) {
    const int spot = station.GluedSpots();
    if (spot <= visit.gluedShots) return;
    visit.gluedShots = spot;
    hands.Picture(spot == 1 ? "first_glue" : "glued");
}

bool Glue(StationHands& hands, const HeelDecorationManager& station) {
    const int spot = station.GluedSpots();
    if (spot >= HeelDecorationManager::kSpotsToGlue) return false;
    const ObjectHandle& gun = station.Gun;
    const ObjectHandle& glue = At(station.Glues, static_cast<size_t>(spot));
    if (!gun || !station.GunTip || !glue) return false;
    // The gun is taken at its middle, so it moves with the finger: put the tip on the spot.
    const Vec3 tipFromGun = station.GunTip->Position() - gun->Position();
    const Vec3 to = glue->Position() - tipFromGun;
    hands.Drag(gun, {to.x, to.y, 0}, kDragSeconds, spot == 0 ? "glue the first spot" : "glue the second spot");
    return true;
}

bool PlaceParts(StationHands& hands, const HeelDecorationManager& station, Visit& visit) {
    for (const ObjectHandle& part : station.DragItems) {
        if (!part || !part->ActiveInHierarchy()) continue;
        // Still coming in; a part a player let go of on its way in is taken where it stands.
        const Vec3 at = part->Position();
        const bool still = at.x == visit.partWasAt.x && at.y == visit.partWasAt.y;
        visit.partWasAt = at;
        if (std::fabs(at.x - HeelDecorationManager::kPartX) > kRestTolerance && !still) return false;
        const ObjectHandle outline = OutlineNamed(hands.World(), part->Name());
        if (!outline) return false;
        if (!visit.partsShot) {
            visit.partsShot = true;
            hands.Picture("parts");
        }
        hands.Drag(part, outline->Position(), kDragSeconds, "place the " + part->Name());
        return true;
    }
    return false;
}

StationStrategy PlayHeelDecoration() {
    auto visit = std::make_shared<Visit>();
    StationStrategy dress = DressInEveryCategory({{"Colors", 1, "colour"},
                                                  {"Heel", 0, "heel"},
                                                  {"Oranametns", 2, "ornament"},
                                                  {"Buckles", 0, "buckle"},
                                                  {"Flap", 0, "flap"},
                                                  {"Background", 2, "background"}});
    return [visit, dress](StationHands& hands) {
        auto* station = dynamic_cast<HeelDecorationManager*>(&hands.Station());
        if (!station) return false;
        if (!(visit->station == station->ObjectRef())) *visit = Visit{station->ObjectRef()};
        PictureGlue(hands, *station, *visit);
        if (station->Gluing()) return Glue(hands, *station);
        if (station->ReadySole && station->ReadySole->ActiveInHierarchy()) return dress(hands);
        if (station->GluedSpots() < HeelDecorationManager::kSpotsToGlue) return false;  // the gun is coming in
        if (PlaceParts(hands, *station, *visit)) return true;
        // The gun leaving, or a part coming in: the station is moving on.
        hands.Progress();
        return true;
    };
}

const bool kHeelDecorationManager = RegisterStationStrategy("HeelDecorationManager", PlayHeelDecoration());

}  // namespace
}  // namespace game
