// Scene objects: the nodes of a world's hierarchy.
//
// A SceneObject has a name, a tag, an active flag, a parent and ordered children, a transform and
// components. It lives in a World's table and is reached through an ObjectHandle. Transforms are
// 2D with depth: positions and scales have three axes, rotation is kept as three Euler angles in
// degrees, and only the rotation about Z takes part in composing world positions (the engine is
// 2D; X and Y angles are stored for the game and for animation but do not tilt children).
// Depends on component.h, handle.h and math.h; the world creates, reparents and destroys objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace engine {

class SceneObject {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    ObjectHandle Handle() const { return ObjectHandle(id_); }
    World& GetWorld() const { return *world_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    // Shows or hides the object and its subtree; components get OnEnable/OnDisable (and Awake on
    // first activation).
    void SetActive(bool active);

    // Hierarchy. Children are ordered; a new child goes last.
    ObjectHandle Parent() const { return parent_; }
    // Reparents; with keepWorld the world position, rotation and scale stay as they are.
    void SetParent(ObjectHandle parent, bool keepWorld = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    ObjectHandle GetChild(int index) const;
    // Finds a descendant by a relative path of names separated by '/' ("Arm/Hand").
    ObjectHandle Find(std::string_view path) const;
    // The path of names from the root, "Root/Arm/Hand".
    std::string Path() const;

    // Transform. Local values are relative to the parent; world values are composed.
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 LocalRotation() const { return localRotation_; }  // Euler angles in degrees
    void SetLocalRotation(Vec3 degrees) { localRotation_ = degrees; }
    Vec3 Position() const;  // world position in world units
    void SetPosition(Vec3 world);
    float RotationZ() const;  // world rotation about Z in degrees
    Vec3 LossyScale() const;  // world scale
    // Converts between this object's local space and world space.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Components, in the order they were added.
    template <class T, class... Args>
    Ref<T> AddComponent(Args&&... args);
    Component* AddComponent(std::unique_ptr<Component> component);
    template <class T>
    Ref<T> GetComponent() const;
    template <class T>
    std::vector<Ref<T>> GetComponents() const;
    // Searches this object, then its descendants depth first (active or not).
    template <class T>
    Ref<T> GetComponentInChildren() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Which scene the object belongs to: the world's current scene serial, or kPersistent.
    uint32_t Scene() const { return scene_; }
    static constexpr uint32_t kPersistent = 0xFFFFFFFFu;
    static constexpr uint32_t kStaging = 0xFFFFFFFEu;

private:
    friend class World;
    SceneObject() = default;
    void CollectEnabledChange(bool wasActive);

    World* world_ = nullptr;
    SlotId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool destroying_ = false;
    uint32_t scene_ = 0;
    ObjectHandle parent_;
    std::vector<ObjectHandle> children_;
    Vec3 localPosition_{};
    Vec3 localScale_{1, 1, 1};
    Vec3 localRotation_{};
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
Ref<T> SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    Component* added = AddComponent(std::make_unique<T>(std::forward<Args>(args)...));
    return added ? Ref<T>::FromHandle(added->Handle()) : Ref<T>();
}

template <class T>
Ref<T> SceneObject::GetComponent() const {
    for (const auto& c : components_) {
        if (!c->destroying_ && dynamic_cast<T*>(c.get())) return Ref<T>::FromHandle(c->Handle());
    }
    return {};
}

template <class T>
std::vector<Ref<T>> SceneObject::GetComponents() const {
    std::vector<Ref<T>> out;
    for (const auto& c : components_) {
        if (!c->destroying_ && dynamic_cast<T*>(c.get())) out.push_back(Ref<T>::FromHandle(c->Handle()));
    }
    return out;
}

template <class T>
Ref<T> SceneObject::GetComponentInChildren() const {
    if (auto own = GetComponent<T>()) return own;
    for (const ObjectHandle& child : children_) {
        if (SceneObject* c = child.Get()) {
            if (auto found = c->GetComponentInChildren<T>()) return found;
        }
    }
    return {};
}

template <class T>
Ref<T> Component::GetComponent() const {
    return Object().GetComponent<T>();
}

}  // namespace engine
