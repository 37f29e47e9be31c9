// The world: the object and component tables, scenes, the scheduler of sequences and the frame.
// See world.h; World::Step is the reference for the order of a frame.
#include "platform/world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/reflection.h"

namespace engine {
namespace {

// Live worlds by serial. Serials are never reused, so a handle into a world that has gone
// finds nothing.
std::vector<World*>& Worlds() {
    static std::vector<World*> worlds{nullptr};
    return worlds;
}

}  // namespace

namespace detail {

SceneObject* LookupObject(uint32_t world, uint32_t index, uint32_t generation) {
    const auto& worlds = Worlds();
    if (world == 0 || world >= worlds.size() || worlds[world] == nullptr) return nullptr;
    return worlds[world]->LookupObject(index, generation);
}

Component* LookupComponent(uint32_t world, uint32_t index, uint32_t generation) {
    const auto& worlds = Worlds();
    if (world == 0 || world >= worlds.size() || worlds[world] == nullptr) return nullptr;
    return worlds[world]->LookupComponent(index, generation);
}

void DeadHandle(const char* what) {
    std::fprintf(stderr, "fatal: a %s handle was used after its target was destroyed\n", what);
    std::abort();
}

}  // namespace detail

SceneObject* ObjectHandle::operator->() const {
    SceneObject* target = Get();
    if (!target) detail::DeadHandle("scene object");
    return target;
}

// ---------------------------------------------------------------------------------------------
// World

World::World()
    : serial_(static_cast<uint32_t>(Worlds().size())), app_(std::make_unique<RecordingAppServices>()), assets_(std::make_unique<Assets>()) {
    Worlds().push_back(this);
}

World::~World() {
    for (Scheduled& s : scheduled_) {
        if (s.sequence) Sequence::ChainOf(s.sequence).destroy();
    }
    scheduled_.clear();
    // Objects go root by root, kept ones included, with their destroy steps.
    for (ObjectHandle root : std::vector<ObjectHandle>(roots_)) {
        if (SceneObject* o = root.Get()) DestroyNow(*o);
    }
    DiscardStaged();
    graveyard_.clear();
    componentGraveyard_.clear();
    systems_.clear();
    Worlds()[serial_] = nullptr;
}

SceneObject* World::LookupObject(uint32_t index, uint32_t generation) const { return objects_.Pointee({index, generation}); }

Component* World::LookupComponent(uint32_t index, uint32_t generation) const { return components_.Pointee({index, generation}); }

ObjectHandle World::CreateObject(std::string name, ObjectHandle parent) {
    std::unique_ptr<SceneObject> owned(new SceneObject());
    SceneObject& object = *owned;
    const SlotKey key = objects_.Insert(std::move(owned));
    object.world_ = this;
    object.id_ = {serial_, key.index, key.generation};
    object.name_ = std::move(name);

    SceneObject* parentObject = parent.Get();
    if (parentObject) {
        object.parent_ = parent;
        object.scene_ = parentObject->scene_;
        parentObject->children_.push_back(object.Handle());
    } else {
        object.scene_ = staging_ ? SceneObject::kStaging : sceneSerial_;
        (staging_ ? stagedRoots_ : roots_).push_back(object.Handle());
    }
    return object.Handle();
}

void World::Destroy(ObjectHandle object) {
    if (object) pendingObjects_.push_back(object);
}

void World::DestroyImmediate(ObjectHandle object) {
    if (SceneObject* o = object.Get()) DestroyNow(*o);
}

void World::Destroy(ComponentHandle component) {
    Component* c = component.Get();
    if (!c || c->destroying_) return;
    if (c->live_) {
        c->live_ = false;
        c->OnDisable();
    }
    c->destroying_ = true;
    pendingComponents_.push_back(component);
}

void World::DestroyImmediate(ComponentHandle component) {
    if (Component* c = component.Get()) DestroyComponentNow(*c);
}

void World::KeepAcrossLoads(ObjectHandle object) {
    SceneObject* o = object.Get();
    while (o && o->parent_) o = o->parent_.Get();
    if (!o) return;
    std::vector<SceneObject*> stack{o};
    while (!stack.empty()) {
        SceneObject* top = stack.back();
        stack.pop_back();
        top->scene_ = SceneObject::kPersistent;
        for (const ObjectHandle& child : top->children_) {
            if (SceneObject* c = child.Get()) stack.push_back(c);
        }
    }
}

void World::DetachFromParent(SceneObject& object) {
    auto remove = [&](std::vector<ObjectHandle>& list) {
        list.erase(std::remove(list.begin(), list.end(), object.Handle()), list.end());
    };
    if (SceneObject* parent = object.parent_.Get()) {
        remove(parent->children_);
    } else {
        remove(roots_);
        remove(stagedRoots_);
    }
    object.parent_.Reset();
}

void World::DestroyNow(SceneObject& object) {
    if (object.destroying_) return;
    // Collect the subtree, parent before children.
    std::vector<SceneObject*> subtree{&object};
    for (size_t i = 0; i < subtree.size(); ++i) {
        subtree[i]->destroying_ = true;
        for (const ObjectHandle& child : subtree[i]->children_) {
            if (SceneObject* c = child.Get()) subtree.push_back(c);
        }
    }
    for (SceneObject* o : subtree) {
        for (auto& c : o->components_) {
            if (c->live_) {
                c->live_ = false;
                c->OnDisable();
            }
        }
    }
    for (SceneObject* o : subtree) {
        for (auto& c : o->components_) {
            if (c->awoken_ && !c->destroyCalled_) {
                c->destroyCalled_ = true;
                c->destroying_ = true;
                c->OnDestroy();
            }
            c->destroying_ = true;
        }
    }
    // A root stays listed as a dead handle until the end of the frame sweeps the list: taking
    // it out here would make destroying many roots quadratic.
    if (object.parent_) {
        DetachFromParent(object);
    } else {
        rootsToSweep_ = true;
    }
    // Children first, so that no slot is released while a parent still lists it.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) ReleaseSlots(**it);
}

void World::ReleaseSlots(SceneObject& object) {
    for (auto& c : object.components_) ForgetComponent(*c);
    // The memory waits for the end of the step: the object may be running one of its callbacks.
    graveyard_.push_back(objects_.Remove(object.id_.Key()));
}

void World::ForgetComponent(Component& component) {
    // A destroy step may have destroyed the component's object, and the component with it.
    if (components_.Lookup(component.id_.Key())) components_.Remove(component.id_.Key());
}

void World::DestroyComponentNow(Component& component) {
    if (component.live_) {
        component.live_ = false;
        component.OnDisable();
    }
    if (component.awoken_ && !component.destroyCalled_) {
        component.destroyCalled_ = true;
        component.destroying_ = true;
        component.OnDestroy();
    }
    component.destroying_ = true;
    SceneObject* owner = component.object_.Get();
    ForgetComponent(component);
    if (!owner) return;
    auto& list = owner->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
    if (it != list.end()) {
        componentGraveyard_.push_back(std::move(*it));
        list.erase(it);
    }
}

SlotId World::RegisterComponent(Component* component) {
    const SlotKey key = components_.Insert(component);
    return {serial_, key.index, key.generation};
}

void World::OnComponentAdded(SceneObject& object, Component& component) {
    order_.push_back(component.Handle());
    if (object.scene_ == SceneObject::kStaging) {
        stagedComponents_.push_back(component.Handle());
        return;
    }
    if (object.ActiveInHierarchy()) RunCreation(component);
}

void World::RunCreation(Component& component) {
    const ComponentHandle self = component.Handle();
    if (!component.awoken_) {
        component.awoken_ = true;
        component.Awake();
    }
    // Awake may have destroyed the component or its object.
    if (!self || component.destroying_) return;
    if (component.enabled_ && !component.live_ && component.Object().ActiveInHierarchy()) {
        component.live_ = true;
        component.OnEnable();
    }
}

void World::Activate(SceneObject& object) {
    // The subtree's objects that are now active in the hierarchy get creation / enable steps.
    std::vector<ObjectHandle> stack{object.Handle()};
    while (!stack.empty()) {
        SceneObject* o = stack.back().Get();
        stack.pop_back();
        if (!o || !o->activeSelf_ || o->scene_ == SceneObject::kStaging) continue;
        std::vector<ComponentHandle> handles;
        for (auto& c : o->components_) handles.push_back(c->Handle());
        for (const ComponentHandle& h : handles) {
            if (Component* c = h.Get(); c && !c->destroying_) RunCreation(*c);
        }
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
}

void World::Deactivate(SceneObject& object) {
    std::vector<ObjectHandle> stack{object.Handle()};
    while (!stack.empty()) {
        SceneObject* o = stack.back().Get();
        stack.pop_back();
        if (!o) continue;
        for (auto& c : o->components_) {
            if (c->live_) {
                c->live_ = false;
                c->OnDisable();
            }
        }
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) {
            if (SceneObject* child = it->Get(); child && child->activeSelf_) stack.push_back(*it);
        }
    }
}

ObjectHandle World::Find(std::string_view path) const {
    if (path.empty()) return {};
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const ObjectHandle& root : roots_) {
        SceneObject* o = root.Get();
        if (!o || o->destroying_ || o->name_ != first) continue;
        if (slash == std::string_view::npos) return root;
        if (ObjectHandle found = o->Find(path.substr(slash + 1))) return found;
    }
    return {};
}

ObjectHandle World::FindWithTag(std::string_view tag) const {
    std::vector<ObjectHandle> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back().Get();
        stack.pop_back();
        if (!o || o->destroying_) continue;
        if (o->tag_ == tag && o->ActiveInHierarchy()) return o->Handle();
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    return {};
}

std::vector<ObjectHandle> World::RootObjects() const {
    std::vector<ObjectHandle> out;
    for (const ObjectHandle& r : roots_) {
        if (r) out.push_back(r);
    }
    return out;
}

// --- Scenes ----------------------------------------------------------------------------------

void World::RegisterScene(const std::string& name, SceneProvider provider) {
    if (scenes_.find(name) == scenes_.end()) sceneList_.push_back(name);
    scenes_[name] = std::move(provider);
}

bool World::HasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

void World::LoadScene(const std::string& name) {
    pendingScene_ = name;
    hasPendingScene_ = true;
}

bool World::LoadSceneNow(const std::string& name) {
    std::string unused;
    return LoadSceneNow(name, unused);
}

bool World::LoadSceneNow(const std::string& name, std::string& error) {
    const bool loaded = ServeSceneLoad(name, &error);
    graveyard_.clear();
    componentGraveyard_.clear();
    SweepRoots();
    return loaded;
}

void World::SweepRoots() {
    if (!rootsToSweep_) return;
    rootsToSweep_ = false;
    auto dead = [](const ObjectHandle& h) { return !h; };
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(), dead), roots_.end());
    stagedRoots_.erase(std::remove_if(stagedRoots_.begin(), stagedRoots_.end(), dead), stagedRoots_.end());
}

void World::DiscardStaged() {
    // Staged objects never had creation steps, so they go without destroy steps.
    for (const ObjectHandle& root : std::vector<ObjectHandle>(stagedRoots_)) {
        SceneObject* o = root.Get();
        if (!o) continue;
        std::vector<SceneObject*> subtree{o};
        for (size_t i = 0; i < subtree.size(); ++i) {
            for (const ObjectHandle& child : subtree[i]->children_) {
                if (SceneObject* c = child.Get()) subtree.push_back(c);
            }
        }
        for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) ReleaseSlots(**it);
    }
    stagedRoots_.clear();
    stagedComponents_.clear();
    staging_ = false;
}

bool World::ServeSceneLoad(const std::string& name, std::string* errorOut) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        if (errorOut) *errorOut = "scene '" + name + "' is not in the build's scene list";
        Log::Error("SCENE: cannot load scene '" + name + "': it is not in the build's scene list");
        return false;
    }
    staging_ = true;
    std::string error;
    const bool built = it->second(*this, error);
    staging_ = false;
    if (!built) {
        DiscardStaged();
        if (error.empty()) error = "the scene refused to build";
        Log::Error("SCENE: cannot load scene '" + name + "': " + error);
        if (errorOut) *errorOut = error;
        return false;
    }
    // The old scene goes whole, then the new scene's objects take their place.
    for (ObjectHandle root : std::vector<ObjectHandle>(roots_)) {
        SceneObject* o = root.Get();
        if (o && o->scene_ != SceneObject::kPersistent) DestroyNow(*o);
    }
    ++sceneSerial_;
    currentScene_ = name;
    std::vector<ObjectHandle> newRoots;
    newRoots.swap(stagedRoots_);
    std::vector<ComponentHandle> newComponents;
    newComponents.swap(stagedComponents_);
    for (const ObjectHandle& root : newRoots) {
        SceneObject* o = root.Get();
        if (!o) continue;
        roots_.push_back(root);
        std::vector<SceneObject*> stack{o};
        while (!stack.empty()) {
            SceneObject* top = stack.back();
            stack.pop_back();
            top->scene_ = sceneSerial_;
            for (const ObjectHandle& child : top->children_) {
                if (SceneObject* c = child.Get()) stack.push_back(c);
            }
        }
    }
    // Creation steps, in the order the components were made.
    for (const ComponentHandle& h : newComponents) {
        Component* c = h.Get();
        if (c && !c->destroying_ && c->Object().ActiveInHierarchy()) RunCreation(*c);
    }
    Log::Info("SCENE: loaded '" + name + "'");
    return true;
}

// --- The frame -------------------------------------------------------------------------------

// One frame. Every step of the frame happens here, in this order:
//
//   1. Time        the raw step is clamped; game time (scaled) and real time advance.
//   2. Input       pointer and Back key events fed since the last frame are latched.
//   3. Main thread work posted from other threads (the ad SDK's events) runs, in order.
//   4. UI          button clicks (press and release on the same button). A press that lands on
//                  a UI element is claimed, and does not also reach world colliders.
//   5. Pointer     routing to colliders: press, drag (each held frame), release.
//   6. Start       for every component that can tick and has not started yet.
//   7. Update      every enabled component on an active object, in creation order.
//   8. Sequences   timed sequences and delayed calls whose wait is over, in schedule order.
//   9. Tweens      advance in game time; completion callbacks run as each tween ends.
//  10. Animation   players advance in game time; clip events fire.
//  11. Triggers    contacts that began during this frame's moves are handed out.
//  12. GUI         two passes over every live component: layout, then paint.
//  13. Render      the systems that read the frame as the game left it: the ad overlay shows
//                  what the ads need, audio marks the frame's new voices as begun. Nothing is
//                  drawn here.
//  14. End         deferred destroys (components, then objects), then a pending scene load (one
//                  that fails leaves the scene running and calls the OnSceneLoadFailed handler;
//                  one whose files are still coming stays asked for, see SetSceneGate).
//
// The picture is drawn after Step returns, by the front end (front_end.h), from the world as the
// end of the frame left it: destroyed objects are gone from it and a scene served at the end is
// already the one shown.
//
// Components added during a frame get their Start in the next frame, before their first Update.
void World::Step(float rawStep) {
    time_.Advance(rawStep);                    // 1
    input_.BeginFrame();                       // 2
    mainThread_.Drain();                       // 3
    RunPhase(Phase::UiEvents);                 // 4
    RunPhase(Phase::PointerRouting);           // 5
    RunStartSteps();                           // 6
    RunUpdates();                              // 7
    RunScheduled();                            // 8
    RunPhase(Phase::Tweens);                   // 9
    RunPhase(Phase::Animation);                // 10
    RunPhase(Phase::Triggers);                 // 11
    RunGuiPasses();                            // 12
    RunPhase(Phase::Render);                   // 13
    EndOfFrame();                              // 14
}

void World::RunPhase(Phase phase) {
    // By index: a system may bring another into being while it runs (the list then grows).
    const std::vector<System*>& systems = phaseSystems_[static_cast<size_t>(phase)];
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->Run(phase);
}

void World::RunStartSteps() {
    const size_t count = order_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = order_[i].Get();
        if (c && c->live_ && !c->started_) {
            c->started_ = true;
            c->Start();
        }
    }
}

void World::RunUpdates() {
    const size_t count = order_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = order_[i].Get();
        if (c && c->live_ && c->started_) c->Update();
    }
}

void World::RunGuiPasses() {
    for (GuiPass pass : {GuiPass::Layout, GuiPass::Paint}) {
        gui_.BeginPass(pass);
        const size_t count = order_.size();
        for (size_t i = 0; i < count; ++i) {
            Component* c = order_[i].Get();
            if (c && c->live_) c->OnGui(pass);
        }
    }
}

void World::Schedule(Scheduled entry) {
    entry.frame = time_.frameCount;
    scheduled_.push_back(std::move(entry));
}

void World::RunScheduled() {
    // Only entries scheduled before this step began can run in it.
    std::vector<Scheduled> batch;
    batch.swap(scheduled_);
    std::vector<Scheduled> keep;
    inScheduled_ = true;
    const bool gameTimeMoved = time_.deltaTime > 0;
    for (size_t i = 0; i < batch.size(); ++i) {
        Scheduled& s = batch[i];
        if (!s.owner || s.owner.Get()->destroying_) {
            if (s.sequence) Sequence::ChainOf(s.sequence).destroy();
            continue;
        }
        bool due = false;
        if (s.parkId != 0) {
            if (s.abandoned && s.abandoned()) {
                Sequence::ChainOf(s.sequence).destroy();
                continue;
            }
            due = s.ready && gameTimeMoved && s.frame < time_.frameCount && s.ready();
        } else {
            const double now = s.clock == Clock::Game ? time_.time : time_.realtime;
            due = s.frame < time_.frameCount && now >= s.wakeAt;
        }
        if (!due) {
            keep.push_back(std::move(s));
            continue;
        }
        if (s.call) {
            s.call();
            continue;
        }
        ResumeEntry(s);
    }
    // Entries scheduled during the step (in scheduled_) come after the ones that waited.
    keep.insert(keep.end(), std::make_move_iterator(scheduled_.begin()), std::make_move_iterator(scheduled_.end()));
    scheduled_.swap(keep);
    inScheduled_ = false;
    std::vector<uint64_t> wakes;
    wakes.swap(lateWakes_);
    for (uint64_t id : wakes) WakeSequence(id);
}

void World::ResumeEntry(Scheduled& s) {
    // The entry is the innermost sequence of its chain; once it ends it may be gone (the one that
    // awaited it owns it), so only the chain's outermost sequence is looked at afterwards.
    auto chain = Sequence::ChainOf(s.sequence);
    auto previous = running_;
    const bool previousCancelled = runningCancelled_;
    running_ = chain;
    runningCancelled_ = false;
    s.sequence.resume();
    const bool cancelled = runningCancelled_;
    running_ = previous;
    runningCancelled_ = previousCancelled;
    if (chain.done() || cancelled) {
        // A cancelled sequence may already have scheduled its next wait: drop that too.
        if (cancelled) DropScheduledOf(chain);
        chain.destroy();
    }
}

void World::DropScheduledOf(std::coroutine_handle<Sequence::promise_type> chain) {
    auto match = [&](const Scheduled& e) { return e.sequence && Sequence::ChainOf(e.sequence) == chain; };
    scheduled_.erase(std::remove_if(scheduled_.begin(), scheduled_.end(), match), scheduled_.end());
}

uint64_t World::ParkSequence(std::coroutine_handle<Sequence::promise_type> sequence, std::function<bool()> abandoned,
                             std::function<bool()> ready) {
    Scheduled entry;
    entry.owner = sequence.promise().owner;
    entry.sequence = sequence;
    entry.parkId = nextParkId_++;
    entry.abandoned = std::move(abandoned);
    entry.ready = std::move(ready);
    const uint64_t id = entry.parkId;
    Schedule(std::move(entry));
    return id;
}

void World::WakeSequence(uint64_t id) {
    if (inScheduled_) {
        lateWakes_.push_back(id);
        return;
    }
    auto it = std::find_if(scheduled_.begin(), scheduled_.end(), [id](const Scheduled& e) { return e.parkId == id; });
    if (it == scheduled_.end()) return;
    Scheduled entry = std::move(*it);
    scheduled_.erase(it);
    if (!entry.owner || entry.owner.Get()->destroying_) {
        Sequence::ChainOf(entry.sequence).destroy();
        return;
    }
    ResumeEntry(entry);
}

void World::StopScheduledFor(ComponentHandle owner) {
    std::vector<Scheduled> keep;
    for (Scheduled& s : scheduled_) {
        if (s.owner == owner) {
            if (s.sequence) Sequence::ChainOf(s.sequence).destroy();
        } else {
            keep.push_back(std::move(s));
        }
    }
    scheduled_.swap(keep);
    if (running_ && running_.promise().owner == owner) runningCancelled_ = true;
}

void World::EndOfFrame() {
    std::vector<ComponentHandle> components;
    components.swap(pendingComponents_);
    for (const ComponentHandle& h : components) {
        if (Component* c = h.Get()) DestroyComponentNow(*c);
    }
    std::vector<ObjectHandle> objects;
    objects.swap(pendingObjects_);
    for (const ObjectHandle& h : objects) {
        if (SceneObject* o = h.Get()) DestroyNow(*o);
    }
    std::string why;
    const SceneFiles files = hasPendingScene_ && HasScene(pendingScene_) ? SceneFilesOf(pendingScene_, why) : SceneFiles::Ready;
    if (files == SceneFiles::Failed) {
        hasPendingScene_ = false;
        const std::string asked = pendingScene_;
        Log::Error("SCENE: cannot load scene '" + asked + "': " + why);
        if (sceneLoadFailed_) {
            const SceneLoadFailedHandler handler = sceneLoadFailed_;
            handler(asked, why);
        }
    } else if (hasPendingScene_ && files == SceneFiles::Ready) {
        hasPendingScene_ = false;
        // Copied: the handler may ask for another scene, which changes pendingScene_.
        const std::string asked = pendingScene_;
        if (!ServeSceneLoad(asked, &why) && sceneLoadFailed_ && HasScene(asked)) {
            const SceneLoadFailedHandler handler = sceneLoadFailed_;
            handler(asked, why);
        }
    }
    graveyard_.clear();
    componentGraveyard_.clear();
    SweepRoots();
    // Drop the creation-order entries of components that are gone.
    if (order_.size() > 64 && order_.size() > 2 * components_.LiveCount()) {
        order_.erase(std::remove_if(order_.begin(), order_.end(), [](const ComponentHandle& h) { return !h; }), order_.end());
    }
}

// ---------------------------------------------------------------------------------------------
// Sequences

void WaitAwaiter::await_suspend(std::coroutine_handle<Sequence::promise_type> handle) const {
    World& world = *handle.promise().world;
    World::Scheduled entry;
    entry.owner = handle.promise().owner;
    entry.sequence = handle;
    entry.clock = clock;
    const float wait = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
    entry.wakeAt = (clock == Clock::Game ? world.time_.time : world.time_.realtime) + wait;
    world.Schedule(std::move(entry));
}

void ConditionAwaiter::await_suspend(std::coroutine_handle<Sequence::promise_type> handle) const {
    World& world = *handle.promise().world;
    world.ParkSequence(handle, {}, [&world, ready = ready] { return ready(world); });
}

ConditionAwaiter PointerHeld() {
    return {[](World& world) { return world.GetInput().PointerHeld(); }};
}

// ---------------------------------------------------------------------------------------------
// Component: its sequences and delayed calls, which are the scheduler's

void Component::StartSequence(Sequence sequence) {
    auto handle = sequence.Release();
    if (!handle) return;
    if (destroying_) {
        handle.destroy();
        return;
    }
    handle.promise().world = world_;
    handle.promise().owner = Handle();
    // Run up to the first wait (or to the end) right away.
    auto previous = world_->running_;
    const bool previousCancelled = world_->runningCancelled_;
    world_->running_ = handle;
    world_->runningCancelled_ = false;
    handle.resume();
    const bool cancelled = world_->runningCancelled_;
    world_->running_ = previous;
    world_->runningCancelled_ = previousCancelled;
    if (handle.done() || cancelled) {
        if (cancelled) world_->DropScheduledOf(handle);
        handle.destroy();
    }
}

void Component::StopAllSequences() { world_->StopScheduledFor(Handle()); }

void Component::Invoke(std::string_view operation, float delay) {
    const OperationInfo* op = type_ ? type_->FindOperation(operation) : nullptr;
    if (!op || op->kind != OperationKind::NoArgument) {
        Log::Error("SCENE: cannot invoke '" + std::string(operation) + "' on " + (type_ ? type_->name : std::string("an unregistered component")) +
                   ": no such operation without arguments");
        return;
    }
    World::Scheduled entry;
    entry.owner = Handle();
    entry.clock = Clock::Game;
    entry.wakeAt = world_->time_.time + (std::isfinite(delay) && delay > 0 ? delay : 0.0f);
    ComponentHandle self = Handle();
    entry.call = [self, op]() {
        if (Component* c = self.Get()) op->invokeNoArgument(*c);
    };
    world_->Schedule(std::move(entry));
}

}  // namespace engine
