// The frame that every station manager shares: registration of a single shared instance, the
// camera aspect on creation, the next button's Nextlevel, and the completion sequence that
// celebrates the finished step and triggers the advance component on the manager's own object.
//
// A station manager derives from StationManager and hands it its StationStyle, the few values in
// which the nine stations differ. Its own work (the station's steps) lives in the derived class.
#pragma once

#include <functional>

#include "platform/particles.h"
#include "platform/world.h"

namespace game {

struct StationStyle {
    bool setsAspect = true;       // sets the camera aspect to 85:48 on creation
    bool praiseCheer = true;      // the completion sequence plays a praise cheer and waits firstWait
    float firstWait = 0.7f;       // seconds of game time after the particles (with the cheer)
    float secondWait = 2.0f;      // seconds of game time after the success sound
};

class StationManager : public engine::Component {
public:
    engine::Ref<engine::ParticleEffect> Level;  // the celebration effect
    engine::ObjectHandle Indicator;             // the hint indicator
    engine::ObjectHandle Nextbtn;               // the next button, bound to Nextlevel

    explicit StationManager(StationStyle style) : style_(style) {}

    void Awake() override;
    // The click, the settings button hidden, then the completion sequence.
    void Nextlevel();

    const StationStyle& Style() const { return style_; }

protected:
    // The station's extra first steps of the completion sequence (decoration stations).
    virtual void CompletionFirstSteps() {}
    // Registers the class's single shared instance when it is unset or its object is gone.
    template <class T>
    void RegisterInstance(engine::Ref<T>& instance) {
        if (!instance) instance = Self<T>();
    }

private:
    engine::Sequence LevelComplete();
    StationStyle style_;
};

}  // namespace game
