// The frame that every station manager shares: registration of a single shared instance, the
// camera aspect on creation, the next button's Nextlevel, and the completion sequence that
// celebrates the finished step and triggers the advance component on the manager's own object.
// Also the small steps that stations are written from: items sliding along X or Y with linear
// easing (awaitable), clips played and frozen at their first frame, the hint placed above an
// item, lists of objects shown or hidden, cheers and loop sounds.
//
// A station manager derives from StationManager and hands it its StationStyle, the few values in
// which the nine stations differ. Its own work (the station's steps) lives in the derived class,
// written as sequences that await their tweens and clips, and one another:
//
//   engine::Sequence SomeStation::BringIn() {
//       co_await SlideX(At(Items, 0), kWorkX, 2.0f);
//       PlayFrozen(Player(), "Tracing");
//       ShowIndicatorAbove(At(Items, 0), kWorkX);
//   }
//   engine::Sequence SomeStation::Intro() {
//       co_await BringIn();      // runs BringIn to its end, then goes on in the same frame
//       Masks = FirstMasks;
//   }
//   StartSequence(Intro());
//
// When a step cannot happen: a missing entry (At past the end, a field the scene left empty) is a
// null handle; the plain steps skip it, but a slide of it is refused (a "TWEEN: ... refused" line
// in the log) and awaiting that slide ends the sequence there, unresumed, together with any
// sequence awaiting it: the steps after it never run, so the station stands still. A build with the
// developer tools also logs "SEQUENCE: a sequence of <Type> on '<path>' ends unresumed: the tween it
// awaits was refused". Stopping a component's sequences (StopAllSequences, or the component going)
// stops a sequence and the one it awaits as one.
//
// Registration: RegisterStationManager() registers the shared fields (Level, Indicator, Nextbtn)
// and Nextlevel once; a station's own registration starts with Inherits<StationManager>().
#pragma once

#include <string_view>
#include <vector>

#include "platform/animation.h"
#include "platform/particles.h"
#include "platform/physics2d.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "services/live.h"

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
    // Puts the hint 1.5 world units above `item`, at world X `x`, and shows it.
    void ShowIndicatorAbove(const engine::ObjectHandle& item, float x);

private:
    engine::Sequence LevelComplete();
    StationStyle style_;
};

// The running scene's station as a T (its class, or an interface it implements, such as
// PlacementListener), when it is one; null when there is no live station or it is another. The
// one way to reach a live station from outside it: every station is live from its Awake.
template <class T>
T* LiveStation(const engine::World& world) {
    return dynamic_cast<T*>(Live<StationManager>(world));
}

// Registers the shared fields and Nextlevel under "StationManager" (a base, not placed in scenes).
void RegisterStationManager();

// --- Steps that stations are written from ----------------------------------------------------

// The entry at `index`, or a null handle past the end (the station then skips that step).
const engine::ObjectHandle& At(const std::vector<engine::ObjectHandle>& list, size_t index);
void SetActive(const engine::ObjectHandle& object, bool active);
void SetAllActive(const std::vector<engine::ObjectHandle>& objects, bool active);

// World X / Y of `target` to `to` over `seconds` of game time, linear: the stations' slides.
engine::TweenHandle SlideX(const engine::ObjectHandle& target, float to, float seconds);
engine::TweenHandle SlideY(const engine::ObjectHandle& target, float to, float seconds);
// Local X / Y of `target` to `to` over `seconds` of game time, linear. A UI element (an object
// with a RectTransform) moves by its anchored position, in canvas units, which is what its local
// position means on a canvas; any other object by its local position (world units, relative to
// its parent).
engine::TweenHandle SlideLocalX(const engine::ObjectHandle& target, float to, float seconds);
engine::TweenHandle SlideLocalY(const engine::ObjectHandle& target, float to, float seconds);

// The first 2D collider on `object`, or a null reference.
engine::Ref<engine::Collider2D> ColliderOf(const engine::ObjectHandle& object);
// Child `index` of `object`, or a null handle when either is missing.
engine::ObjectHandle ChildOf(const engine::ObjectHandle& object, int index);

// The Animator on `object`, or a null reference.
engine::Ref<engine::Animator> AnimatorOn(const engine::ObjectHandle& object);
// Plays `state` and freezes the player at once, so the clip waits at its first frame.
void PlayFrozen(const engine::Ref<engine::Animator>& player, std::string_view state);

// The overlap test of two objects' 2D colliders (their first ones): true when both have one and
// their boxes overlap, touching included.
bool CollidersOverlap(const engine::ObjectHandle& a, const engine::ObjectHandle& b);

// The collider under the pointer: a 2D ray cast from the pointer's world point along the camera's
// forward axis reduced to X and Y (the zero direction, so a point query), length 10.
engine::RaycastHit2D PointerHit(engine::World& world);

// Through the sound manager's single shared instance; silent without one.
void PlayGreetingCheer();
void PlayPraiseCheer();
void PlayEffect(int index);  // once, not looped
void StopEffect(int index);
// Starts effect `index` looping unless it is playing already. Paused (time scale 0, the settings
// panel open) nothing starts: the clip it goes with stands still too.
void PlayLoopUnlessPlaying(engine::World& world, int index);

}  // namespace game
