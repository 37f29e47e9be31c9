// Scene objects: activation, the hierarchy, the transform and adding components. See
// scene_object.h. Activation and reparenting hand the creation and enable steps to the world.
#include "platform/scene_object.h"

#include <cassert>
#include <cmath>

#include "platform/reflection.h"
#include "platform/world.h"

namespace engine {

SceneObject::~SceneObject() = default;

// Walks from this object to the root and stops at the first inactive flag, so one inactive
// ancestor hides the whole subtree whatever the flags below it say.
bool SceneObject::ActiveInHierarchy() const {
    const SceneObject* o = this;
    while (o) {
        if (!o->activeSelf_) return false;
        o = o->parent_.Get();
    }
    return true;
}

// Changes only this object's own flag; descendants keep theirs.
void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const SceneObject* parent = parent_.Get();
    const bool parentActive = !parent || parent->ActiveInHierarchy();
    activeSelf_ = active;
    // Under an inactive ancestor the effective state stays false either way, and a staging object
    // only records the flag, so neither case reaches the world.
    if (!parentActive || scene_ == kStaging) return;
    if (active) {
        world_->Activate(*this);
    } else {
        world_->Deactivate(*this);
    }
}

void SceneObject::SetParent(ObjectHandle parent, bool keepWorld) {
    SceneObject* newParent = parent.Get();
    if (newParent == this) return;
    // Parenting under a descendant would close a loop, and every walk up parent_ would then never
    // end. With asserts compiled out, the request is ignored.
    for (SceneObject* p = newParent; p; p = p->parent_.Get()) {
        assert(p != this && "an object cannot become a child of its own descendant");
        if (p == this) return;
    }
    // World values must be read before detaching, because they are composed through the old parent
    // chain.
    const Vec3 worldPosition = Position();
    const float worldRotation = RotationZ();
    const Vec3 worldScale = LossyScale();
    const bool wasActive = ActiveInHierarchy();
    world_->DetachFromParent(*this);
    if (newParent) {
        parent_ = parent;
        newParent->children_.push_back(Handle());
    } else {
        (scene_ == kStaging ? world_->stagedRoots_ : world_->roots_).push_back(Handle());
    }
    if (keepWorld) {
        const float parentRotation = newParent ? newParent->RotationZ() : 0.0f;
        const Vec3 parentScale = newParent ? newParent->LossyScale() : Vec3{1, 1, 1};
        // Solves for the local values that compose back to the saved ones: world rotation 90 under
        // a parent at 30 gives 60, and world scale 6 under 2 gives 3. An axis where the parent's
        // scale is zero takes the world scale unchanged.
        localRotation_.z = worldRotation - parentRotation;
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y), safeDiv(worldScale.z, parentScale.z)};
        SetPosition(worldPosition);
    }
    CollectEnabledChange(wasActive);
}

void SceneObject::CollectEnabledChange(bool wasActive) {
    const bool isActive = ActiveInHierarchy();
    // Moving between two active parents, or two inactive ones, leaves the effective state alone,
    // so no activation step runs.
    if (wasActive == isActive || scene_ == kStaging) return;
    if (isActive) {
        world_->Activate(*this);
    } else {
        world_->Deactivate(*this);
    }
}

ObjectHandle SceneObject::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return {};
    return children_[static_cast<size_t>(index)];
}

// Resolves one name per pass, taking the first match in child order without backtracking: if the
// first "Arm" has no "Hand", a second "Arm" is not tried. Children being destroyed are skipped. An
// empty path gives an empty handle, and a trailing slash is ignored.
ObjectHandle SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const ObjectHandle& child : current->children_) {
            const SceneObject* c = child.Get();
            if (c && !c->destroying_ && c->name_ == name) {
                next = c;
                break;
            }
        }
        if (!next) return {};
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current == this ? ObjectHandle{} : current->Handle();
}

std::string SceneObject::Path() const {
    std::string path = name_;
    for (const SceneObject* p = parent_.Get(); p; p = p->parent_.Get()) path = p->name_ + "/" + path;
    return path;
}

// The sum is not wrapped: 270 under a parent at 180 gives 450.
float SceneObject::RotationZ() const {
    float angle = localRotation_.z;
    for (const SceneObject* p = parent_.Get(); p; p = p->parent_.Get()) angle += p->localRotation_.z;
    return angle;
}

// Multiplies axis by axis and ignores rotation.
Vec3 SceneObject::LossyScale() const {
    Vec3 scale = localScale_;
    for (const SceneObject* p = parent_.Get(); p; p = p->parent_.Get()) scale = engine::Scale(scale, p->localScale_);
    return scale;
}

// Each level scales, then rotates, then translates, moving up to the root. With scale 2, rotation
// 90 and position (10, 0), the point (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
Vec3 SceneObject::TransformPoint(Vec3 local) const {
    Vec3 p = local;
    for (const SceneObject* o = this; o; o = o->parent_.Get()) {
        const Vec3 s = engine::Scale(p, o->localScale_);
        const float r = o->localRotation_.z * kDegToRad;
        const float c = std::cos(r), sn = std::sin(r);
        p = {o->localPosition_.x + c * s.x - sn * s.y, o->localPosition_.y + sn * s.x + c * s.y, o->localPosition_.z + s.z};
    }
    return p;
}

Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
    // Undo the chain from the root down to this object.
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = this; o; o = o->parent_.Get()) chain.push_back(o);
    Vec3 p = world;
    // Each level reverses TransformPoint's steps: subtract the position, rotate back, divide by
    // the scale. A zero scale axis cannot be inverted, so its value passes through undivided.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const SceneObject* o = *it;
        const Vec3 d = p - o->localPosition_;
        const float r = -o->localRotation_.z * kDegToRad;
        const float c = std::cos(r), sn = std::sin(r);
        const Vec3 rotated{c * d.x - sn * d.y, sn * d.x + c * d.y, d.z};
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        p = {safeDiv(rotated.x, o->localScale_.x), safeDiv(rotated.y, o->localScale_.y), safeDiv(rotated.z, o->localScale_.z)};
    }
    return p;
}

Vec3 SceneObject::Position() const {
    const SceneObject* parent = parent_.Get();
    // The local position is expressed in the parent's space, so this object's own rotation and
    // scale play no part.
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void SceneObject::SetPosition(Vec3 world) {
    const SceneObject* parent = parent_.Get();
    localPosition_ = parent ? parent->InverseTransformPoint(world) : world;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    // A refused component is destroyed on return, since this call owns it.
    if (!component || destroying_) return nullptr;
    Component& c = *component;
    c.world_ = world_;
    c.object_ = Handle();
    c.id_ = world_->RegisterComponent(&c);
    // A type that is already set is kept; otherwise reflection looks it up.
    if (!c.type_) c.type_ = FindTypeOf(c);
    // Moving the pointer leaves the component at the same address, so c stays valid.
    components_.push_back(std::move(component));
    const ComponentHandle handle = c.Handle();
    world_->OnComponentAdded(*this, c);
    // Resolves the handle again after the world's callback instead of returning the earlier
    // address.
    return handle.Get();
}

}  // namespace engine
