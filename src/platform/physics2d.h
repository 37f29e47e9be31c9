// 2D physics: box and circle colliders, the shared bounding-box overlap test, point and ray
// queries, trigger-enter notifications and the routing of the pointer to colliders.
//
// Depends on world.h (the Physics2D system runs in the PointerRouting and Triggers phases), the
// object transform (world position, rotation about Z, lossy scale) and the main camera.
//
// Limits, on purpose: there is no dynamics (no bodies, forces or collision response), only
// triggers and queries. Bounding boxes are flat: a collider's box has the object's world Z as
// both its Z minimum and maximum, so two colliders at different Z never overlap. Scenes keep the
// colliders that must meet (a part and its target, a pencil tip and its marks) at the same Z.
// Point and ray queries ignore Z except to pick the topmost of several hits.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace engine {

// A world-space axis-aligned box, in world units.
struct Bounds {
    Vec3 min{};
    Vec3 max{};
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
};

// True when, on each of the three axes, the minimum of each box is not greater than the maximum
// of the other. Boxes that only touch (an edge, a corner) overlap.
bool Overlaps(const Bounds& a, const Bounds& b);

// The base of the 2D colliders. A collider takes part in queries, triggers and pointer routing
// only while it is active and enabled; disabling it (SetEnabled(false)), hiding its object or
// removing it (World::Destroy(component)) takes it out at once.
class Collider2D : public Component {
public:
    // Local offset of the shape's centre from the object's origin, in the object's local units.
    Vec2 offset{};
    // A trigger reports contacts (OnTriggerEnter) with every collider it meets.
    bool isTrigger = false;

    Collider2D();

    // The world bounding box of the shape, in world units; Z min = Z max = the object's world Z.
    virtual engine::Bounds Bounds() const = 0;
    // Whether the world point lies in the shape (edges included).
    virtual bool ContainsPoint(Vec2 world) const = 0;
    // Where the ray origin + t * direction (direction of unit length) first meets the shape, for
    // t from 0 to maxDistance (world units); an origin inside the shape meets it at t = 0.
    virtual bool IntersectRay(Vec2 origin, Vec2 direction, float maxDistance, float& t) const = 0;

    // Increases with every collider made in the process: later colliders have larger serials.
    uint64_t CreationSerial() const { return serial_; }

    // Joins the world's Physics2D; a subclass that overrides it must call it.
    void OnEnable() override;

private:
    friend class Physics2D;
    uint64_t serial_;
    bool registered_ = false;  // in the Physics2D list of its world
};

// A rectangle of `size` centred at `offset`, in local units: scaled by the object's world scale
// and turned by its world rotation. Bounds() is the world box around the turned rectangle.
class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};

    // The turned rectangle's corners in world units, in order around it.
    std::array<Vec2, 4> Corners() const;
    engine::Bounds Bounds() const override;
    bool ContainsPoint(Vec2 world) const override;
    bool IntersectRay(Vec2 origin, Vec2 direction, float maxDistance, float& t) const override;
};

// A circle of `radius` centred at `offset`, in local units. The radius is scaled by the larger of
// the object's world X and Y scale (a non-uniformly scaled circle stays a circle).
class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;

    engine::Bounds Bounds() const override;
    bool ContainsPoint(Vec2 world) const override;
    bool IntersectRay(Vec2 origin, Vec2 direction, float maxDistance, float& t) const override;

    // The circle's world centre (X, Y) and radius, in world units.
    Vec2 WorldCenter() const;
    float WorldRadius() const;
};

struct RaycastHit2D {
    ComponentHandle collider;  // the collider hit; tests false when nothing was hit
    Vec2 point{};              // where the ray met it, world units
    float distance = 0;        // from the origin, world units
    explicit operator bool() const { return static_cast<bool>(collider); }
};

// The physics module of a world. Colliders register themselves when enabled.
//
// Pointer routing (PointerRouting phase): a press that the UI did not claim goes to the collider
// under the pointer (the point query below); the hit object's components get OnPointerDown in
// that frame, OnPointerDrag in each later frame the pointer stays down, and OnPointerUp in the
// frame of the release, wherever the pointer is then. Only components that are active and
// enabled at the moment of a call receive it; if the object is destroyed during the gesture, the
// gesture ends without further calls. A press and release within one frame give Down then Up.
//
// Triggers (Triggers phase): after the frame's moves, every pair of colliders on different
// objects, at least one a trigger, whose boxes overlap (Overlaps) and did not overlap at the
// previous run begins a contact. Each begun contact is handed out after all have been found:
// every component of each object gets OnTriggerEnter(the other collider), contacts in order of
// the colliders' creation. A contact ends when the boxes part or either collider stops taking
// part at a trigger run (one switched off and on again between two runs goes on); it notifies
// again when it begins again. A contact is handed out only while both its colliders still exist,
// so handlers may destroy or move objects.
// Awaiting a trigger inside a Sequence (see sequence.h): resumes when a contact of a collider on
// `trigger` begins (with a collider on `other`, when given), once the frame's contacts have been
// handed out. Ends the sequence unresumed when either object is gone.
struct TriggerAwaiter {
    ObjectHandle trigger;
    ObjectHandle other;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> handle) const;
    void await_resume() const noexcept {}
};
inline TriggerAwaiter TriggerEntered(ObjectHandle trigger, ObjectHandle other = {}) { return {trigger, other}; }

class Physics2D : public System {
public:
    static constexpr uint32_t kPhases = PhaseBit(Phase::PointerRouting) | PhaseBit(Phase::Triggers);

    explicit Physics2D(World& world);
    void Run(Phase phase) override;

    // The collider whose shape contains the world point, or a null handle. Rotated boxes are
    // tested on their turned shape, edges included; triggers count. Of several, the topmost: the
    // smallest world Z (nearest the camera), then the most recently created.
    static ComponentHandle PointQuery(World& world, Vec2 point);
    // The first collider along the ray from `origin` in `direction` within `distance` world
    // units (nearest first, then the topmost rule). A zero direction is the point query at the
    // origin, whatever the distance.
    static RaycastHit2D RayCast(World& world, Vec2 origin, Vec2 direction, float distance);

    // Called by Collider2D::OnEnable.
    void Register(Ref<Collider2D> collider);

    // Contacts that were overlapping at the last trigger run.
    size_t ContactCount() const { return previous_.size(); }
    // The object of the running pointer gesture, or a null handle.
    ObjectHandle PointerTarget() const { return gesture_ ? target_ : ObjectHandle{}; }

private:
    friend struct TriggerAwaiter;
    struct TriggerWaiter {
        ObjectHandle trigger, other;
        uint64_t parkId;
    };
    void WakeTriggerWaiters(const std::vector<std::pair<ObjectHandle, ObjectHandle>>& begun);

    struct Proxy {
        engine::Bounds bounds;
        uint64_t serial;
        ComponentHandle collider;
        ObjectHandle object;
        bool trigger;
    };
    struct Contact {
        uint64_t first, second;  // creation serials, first < second
        ComponentHandle a, b;    // a has the serial `first`
    };
    struct PairKey {
        uint64_t first, second;
        friend auto operator<=>(const PairKey&, const PairKey&) = default;
    };

    void RouteThePointer();
    void DetectTriggers();
    void DeliverPointer(void (Component::*call)());
    // Drops the colliders that no longer take part.
    void Compact();

    World& world_;
    std::vector<Ref<Collider2D>> colliders_;
    std::vector<Proxy> proxies_;         // scratch, kept to avoid reallocating each frame
    std::vector<Contact> current_;       // scratch
    std::vector<PairKey> previous_;      // sorted
    std::vector<PairKey> next_;          // scratch

    bool gesture_ = false;
    ObjectHandle target_;
    std::vector<TriggerWaiter> waiters_;
};

// Registers BoxCollider2D ("size", "offset", "isTrigger") and CircleCollider2D ("radius",
// "offset", "isTrigger") with the type registry.
void RegisterPhysics2DTypes();

}  // namespace engine
