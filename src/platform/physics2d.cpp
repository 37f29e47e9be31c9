// 2D colliders, queries, trigger contacts and pointer routing (see physics2d.h for the rules).
//
// Trigger detection is a sort-and-sweep on X over the colliders that take part, followed by the
// exact box test; contacts are remembered by the creation serials of their two colliders, so a
// component slot reused by a new collider can never look like a contact that went on.
#include "platform/physics2d.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/reflection.h"

namespace engine {
namespace {

std::atomic<uint64_t> g_colliderSerial{0};

bool FiniteBounds(const Bounds& b) { return IsFinite(b.min) && IsFinite(b.max); }

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
Vec2 Xy(Vec3 v) { return {v.x, v.y}; }

// Of two hits, whether (z, serial) lies above (bestZ, bestSerial): nearer the camera, or as near
// and made later.
bool Above(float z, uint64_t serial, float bestZ, uint64_t bestSerial) {
    return z < bestZ || (z == bestZ && serial > bestSerial);
}

// The four world corners of a box collider, in order around the rectangle.
struct Quad {
    Vec2 corner[4];
    float z;
};

Quad WorldCorners(const BoxCollider2D& box) {
    const SceneObject& o = box.Object();
    const float hx = box.size.x * 0.5f, hy = box.size.y * 0.5f;
    const Vec3 p0 = o.TransformPoint({box.offset.x - hx, box.offset.y - hy, 0});
    const Vec3 p1 = o.TransformPoint({box.offset.x + hx, box.offset.y - hy, 0});
    const Vec3 p3 = o.TransformPoint({box.offset.x - hx, box.offset.y + hy, 0});
    // The transform is affine, so the fourth corner closes the parallelogram. A local point at
    // Z 0 lands at the object's own world Z.
    const Vec3 p2 = p1 + p3 - p0;
    return {{Xy(p0), Xy(p1), Xy(p2), Xy(p3)}, p0.z};
}

Bounds QuadBounds(const Quad& q) {
    Bounds b{{q.corner[0].x, q.corner[0].y, q.z}, {q.corner[0].x, q.corner[0].y, q.z}};
    for (int i = 1; i < 4; ++i) {
        b.min.x = std::min(b.min.x, q.corner[i].x);
        b.min.y = std::min(b.min.y, q.corner[i].y);
        b.max.x = std::max(b.max.x, q.corner[i].x);
        b.max.y = std::max(b.max.y, q.corner[i].y);
    }
    return b;
}

bool InsideOnXY(const Bounds& b, Vec2 p) { return p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y; }

// Narrows [tMin, tMax] to where o + t * d lies within [lo, hi] on one axis.
bool Slab(float o, float d, float lo, float hi, float& tMin, float& tMax) {
    if (d == 0) return o >= lo && o <= hi;
    float t1 = (lo - o) / d, t2 = (hi - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    return tMin <= tMax;
}

bool RayRect(Vec2 o, Vec2 d, Vec2 lo, Vec2 hi, float maxDistance, float& t) {
    float tMin = 0, tMax = maxDistance;
    if (!Slab(o.x, d.x, lo.x, hi.x, tMin, tMax) || !Slab(o.y, d.y, lo.y, hi.y, tMin, tMax)) return false;
    t = tMin;
    return true;
}

}  // namespace

bool Overlaps(const Bounds& a, const Bounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x &&  //
           a.min.y <= b.max.y && b.min.y <= a.max.y &&  //
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// --- Colliders ---------------------------------------------------------------------------------

Collider2D::Collider2D() : serial_(++g_colliderSerial) {}

void Collider2D::OnEnable() {
    if (!registered_) GetWorld().GetSystem<Physics2D>().Register(Self<Collider2D>());
}

std::array<Vec2, 4> BoxCollider2D::Corners() const {
    const Quad q = WorldCorners(*this);
    return {q.corner[0], q.corner[1], q.corner[2], q.corner[3]};
}

Bounds BoxCollider2D::Bounds() const { return QuadBounds(WorldCorners(*this)); }

bool BoxCollider2D::ContainsPoint(Vec2 p) const {
    const Quad q = WorldCorners(*this);
    // The exact box test first: it settles unrotated boxes (edges included) and degenerate ones.
    if (!InsideOnXY(QuadBounds(q), p)) return false;
    bool negative = false, positive = false;
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = q.corner[i], b = q.corner[(i + 1) % 4];
        const Vec2 edge = b - a;
        const float cross = Cross(edge, p - a);
        // A point on a turned edge is off by rounding only: allow 1e-5 world units.
        const float tolerance = 1e-5f * std::sqrt(Dot(edge, edge));
        if (cross < -tolerance) negative = true;
        if (cross > tolerance) positive = true;
    }
    // The corners run clockwise or anticlockwise depending on mirroring; inside is one side.
    return !(negative && positive);
}

bool BoxCollider2D::IntersectRay(Vec2 origin, Vec2 direction, float maxDistance, float& t) const {
    const SceneObject& o = Object();
    const Vec3 scale = o.LossyScale();
    if (scale.x == 0 || scale.y == 0) {
        // Flattened to a segment: its world box is the shape.
        const engine::Bounds b = Bounds();
        return RayRect(origin, direction, Xy(b.min), Xy(b.max), maxDistance, t);
    }
    // The transform is affine, so the ray parameter is the same in local space.
    const float z = o.Position().z;
    const Vec3 localOrigin = o.InverseTransformPoint({origin.x, origin.y, z});
    const Vec3 localAhead = o.InverseTransformPoint({origin.x + direction.x, origin.y + direction.y, z});
    const Vec2 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    return RayRect(Xy(localOrigin), Xy(localAhead - localOrigin), offset - half, offset + half, maxDistance, t);
}

Vec2 CircleCollider2D::WorldCenter() const { return Xy(Object().TransformPoint({offset.x, offset.y, 0})); }

float CircleCollider2D::WorldRadius() const {
    const Vec3 s = Object().LossyScale();
    return std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.y));
}

Bounds CircleCollider2D::Bounds() const {
    const Vec2 c = WorldCenter();
    const float r = WorldRadius();
    const float z = Object().Position().z;
    return {{c.x - r, c.y - r, z}, {c.x + r, c.y + r, z}};
}

bool CircleCollider2D::ContainsPoint(Vec2 p) const {
    const Vec2 d = p - WorldCenter();
    const float r = WorldRadius();
    return Dot(d, d) <= r * r;
}

bool CircleCollider2D::IntersectRay(Vec2 origin, Vec2 direction, float maxDistance, float& t) const {
    const Vec2 m = origin - WorldCenter();
    const float r = WorldRadius();
    const float c = Dot(m, m) - r * r;
    if (c <= 0) {
        t = 0;
        return true;
    }
    const float b = Dot(m, direction);
    if (b > 0) return false;  // outside and heading away
    const float disc = b * b - c;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return t <= maxDistance;
}

// --- Queries -----------------------------------------------------------------------------------

Physics2D::Physics2D(World& world) : world_(world) {}

void Physics2D::Register(Ref<Collider2D> collider) {
    Collider2D* c = collider.Get();
    if (!c || c->registered_) return;
    c->registered_ = true;
    colliders_.push_back(collider);
}

void Physics2D::Compact() {
    auto out = colliders_.begin();
    for (const Ref<Collider2D>& ref : colliders_) {
        Collider2D* c = ref.Get();
        if (!c) continue;
        if (!c->IsActiveAndEnabled()) {
            c->registered_ = false;  // OnEnable brings it back
            continue;
        }
        *out++ = ref;
    }
    colliders_.erase(out, colliders_.end());
}

ComponentHandle Physics2D::PointQuery(World& world, Vec2 point) {
    const Physics2D* physics = world.FindSystem<Physics2D>();
    if (!physics) return {};
    const Collider2D* best = nullptr;
    float bestZ = 0;
    for (const Ref<Collider2D>& ref : physics->colliders_) {
        const Collider2D* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled() || !c->ContainsPoint(point)) continue;
        const float z = c->Object().Position().z;
        if (!best || Above(z, c->serial_, bestZ, best->serial_)) {
            best = c;
            bestZ = z;
        }
    }
    return best ? best->Handle() : ComponentHandle{};
}

RaycastHit2D Physics2D::RayCast(World& world, Vec2 origin, Vec2 direction, float distance) {
    const float length = std::sqrt(Dot(direction, direction));
    if (!(length > 0)) {
        RaycastHit2D hit;
        hit.collider = PointQuery(world, origin);
        if (hit.collider) hit.point = origin;
        return hit;
    }
    const Physics2D* physics = world.FindSystem<Physics2D>();
    if (!physics || !std::isfinite(length)) return {};
    const Vec2 unit = direction * (1.0f / length);
    const float maxDistance = distance > 0 ? distance : 0;  // NaN and negatives: the origin only
    const Collider2D* best = nullptr;
    float bestT = 0, bestZ = 0;
    for (const Ref<Collider2D>& ref : physics->colliders_) {
        const Collider2D* c = ref.Get();
        float t = 0;
        if (!c || !c->IsActiveAndEnabled() || !c->IntersectRay(origin, unit, maxDistance, t)) continue;
        const float z = c->Object().Position().z;
        if (!best || t < bestT || (t == bestT && Above(z, c->serial_, bestZ, best->serial_))) {
            best = c;
            bestT = t;
            bestZ = z;
        }
    }
    if (!best) return {};
    return {best->Handle(), origin + unit * bestT, bestT};
}

// --- The frame ---------------------------------------------------------------------------------

void Physics2D::Run(Phase phase) {
    if (phase == Phase::PointerRouting) RouteThePointer();
    if (phase == Phase::Triggers) DetectTriggers();
}

void Physics2D::DeliverPointer(void (Component::*call)()) {
    SceneObject* o = target_.Get();
    if (!o) {
        gesture_ = false;
        return;
    }
    std::vector<ComponentHandle> handles;
    handles.reserve(o->Components().size());
    for (const auto& c : o->Components()) handles.push_back(c->Handle());
    for (const ComponentHandle& h : handles) {
        Component* c = h.Get();
        if (c && c->IsActiveAndEnabled()) (c->*call)();
    }
}

void Physics2D::RouteThePointer() {
    const Input& input = world_.GetInput();
    const bool pressed = input.PointerPressedThisFrame();
    const bool released = input.PointerReleasedThisFrame();
    const bool held = input.PointerHeld();

    // A running gesture began in an earlier frame with the pointer down, so any release latched
    // now ends it, even when a new press follows in the same frame.
    if (gesture_ && released) {
        DeliverPointer(&Component::OnPointerUp);
        gesture_ = false;
        target_.Reset();
    }
    bool began = false;
    if (pressed && !input.PressClaimed()) {
        const Vec3 world = world_.MainCamera().ScreenToWorld(input.PointerPosition());
        if (Component* hit = PointQuery(world_, {world.x, world.y}).Get()) {
            target_ = hit->ObjectRef();
            gesture_ = true;
            began = true;
            DeliverPointer(&Component::OnPointerDown);
        }
    }
    if (!gesture_) return;
    if (began && released && !held) {
        // Pressed and released between two frames: a tap.
        DeliverPointer(&Component::OnPointerUp);
        gesture_ = false;
        target_.Reset();
    } else if (!began && held) {
        DeliverPointer(&Component::OnPointerDrag);
    }
}

void Physics2D::DetectTriggers() {
    Compact();
    proxies_.clear();
    for (const Ref<Collider2D>& ref : colliders_) {
        const Collider2D* c = ref.Get();
        const engine::Bounds b = c->Bounds();
        if (!FiniteBounds(b)) continue;  // a broken transform meets nothing (and would break the sort)
        proxies_.push_back({b, c->serial_, ref.Handle(), c->ObjectRef(), c->isTrigger});
    }
    std::sort(proxies_.begin(), proxies_.end(), [](const Proxy& a, const Proxy& b) { return a.bounds.min.x < b.bounds.min.x; });

    current_.clear();
    const size_t n = proxies_.size();
    for (size_t i = 0; i < n; ++i) {
        const Proxy& p = proxies_[i];
        // Sorted by min X: the candidates are the boxes that start before this one ends.
        for (size_t j = i + 1; j < n && proxies_[j].bounds.min.x <= p.bounds.max.x; ++j) {
            const Proxy& q = proxies_[j];
            if (!(p.trigger || q.trigger) || p.object == q.object || !Overlaps(p.bounds, q.bounds)) continue;
            if (p.serial < q.serial) {
                current_.push_back({p.serial, q.serial, p.collider, q.collider});
            } else {
                current_.push_back({q.serial, p.serial, q.collider, p.collider});
            }
        }
    }
    std::sort(current_.begin(), current_.end(), [](const Contact& a, const Contact& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });

    std::vector<Contact> begun;
    next_.clear();
    for (const Contact& c : current_) {
        const PairKey key{c.first, c.second};
        next_.push_back(key);
        if (!std::binary_search(previous_.begin(), previous_.end(), key)) begun.push_back(c);
    }
    previous_.swap(next_);

    // Handed out after the whole frame's contacts are known; every call re-checks its handles.
    auto handOut = [](ComponentHandle receiver, ComponentHandle other) {
        Component* r = receiver.Get();
        if (!r || !other) return;
        std::vector<ComponentHandle> handles;
        for (const auto& c : r->Object().Components()) handles.push_back(c->Handle());
        for (const ComponentHandle& h : handles) {
            if (!receiver || !other) return;
            Component* c = h.Get();
            if (c && c->IsActiveAndEnabled()) c->OnTriggerEnter(other);
        }
    };
    std::vector<std::pair<ObjectHandle, ObjectHandle>> pairs;
    for (const Contact& c : begun) {
        if (!waiters_.empty()) {
            const Component* a = c.a.Get();
            const Component* b = c.b.Get();
            if (a && b) pairs.emplace_back(a->ObjectRef(), b->ObjectRef());
        }
        handOut(c.a, c.b);
        handOut(c.b, c.a);
    }
    if (!pairs.empty()) WakeTriggerWaiters(pairs);
}

void Physics2D::WakeTriggerWaiters(const std::vector<std::pair<ObjectHandle, ObjectHandle>>& begun) {
    auto matches = [](const TriggerWaiter& w, const ObjectHandle& a, const ObjectHandle& b) {
        return w.trigger == a && (!w.other || w.other == b);
    };
    std::vector<uint64_t> woken;
    std::erase_if(waiters_, [&](const TriggerWaiter& w) {
        if (!w.trigger) return true;  // its sequence has ended
        for (const auto& [a, b] : begun) {
            if (matches(w, a, b) || matches(w, b, a)) {
                woken.push_back(w.parkId);
                return true;
            }
        }
        return false;
    });
    for (uint64_t id : woken) world_.WakeSequence(id);
}

void TriggerAwaiter::await_suspend(std::coroutine_handle<Sequence::promise_type> handle) const {
    World& world = *handle.promise().world;
    const ObjectHandle t = trigger;
    const ObjectHandle o = other;
    const uint64_t id = world.ParkSequence(handle, [t, o, given = static_cast<bool>(other)] { return !t || (given && !o); });
    world.GetSystem<Physics2D>().waiters_.push_back({trigger, other, id});
}

void RegisterPhysics2DTypes() {
    TypeRegistry::Global()
        .Add<BoxCollider2D>("BoxCollider2D")
        .Field("size", &BoxCollider2D::size)
        .Field("offset", &Collider2D::offset)
        .Field("isTrigger", &Collider2D::isTrigger);
    TypeRegistry::Global()
        .Add<CircleCollider2D>("CircleCollider2D")
        .Field("radius", &CircleCollider2D::radius)
        .Field("offset", &Collider2D::offset)
        .Field("isTrigger", &Collider2D::isTrigger);
}

}  // namespace engine
