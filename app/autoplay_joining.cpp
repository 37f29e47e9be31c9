// The autoplay's strategy for the joining stations (see autoplay_station.h): each part, once it
// has come to rest, is dragged onto the outline of its name; then the piece is held and slid so
// that its next stitch mark comes under the needle, mark after mark, without letting go.
#include <algorithm>
#include <cmath>

#include "autoplay_station.h"
#include "platform/physics2d.h"
#include "services/drag.h"
#include "sneaker/attach_sole.h"
#include "sneaker/jogger_uper_joint_manager.h"

namespace game {
namespace {

using engine::ObjectHandle;
using engine::Vec3;

constexpr float kRestTolerance = 0.01f;
constexpr float kStitchStep = 0.05f;  // world units the finger slides per frame while stitching

ObjectHandle TargetNamed(engine::World& world, const std::string& name) {
    for (const auto& target : world.FindComponents<AttachSole>()) {
        if (target->Object().Name() == name && target->Object().ActiveInHierarchy()) return target->ObjectRef();
    }
    return {};
}

// The next mark to stitch: the first mark still there (the station stitches them in order).
ObjectHandle NextMark(const JoggerUperJointManager& station) {
    for (const ObjectHandle& mark : station.Masks) {
        if (mark) return mark;
    }
    return {};
}

bool Stitch(StationHands& hands, const JoggerUperJointManager& station, const ObjectHandle& piece) {
    const ObjectHandle mark = NextMark(station);
    if (!mark) {
        if (!hands.Held()) return false;
        hands.Picture("stitched");
        hands.Release();
        return true;
    }
    if (!hands.Held()) {
        hands.Picture("placed");
        hands.HoldOn(piece, "stitch the seam");
        return true;
    }
    // Half way along the seam, a picture of the stitches so far.
    static ObjectHandle pictured;
    if (mark == station.Masks[station.Masks.size() / 2] && !(pictured == mark)) {
        pictured = mark;
        hands.Picture("stitching");
    }
    engine::World& world = hands.World();
    // The press went to something else (a full-screen ad over the scene, say): let go, take the
    // piece again.
    const auto* physics = world.FindSystem<engine::Physics2D>();
    if (!physics || !(physics->PointerTarget() == piece)) {
        hands.Release();
        return true;
    }
    const Vec3 finger = world.MainCamera().ScreenToWorld(world.GetInput().PointerPosition());
    const Vec3 gap = station.StichPoint->Position() - mark->Position();
    const float length = std::hypot(gap.x, gap.y);
    const float step = std::min(length, kStitchStep);
    if (length > 0) hands.MoveTo({finger.x + gap.x / length * step, finger.y + gap.y / length * step, 0});
    hands.Progress();
    return true;
}

bool PlayJoining(StationHands& hands) {
    auto* station = dynamic_cast<JoggerUperJointManager*>(&hands.Station());
    if (!station || station->DragItems.empty()) return false;
    const std::vector<ObjectHandle>& items = station->DragItems;
    // A part waiting at its place on the right goes onto its outline.
    static Vec3 lastAt{NAN, NAN, NAN};
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        const ObjectHandle& part = items[i];
        if (!part || !part->ActiveInHierarchy()) continue;
        // It slides in to its place; a part a player let go of elsewhere is taken from where it
        // stands once it is still.
        const Vec3 at = part->Position();
        const bool still = at.x == lastAt.x && at.y == lastAt.y;
        lastAt = at;
        if (std::fabs(at.x - JoggerUperJointManager::kPartX) > kRestTolerance && !still) {
            hands.Progress();
            return true;
        }
        if (hands.Held()) return true;
        const ObjectHandle target = TargetNamed(hands.World(), part->Name());
        if (!target) return false;
        // A player may have pushed the piece to the edge, where its outline lies beyond the box a
        // part is kept in: bring the piece back to its place first.
        const Vec3 outline = target->Position();
        const ObjectHandle& piece = items.back();
        if ((outline.x < Drag::kMinX || outline.x > Drag::kMaxX || outline.y < Drag::kMinY || outline.y > Drag::kMaxY) && piece &&
            piece->GetComponent<Drag>()) {
            hands.Drag(piece, {JoggerUperJointManager::kPieceX, 0, 0}, 0.8f, "bring the " + piece->Name() + " back");
            return true;
        }
        if (i == 0) hands.Picture("parts");
        hands.Drag(part, target->Position(), 0.8f, "place the " + part->Name());
        return true;
    }
    // Every part is placed: the piece comes to rest, then is stitched.
    const ObjectHandle& piece = items.back();
    if (!piece || !piece->GetComponent<engine::Collider2D>()) return hands.Held();
    // Until it has come to rest at its place the piece is not taken (once stitching has begun,
    // it is taken wherever it was left).
    const bool begun = !station->Masks.empty() && !station->Masks.front();
    static Vec3 pieceWasAt{NAN, NAN, NAN};
    const Vec3 pieceAt = piece->Position();
    const bool pieceStill = pieceAt.x == pieceWasAt.x && pieceAt.y == pieceWasAt.y;
    pieceWasAt = pieceAt;
    if (!hands.Held() && !begun && std::fabs(pieceAt.x - JoggerUperJointManager::kPieceX) > kRestTolerance && !pieceStill) {
        hands.Progress();
        return true;
    }
    return Stitch(hands, *station, piece);
}

const bool kJoggerUperJointManager = RegisterStationStrategy("JoggerUperJointManager", PlayJoining);

}  // namespace
}  // namespace game
