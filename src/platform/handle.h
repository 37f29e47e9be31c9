// Weak, generation-checked handles to scene objects and components.
//
// A handle names a slot in a world's table together with the slot's generation and the world's
// serial. It tests false as soon as its target is destroyed (by code, with its scene, or with its
// world) and never dangles. This is the only kind of reference that game code keeps; raw pointers
// obtained from a handle are for the current call only.
//
// The single-shared-instance rule reads in one line:  if (!Instance) Instance = Self();
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/slot_table.h"

namespace engine {

class SceneObject;
class Component;

namespace detail {
SceneObject* LookupObject(uint32_t world, uint32_t index, uint32_t generation);
Component* LookupComponent(uint32_t world, uint32_t index, uint32_t generation);
}  // namespace detail

struct SlotId {
    uint32_t world = 0;  // 0 is never a live world, so a default id is null
    uint32_t index = 0;
    uint32_t generation = 0;
    SlotKey Key() const { return {index, generation}; }
    friend bool operator==(SlotId, SlotId) = default;
};

class ObjectHandle {
public:
    ObjectHandle() = default;
    explicit ObjectHandle(SlotId id) : id_(id) {}

    SceneObject* Get() const { return detail::LookupObject(id_.world, id_.index, id_.generation); }
    explicit operator bool() const { return Get() != nullptr; }
    SceneObject* operator->() const;  // asserts that the target lives
    SceneObject& operator*() const { return *operator->(); }
    SlotId Id() const { return id_; }
    void Reset() { id_ = {}; }

    friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;

private:
    SlotId id_;
};

class ComponentHandle {
public:
    ComponentHandle() = default;
    explicit ComponentHandle(SlotId id) : id_(id) {}

    Component* Get() const { return detail::LookupComponent(id_.world, id_.index, id_.generation); }
    explicit operator bool() const { return Get() != nullptr; }
    SlotId Id() const { return id_; }
    void Reset() { id_ = {}; }

    friend bool operator==(const ComponentHandle&, const ComponentHandle&) = default;

private:
    SlotId id_;
};

// A typed component handle. Built from a live T (Component::Self<T>(), AddComponent) or from an
// untyped handle whose target is checked to be a T.
template <class T>
class Ref {
public:
    using Target = T;  // the component type it names
    Ref() = default;
    static Ref FromHandle(ComponentHandle handle) {
        Ref ref;
        if (dynamic_cast<T*>(handle.Get())) ref.handle_ = handle;
        return ref;
    }

    T* Get() const { return static_cast<T*>(handle_.Get()); }
    explicit operator bool() const { return handle_.Get() != nullptr; }
    T* operator->() const;  // asserts that the target lives
    T& operator*() const { return *operator->(); }
    ComponentHandle Handle() const { return handle_; }
    void Reset() { handle_.Reset(); }

    template <class U>
        requires std::is_base_of_v<U, T>
    operator Ref<U>() const {  // NOLINT: a Ref<Derived> is a Ref<Base>
        return Ref<U>::FromHandle(handle_);
    }

    friend bool operator==(const Ref&, const Ref&) = default;

private:
    ComponentHandle handle_;
};

namespace detail {
[[noreturn]] void DeadHandle(const char* what);
}

template <class T>
T* Ref<T>::operator->() const {
    T* target = Get();
    if (!target) detail::DeadHandle("component");
    return target;
}

}  // namespace engine
