// Animation clips and the animation player (the Animator component and its AnimationSystem).
//
// A clip is a length in seconds, a loop flag, tracks and events. A track animates one property
// of the animated object or of a descendant reached by a relative path ("" is the object itself,
// "Pencil/Tip" a grandchild) through keyframes {time, value}, linear or step. Before the first
// key the first value holds, after the last key the last value. An event calls a reflected
// no-argument operation on every component of the animated object that has it.
//
// Clip files (content/clips/*.clip) are data files (JSON with comments):
//
//   {
//     "length": 2.0,            // seconds, > 0
//     "loop": false,            // optional, default false
//     "tracks": [
//       { "path": "Pencil", "property": "localPosition", "interpolation": "linear",
//         "keys": [[0.0, [0, 0, 0]], [2.0, [3, 1, 0]]] },
//       { "path": "Pencil", "property": "rotation", "keys": [[0, 0], [2, 90]] },   // Z degrees
//       { "path": "", "property": "color", "interpolation": "step",
//         "keys": [[0, [1, 1, 1, 1]], [1, "#FF000080"]] },
//       { "path": "Tip", "property": "active", "keys": [[0, false], [1.5, true]] }
//     ],
//     "events": [ { "time": 2.0, "operation": "AnimationEnd" } ]
//   }
//
// Properties and their key values:
//   position       world position, [x, y] or [x, y, z]
//   localPosition  local position, [x, y] or [x, y, z]
//   rotation       local Euler angles in degrees: a number (about Z; X and Y are left as they
//                  are) or [x, y, z]; all keys of a track have the same form
//   scale          local scale, [x, y] (z stays 1) or [x, y, z]
//   active         true / false; always step (asking for "linear" is refused)
//   color          [r, g, b], [r, g, b, a] (0..1) or "#RRGGBB" / "#RRGGBBAA", set through the
//                  first component of the target object that implements ColorTarget
// A position or localPosition track may take its keys from an outline drawn as an SVG path in
// place of "keys":
//   "keysFromSvg": {"svg": "art/outline.svg", "path": "outline", "start": 0, "end": 2.0,
//                   "samples": 64, "from": 0, "to": 1, "offset": [x, y, z]}
// `samples` points evenly spaced by arc length (from fraction `from` to `to` of the path), in
// world units (100 SVG units to one, Y up) plus `offset`, keyed from `start` to `end` seconds
// in proportion to the distance along the path; a closed path taken whole gets a last key at
// `end` back on its first point. The SVG file is read through the world's Assets (its rules:
// svg_document.h).
// "interpolation" is "linear" (the default) or "step". Keys are in non-decreasing time order
// (two keys at one time make a jump) with times within [0, length]. Every number must be
// finite. Refusals name the file, the line, the track and the key. See docs/animation-clips.md.
//
// The player. An Animator has named states, each playing one clip. Its rules:
//   - Play(state) starts the state at time 0 and applies frame 0 at once, even while the
//     Animator is disabled: a state that is played and then disabled waits at its first frame.
//   - Each frame, in the animation phase, every enabled Animator on an active object advances by
//     the frame's game time step; a step of 0 (time scale 0) changes nothing.
//   - Disabling freezes the state where it is; enabling resumes from the same point.
//   - An event at time t fires when the playhead passes it: prev < t <= new. An event at 0
//     fires on the first advance that moves the playhead after Play (and, in a looping clip, at
//     the start of each new pass). An event at the clip's length fires each time the clip
//     reaches its end, once per pass, also when one step spans several passes; at most
//     kMaxPassesPerAdvance passes of a looping clip are run per advance, further whole passes
//     of that step are skipped without events (only a clip far shorter than a frame gets there).
//   - A non-looping clip holds its last frame and fires its end event once (until played again).
//   - Tracks are applied first, then the advance's events fire in playhead order. A handler
//     may play another state, disable or destroy the Animator: when a handler plays a state the
//     rest of the old state's events of that advance are dropped; disabling does not drop them
//     (they were already passed). The next frame continues from whatever state is current.
//   - Events reach every component of the animated object that has the operation, enabled or
//     not, in the object's component order.
//
// Binding. An Animator binds its states once, when it wakes (or at the first Play before that):
// every track path must resolve under the animated object (colour tracks also need a
// ColorTarget there) and every event's operation must exist on a component of the animated
// object. A state that does not bind is refused with an "ANIM:" error line naming the clip file
// and the path or operation, and is absent from then on. Play of an absent state logs
// "ANIM: no state 'X' on 'Path'" and keeps the current state.
//
// Loading: clips are read through the world's Assets (Assets::Clip), from its content folder,
// and cached there by path with the message of a failed load. Depends on reflection and the
// world.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation_clip.h"
#include "platform/data_value.h"
#include "platform/math.h"
#include "platform/scene_object.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace engine {

// Implemented by components whose colour a clip can animate (sprites, images).
class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual void SetAnimatedColor(Color color) = 0;
};

// A clip named by its path in data; reading the field loads the clip through the loader's
// Assets, so a bad clip file fails the scene load at the field that names it.
struct AnimationClipRef {
    std::string path;
    std::shared_ptr<const AnimationClip> clip;
};

template <>
struct FieldCodec<AnimationClipRef> {
    static const char* Name() { return "animation clip"; }
    static bool Read(const DataValue& v, FieldContext& context, AnimationClipRef& out, std::string& error);
    static std::string Print(const AnimationClipRef& v) { return v.path.empty() ? "null" : v.path; }
};

// One state of an Animator in data: {"name": "TracingAnimation1", "clip": "clips/trace1.clip"}.
struct AnimatorState {
    std::string name;
    AnimationClipRef clip;
};

class Animator;

// Awaiting an Animator inside a Sequence (see sequence.h): resumes at the moment the awaited
// thing happens, after the clip's event handlers have run; ends the sequence unresumed once the
// Animator is gone.
struct AnimatorAwaiter {
    Ref<Animator> animator;
    std::string event;  // empty: the end of the current clip (each pass, for a looping clip)

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> handle) const;
    void await_resume() const noexcept {}
};
// Wait until the Animator's current clip next reaches its end (whichever state is current then).
inline AnimatorAwaiter ClipEnd(Ref<Animator> animator) { return {std::move(animator), {}}; }
// Wait until the Animator's clip next fires the event that calls `operation`.
inline AnimatorAwaiter ClipEvent(Ref<Animator> animator, std::string operation) { return {std::move(animator), std::move(operation)}; }

class Animator : public Component {
public:
    static constexpr int kMaxPassesPerAdvance = 16;

    // Scene fields.
    std::vector<AnimatorState> states;
    std::string defaultState;  // played when the Animator binds; empty: the first state, if any

    void Awake() override;
    // Refuses a scene whose states name clips that do not fit the animated object (a track path
    // or an event operation it lacks, a state given twice, a default state that is not listed).
    bool OnValidate(std::string& error) override;

    // Starts `state` at time 0 and applies its frame 0 now. False, with an "ANIM:" error line,
    // when there is no such state; the current state then goes on unchanged.
    bool Play(std::string_view state);
    // Adds a state from a clip in memory (code-built objects, tests), binding it at once when
    // the Animator is already bound. False with a message, and nothing added, when it does not
    // bind or the name is taken.
    bool AddState(std::string name, std::shared_ptr<const AnimationClip> clip, std::string& error);
    // Binds the states of `states` now if not done yet. False with every refusal in `error`
    // (they are also logged); the states that bound are kept.
    bool Bind(std::string& error);

    bool HasState(std::string_view state) const;
    // The current state's name; empty before any state plays.
    const std::string& CurrentState() const;
    // Seconds into the current state's clip (wrapped for a looping clip, held at the length
    // for a finished one).
    float StateTime() const { return static_cast<float>(time_); }
    // Moves the current state on by `seconds` of game time, applies it and fires its events.
    // The AnimationSystem calls it; nothing happens for a step that is not > 0.
    void Advance(float seconds);

private:
    friend struct AnimatorAwaiter;
    struct Waiter {
        std::string event;  // empty: the clip's end
        uint64_t parkId;
    };
    // Wakes (and forgets) the parked sequences waiting for `event` (empty: the clip's end).
    void WakeWaiters(const std::string& event);

    struct BoundTrack {
        uint32_t track = 0;  // index into the clip's tracks
        ObjectHandle target;
        ComponentHandle colorTarget;
    };
    struct BoundState {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        std::vector<BoundTrack> tracks;
    };

    bool BindState(std::string name, std::shared_ptr<const AnimationClip> clip, BoundState& out, std::string& error) const;
    void EnsureBound();
    void Apply(const BoundState& state, float time);
    void FireEvent(const std::string& operation);

    // Shared so that a state stays whole while its tracks are applied or its events fire, even
    // when a callback adds states meanwhile.
    std::vector<std::shared_ptr<const BoundState>> bound_;
    bool isBound_ = false;
    int current_ = -1;
    double time_ = 0;
    bool atPassStart_ = false;  // events at time 0 of the current pass have not fired yet
    uint32_t playSerial_ = 0;   // changes on every Play, so event firing can tell
    std::vector<uint32_t> pendingEvents_;  // reused between advances
    std::vector<Waiter> waiters_;
};

// Advances every enabled Animator on an active object in Phase::Animation.
class AnimationSystem final : public System {
public:
    static constexpr uint32_t kPhases = PhaseBit(Phase::Animation);
    explicit AnimationSystem(World& world) : world_(world) {}
    void Run(Phase phase) override;
    void Register(Ref<Animator> animator);
    size_t Count() const { return animators_.size(); }

private:
    World& world_;
    std::vector<Ref<Animator>> animators_;
};

// Registers "Animator" and the "AnimatorState" record with the type registry.
void RegisterAnimationTypes();

}  // namespace engine
