// The world: every scene object, component, scene, clock and service of one run of the game.
//
// One World per run (tests make their own). Everything happens on the thread that created it,
// except MainThreadQueue::Post. The frame is World::Step, whose comment is the reference for the
// order of all steps within a frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/app_services.h"
#include "platform/camera.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "platform/main_thread.h"
#include "platform/scene_object.h"
#include "platform/random.h"
#include "platform/sequence.h"
#include "platform/settings_store.h"
#include "platform/slot_table.h"
#include "platform/time.h"

namespace engine {

class Assets;

// The steps of a frame that engine modules (tweens, physics, UI, animation, rendering) take part
// in. See World::Step for where each falls.
enum class Phase : uint8_t { UiEvents, PointerRouting, Tweens, Animation, Triggers, Render, Count };

constexpr uint32_t PhaseBit(Phase phase) { return 1u << static_cast<uint32_t>(phase); }

// An engine module with a part in the frame. A module type S declares
//   static constexpr uint32_t kPhases = PhaseBit(...) | ...;
//   explicit S(World&);
// and is created by the world the first time World::GetSystem<S>() is called.
class System {
public:
    virtual ~System() = default;
    virtual void Run(Phase phase) = 0;
};

// Builds a scene's objects. It runs while the world is staging: the objects it creates are
// invisible to the running scene and get no creation steps yet. Return false with a message to
// refuse; the world then discards everything it made and the running scene stays as it was.
using SceneProvider = std::function<bool(World& world, std::string& error)>;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- Objects -------------------------------------------------------------------------
    // A new active object at the origin, last child of `parent` (or a root of the current scene).
    ObjectHandle CreateObject(std::string name, ObjectHandle parent = {});
    // Destroys the object and its subtree at the end of the frame.
    void Destroy(ObjectHandle object);
    // Destroys it now: handles test false on return. Safe from inside the object's own callbacks.
    void DestroyImmediate(ObjectHandle object);
    // Removes the component at the end of the frame; it stops ticking and is not found from now.
    void Destroy(ComponentHandle component);
    void DestroyImmediate(ComponentHandle component);
    // Keeps the object's root alive across scene loads.
    void KeepAcrossLoads(ObjectHandle object);

    // By path from a root ("Canvas/Panel/Close"), in the current scene and the kept objects.
    ObjectHandle Find(std::string_view path) const;
    ObjectHandle FindWithTag(std::string_view tag) const;
    std::vector<ObjectHandle> RootObjects() const;
    template <class T>
    std::vector<Ref<T>> FindComponents() const;
    template <class T>
    Ref<T> FindComponent() const;
    size_t ObjectCount() const { return objects_.LiveCount(); }

    // --- Scenes --------------------------------------------------------------------------
    // Adds a scene to the build's scene list; the first added is the start scene.
    void RegisterScene(const std::string& name, SceneProvider provider);
    const std::vector<std::string>& SceneList() const { return sceneList_; }
    bool HasScene(std::string_view name) const;
    // Asks for the scene; served at the end of the frame. A later request in the same frame wins.
    void LoadScene(const std::string& name);
    // Loads now (start-up, tools, tests). False, with a log line, when it did not load.
    bool LoadSceneNow(const std::string& name);
    // The same, with the reason it did not load in `error` (as logged, without the prefix).
    bool LoadSceneNow(const std::string& name, std::string& error);
    // Called at the end of a frame whose asked-for scene of the build's list failed to build (the
    // running scene stays), with the scene's name and the error the log line gave. A name that is
    // not in the list (a scene not made yet) is only logged. One handler; a new one replaces it.
    using SceneLoadFailedHandler = std::function<void(const std::string& scene, const std::string& error)>;
    void OnSceneLoadFailed(SceneLoadFailedHandler handler) { sceneLoadFailed_ = std::move(handler); }
    // Whether a scene's files are all there to build it from. A front end whose content comes
    // in parts (the browser's) says which scenes must wait for a part still on its way, and
    // which cannot be built because a part failed to arrive. An asked-for scene that must wait
    // is not built: the running scene goes on and the load is served at the end of the first
    // frame the scene is ready (a later request still wins); one whose files failed fails as
    // a load does, with `why`. LoadSceneNow does not ask. One gate; a new one replaces it.
    enum class SceneFiles { Ready, Waiting, Failed };
    using SceneGate = std::function<SceneFiles(const std::string& scene, std::string& why)>;
    void SetSceneGate(SceneGate gate) { sceneGate_ = std::move(gate); }
    // Ready when no gate is set.
    SceneFiles SceneFilesOf(const std::string& scene, std::string& why) const {
        return sceneGate_ ? sceneGate_(scene, why) : SceneFiles::Ready;
    }
    const std::string& CurrentSceneName() const { return currentScene_; }
    uint32_t CurrentSceneSerial() const { return sceneSerial_; }

    // --- Frame ---------------------------------------------------------------------------
    void Step(float rawStep);
    TimeState& Time() { return time_; }
    const TimeState& Time() const { return time_; }
    float TimeScale() const { return time_.timeScale; }
    // The game time scale runs from 0 (paused) to kMaxTimeScale; values outside are clamped (NaN
    // is 0). The bound keeps a frame's game time, and so the work it can cause, finite.
    static constexpr float kMaxTimeScale = 100;
    void SetTimeScale(float scale) { time_.timeScale = scale >= 0 ? (scale < kMaxTimeScale ? scale : kMaxTimeScale) : 0; }

    // --- Services ------------------------------------------------------------------------
    Input& GetInput() { return input_; }
    Camera& MainCamera() { return camera_; }
    Random& Rng() { return random_; }
    Gui& GetGui() { return gui_; }
    MainThreadQueue& MainThread() { return mainThread_; }
    AppServices& App() { return *app_; }
    void SetAppServices(std::unique_ptr<AppServices> app) { app_ = std::move(app); }
    SettingsStore& Settings() { return settings_; }
    void SetSettings(SettingsStore store) { settings_ = std::move(store); }
    // The content folder and the asset caches of this world (assets.h).
    Assets& GetAssets() { return *assets_; }

    template <class S>
    S& GetSystem();
    template <class S>
    S* FindSystem() const;

    uint32_t Serial() const { return serial_; }

    // Called by engine internals and tests.
    SceneObject* LookupObject(uint32_t index, uint32_t generation) const;
    Component* LookupComponent(uint32_t index, uint32_t generation) const;
    // While staging, created objects belong to no scene and get no creation steps.
    bool Staging() const { return staging_; }

    // --- Parked sequences (for awaiters; see sequence.h) ----------------------------------
    // Parks a suspended sequence until WakeSequence(id) resumes it. `abandoned`, checked in each
    // sequences step, says the wait can never end (its target is gone): the sequence then ends
    // unresumed. `ready`, checked in each sequences step in which game time advances, resumes it
    // there. Either may be null. Returns the id that WakeSequence takes.
    uint64_t ParkSequence(std::coroutine_handle<Sequence::promise_type> sequence, std::function<bool()> abandoned,
                          std::function<bool()> ready = {});
    // Resumes the parked sequence `id` now (or, from inside the sequences step, at its end),
    // unless its owner has gone, in which case it ends unresumed. An unknown id does nothing.
    void WakeSequence(uint64_t id);

private:
    friend class SceneObject;
    friend class Component;
    friend struct WaitAwaiter;

    struct Scheduled {
        ComponentHandle owner;
        std::coroutine_handle<Sequence::promise_type> sequence;  // or
        std::function<void()> call;
        Clock clock = Clock::Game;
        double wakeAt = 0;
        uint64_t frame = 0;  // the frame it was scheduled in; it never runs in that frame
        uint64_t parkId = 0;               // a parked sequence: not due by time (see ParkSequence)
        std::function<bool()> abandoned;   // parked: true once the wait can never end
        std::function<bool()> ready;       // parked: true once the wait is over
    };

    SlotId RegisterComponent(Component* component);
    void OnComponentAdded(SceneObject& object, Component& component);
    void RunCreation(Component& component);
    void Activate(SceneObject& object);
    void Deactivate(SceneObject& object);
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void ReleaseSlots(SceneObject& object);
    void ForgetComponent(Component& component);
    void DetachFromParent(SceneObject& object);

    void RunPhase(Phase phase);
    void RunStartSteps();
    void RunUpdates();
    void RunScheduled();
    void RunGuiPasses();
    void EndOfFrame();
    bool ServeSceneLoad(const std::string& name, std::string* errorOut = nullptr);
    void Schedule(Scheduled entry);
    // Resumes a due sequence entry with the running-sequence bookkeeping; destroys it when done.
    void ResumeEntry(Scheduled& entry);
    // Drops the scheduled wait of every sequence of `chain` (without destroying them).
    void DropScheduledOf(std::coroutine_handle<Sequence::promise_type> chain);
    void StopScheduledFor(ComponentHandle owner);
    void DiscardStaged();
    void SweepRoots();

    uint32_t serial_;
    SlotTable<std::unique_ptr<SceneObject>> objects_;
    SlotTable<Component*> components_;  // owned by their objects
    std::vector<ObjectHandle> roots_;  // may hold dead handles until SweepRoots
    bool rootsToSweep_ = false;
    std::vector<ComponentHandle> order_;  // components in creation order
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<ObjectHandle> pendingObjects_;
    std::vector<ComponentHandle> pendingComponents_;

    std::vector<std::string> sceneList_;
    std::map<std::string, SceneProvider, std::less<>> scenes_;
    std::string currentScene_;
    uint32_t sceneSerial_ = 1;
    std::string pendingScene_;
    SceneLoadFailedHandler sceneLoadFailed_;
    SceneGate sceneGate_;
    bool hasPendingScene_ = false;
    bool staging_ = false;
    std::vector<ObjectHandle> stagedRoots_;
    std::vector<ComponentHandle> stagedComponents_;

    std::vector<Scheduled> scheduled_;
    std::coroutine_handle<Sequence::promise_type> running_;
    bool runningCancelled_ = false;
    uint64_t nextParkId_ = 1;
    bool inScheduled_ = false;
    std::vector<uint64_t> lateWakes_;  // woken from inside the sequences step

    TimeState time_;
    Input input_;
    Camera camera_;
    Random random_;
    Gui gui_;
    MainThreadQueue mainThread_;
    std::unique_ptr<AppServices> app_;
    SettingsStore settings_;
    std::unique_ptr<Assets> assets_;  // before the systems: a backend's device may read through it

    std::unordered_map<std::type_index, std::unique_ptr<System>> systems_;
    std::vector<System*> phaseSystems_[static_cast<size_t>(Phase::Count)];
};

template <class T>
std::vector<Ref<T>> World::FindComponents() const {
    std::vector<Ref<T>> out;
    for (const ComponentHandle& h : order_) {
        Component* c = h.Get();
        if (c && !c->destroying_ && dynamic_cast<T*>(c) && c->Object().Scene() != SceneObject::kStaging) {
            out.push_back(Ref<T>::FromHandle(h));
        }
    }
    return out;
}

template <class T>
Ref<T> World::FindComponent() const {
    for (const ComponentHandle& h : order_) {
        Component* c = h.Get();
        if (c && !c->destroying_ && dynamic_cast<T*>(c) && c->Object().Scene() != SceneObject::kStaging) {
            return Ref<T>::FromHandle(h);
        }
    }
    return {};
}

template <class S>
S& World::GetSystem() {
    auto it = systems_.find(std::type_index(typeid(S)));
    if (it != systems_.end()) return static_cast<S&>(*it->second);
    auto system = std::make_unique<S>(*this);
    S& ref = *system;
    for (size_t p = 0; p < static_cast<size_t>(Phase::Count); ++p) {
        if (S::kPhases & (1u << p)) phaseSystems_[p].push_back(&ref);
    }
    systems_.emplace(std::type_index(typeid(S)), std::move(system));
    return ref;
}

template <class S>
S* World::FindSystem() const {
    auto it = systems_.find(std::type_index(typeid(S)));
    return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
}

}  // namespace engine
