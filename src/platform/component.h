// Components: one behaviour on a scene object.
//
// A Component's lifecycle, in the order the world calls it:
//   Awake      once, when the component exists on an object that is active in the hierarchy
//              (at once on AddComponent, or at the end of a scene's creation, or on first activation)
//   OnEnable   after Awake and whenever it becomes enabled and active again
//   Start      once, before its first Update, in the frame after it became able to tick
//   Update     every frame while enabled on an active object
//   OnGui      twice per frame (layout, then paint) while enabled on an active object
//   OnDisable  when it stops being enabled and active
//   OnDestroy  once, when it goes (if it ever had Awake)
// Pointer and trigger notifications come from the physics module. The world (world.cpp) runs
// these steps and implements the sequence calls, which belong to its scheduler; the component's
// own state lives in component.cpp. Reached through a ComponentHandle or a Ref<T>.
#pragma once

#include <string>
#include <string_view>

#include "platform/handle.h"
#include "platform/sequence.h"

namespace engine {

class World;
class SceneObject;
struct TypeInfo;

enum class GuiPass { Layout, Paint };

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnGui(GuiPass) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Pointer on this object's collider: pressed on it, each frame held after that, released.
    virtual void OnPointerDown() {}
    virtual void OnPointerDrag() {}
    virtual void OnPointerUp() {}
    // A trigger contact with `other` (a collider component) began.
    virtual void OnTriggerEnter(ComponentHandle /*other*/) {}
    // Called by the scene loader once every object and field of the scene is in place, before
    // any creation step. Returning false, with a message, refuses the whole scene file; a
    // component may also log a warning here and return true.
    virtual bool OnValidate(std::string& /*error*/) { return true; }

    // The reflected type: set by the registry for registered types, otherwise null.
    const TypeInfo* Type() const { return type_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, awake, and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    SceneObject& Object() const;
    ObjectHandle ObjectRef() const { return object_; }
    World& GetWorld() const { return *world_; }
    ComponentHandle Handle() const { return ComponentHandle(id_); }
    template <class T>
    Ref<T> Self() const {
        return Ref<T>::FromHandle(Handle());
    }

    template <class T>
    Ref<T> GetComponent() const;

    // Starts a timed sequence owned by this component; it runs at once up to its first wait.
    void StartSequence(Sequence sequence);
    // Ends every sequence and delayed call this component started, without resuming them.
    void StopAllSequences();
    // Calls the reflected operation `operation` (no argument) on this component after `delay`
    // seconds of game time. Logs an error and does nothing for an unknown operation.
    void Invoke(std::string_view operation, float delay);

private:
    friend class World;
    friend class SceneObject;
    World* world_ = nullptr;
    ObjectHandle object_;
    SlotId id_;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;         // OnEnable has run and OnDisable has not
    bool destroying_ = false;     // removal asked for: no longer ticks or is found
    bool destroyCalled_ = false;  // OnDestroy has run
};

}  // namespace engine
