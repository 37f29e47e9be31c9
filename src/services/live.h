// Reaching what is live in a world: the shared services ask the game classes above them (the
// flow, the ads, the stations) through interfaces they know, and find the component that answers
// in the same world, never through a process-wide pointer. A component makes itself the live part
// of a kind (an interface it implements, or its own class) when it wakes; the world keeps a weak
// handle, so one destroyed, removed or gone with its scene counts as absent, and a second world
// (a test's, a tool's) has parts of its own.
//
//   class ExitPopUp : public engine::Component, public ExitQuestion {
//       void Awake() override { ...; MakeLive<ExitQuestion>(*this); }
//       bool Showing() const override;
//   };
//   if (ExitQuestion* question = Live<ExitQuestion>(GetWorld()); question && question->Showing()) ...
//
// The station of the running scene is live as a StationManager (StationManager::Awake makes it
// so): LiveStation<T>(world) is that station as a T (its class, or an interface it implements)
// when it is one. The parts' own single shared instances (`Instance`) stay what they are.
//
// The kinds the services ask of the classes above them are declared here. One live part a kind
// and world: the latest to make itself live wins. Depends on the world.
#pragma once

#include <map>
#include <typeindex>
#include <typeinfo>

#include "platform/world.h"

namespace engine {
class SceneObject;
}

namespace game {

// The scene advance of an object (the flow's GoToNextSceneScript): found on the object itself.
class SceneAdvance {
public:
    virtual void GoToNextScene() = 0;

protected:
    ~SceneAdvance() = default;
};

// The main menu's exit question (the flow's ExitPopUp).
class ExitQuestion {
public:
    // True while the question is on screen.
    virtual bool Showing() const = 0;

protected:
    ~ExitQuestion() = default;
};

// The ad wrapper (the ads' MobAdsNetwork), which the sound manager asks to start the network.
class AdStarter {
public:
    virtual void StartAds() = 0;

protected:
    ~AdStarter() = default;
};

// The world's record of its live parts, by kind. Use MakeLive and Live.
class LiveParts final : public engine::System {
public:
    static constexpr uint32_t kPhases = 0;
    explicit LiveParts(engine::World&) {}
    void Run(engine::Phase) override {}

    void Set(std::type_index kind, engine::ComponentHandle part) { parts_[kind] = part; }
    engine::Component* Get(std::type_index kind) const {
        auto it = parts_.find(kind);
        return it == parts_.end() ? nullptr : it->second.Get();
    }

private:
    std::map<std::type_index, engine::ComponentHandle> parts_;
};

// Makes `component` the live part of kind I in its world; it must be an I.
template <class I>
void MakeLive(engine::Component& component) {
    if (dynamic_cast<I*>(&component)) component.GetWorld().GetSystem<LiveParts>().Set(std::type_index(typeid(I)), component.Handle());
}

// The live part of kind I in `world`, while its component lives; null otherwise.
template <class I>
I* Live(const engine::World& world) {
    const LiveParts* parts = world.FindSystem<LiveParts>();
    return parts ? dynamic_cast<I*>(parts->Get(std::type_index(typeid(I)))) : nullptr;
}

// Starts the scene advance on `object`; false when it has none.
bool GoToNextSceneOn(engine::SceneObject& object);

}  // namespace game
