// Tweens: a value of a scene object moved over time along an easing curve, with loops,
// completion callbacks and chaining. Runs in the tweens step of the frame (see World::Step).
//
//   Tweens::MoveX(ball, 2.5f, 2.0f).SetEase(Ease::Linear).OnComplete([=] { ... });
//   Tweens::RotateZ(ball, -360, 2).SetEase(Ease::Linear).SetLoops(-1, LoopMode::Continue);
//
// The rules:
//   - Time is game time (World::Time().deltaTime): at a time scale of 0 nothing steps, nothing
//     is written, nothing completes (zero-duration tweens included).
//   - A tween reads its start value at its first step, not when it is created. A tween created
//     outside the tweens step takes that first step in the next tweens step (this frame's, when
//     it has not run yet) with the whole frame's game time step.
//   - Completion, in this order: the end value is written, the tween ends (its handle tests
//     false), then OnComplete runs. A tween started from inside OnComplete steps at once, in the
//     same tweens step, with the time the finished tween had left over in this frame; so a chain
//     of tweens ends exactly at the sum of its durations, whatever the frame length.
//   - Every tween has an owner object (the target itself for the object tweens). The owner is
//     checked before every step and before OnComplete: once it is destroyed the tween ends
//     silently, and no callback ever runs for it. Tweens also run on inactive (hidden) objects.
//   - Loops: SetLoops(n) plays n turns in all (0 and 1 both mean one turn); -1 loops for ever
//     and never completes. Restart runs every turn again from the start value; Continue starts
//     each turn where the last ended and adds the same change again (a -360 degree turn keeps
//     turning). A long frame may span several turns; the time is carried over exactly.
//   - Zero or negative duration: completes at its first step (all its turns at once), writing
//     the end value and calling OnComplete once. It consumes no time: a chain it starts gets the
//     whole leftover.
//   - A chain (a tween started from a completion, which starts another from its own, ...) runs
//     at most kMaxChainPerFrame links on one frame's leftover time; a later link waits for the
//     next frame. So a chain that restarts itself, with a zero duration or under a large time
//     scale, always lets the frame end.
//   - Refused with a "TWEEN: ..." error line, creating nothing (an inert handle comes back):
//     a non-finite target value or duration, a destroyed owner, a missing getter or setter.
//     SetLoops(-1) on a tween of zero duration is refused (it would never end nor advance), as
//     is a loop count below -1; the tween then keeps its previous loop setting.
//   - StopAll ends every tween where it stands: no jump to the end, no callbacks.
//
// Handles are weak: a TweenHandle names a slot and its generation, tests false once the tween
// has ended, and every call on an ended tween does nothing. Nothing here is reflected (tweens
// are started from code only). Depends on the world, objects, easing and the log.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/easing.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/slot_table.h"
#include "platform/world.h"

namespace engine {

enum class LoopMode : uint8_t {
    Restart,   // each turn runs again from the start value
    Continue,  // each turn starts where the last ended and adds the same change again
};

class TweenSystem;

namespace detail {

// One tween. Lives in TweenSystem's slot table; reached only through TweenHandle.
struct TweenState {
    ObjectHandle owner;
    // Exactly one accessor pair is set: a single float, or a vector.
    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    std::function<Vec3()> getVector;
    std::function<void(Vec3)> setVector;
    std::function<void()> onComplete;
    const char* label = "";  // the starting call, for log lines ("MoveX")
    Vec3 to{};
    Vec3 start{};   // read at the first step
    Vec3 change{};  // to - start
    double duration = 0;  // seconds of game time per turn
    double elapsed = 0;   // seconds into the current turn
    double turn = 0;      // index of the current turn, from 0
    double carry = 0;     // the first step's time, for a tween started inside the tweens step
    int loops = 1;        // turns in all, or -1 for ever
    Ease ease = kDefaultEase;
    LoopMode loopMode = LoopMode::Restart;
    bool started = false;       // the start value has been read
    bool joinedInStep = false;  // created during the tweens step: its first step uses `carry`
    uint32_t chain = 0;         // links before it in this frame's chain of completions
};

}  // namespace detail

// A weak handle to a tween. Setters return the handle so that calls chain.
class TweenHandle {
public:
    TweenHandle() = default;

    // The easing curve, from now on (the default is QuadOut).
    TweenHandle SetEase(Ease ease) const;
    // Called once when the tween completes (never for an endless loop); replaces an earlier one.
    TweenHandle OnComplete(std::function<void()> callback) const;
    // Turns in all (0 and 1: one turn) or -1 for ever, and how each turn starts.
    TweenHandle SetLoops(int loops, LoopMode mode = LoopMode::Restart) const;
    // Ends the tween where it stands: no jump to the end, no callback.
    void Stop() const;
    // True while the tween runs (it has neither completed, nor been stopped, nor lost its owner).
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }

    friend bool operator==(const TweenHandle&, const TweenHandle&) = default;

private:
    friend class TweenSystem;
    friend struct TweenAwaiter;
    TweenHandle(ObjectHandle owner, SlotKey key) : owner_(owner), key_(key) {}
    detail::TweenState* Find() const;

    ObjectHandle owner_;
    SlotKey key_;  // in the owner's world's TweenSystem
};

// Awaiting a tween inside a Sequence resumes it from the tween's completion, after any
// OnComplete callback (a tween it starts gets the frame's leftover time). A tween that ends
// without completing (stopped, owner destroyed, refused at start, an endless loop) ends the
// sequence unresumed, in the next sequences step.
struct TweenAwaiter {
    TweenHandle tween;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> handle) const;
    void await_resume() const noexcept {}
};
inline TweenAwaiter operator co_await(TweenHandle tween) { return TweenAwaiter{tween}; }

// Steps every tween of one world. Created by the first tween started in that world.
class TweenSystem final : public System {
public:
    static constexpr uint32_t kPhases = PhaseBit(Phase::Tweens);
    static constexpr uint32_t kMaxChainPerFrame = 64;

    explicit TweenSystem(World& world) : world_(world) {}
    void Run(Phase phase) override;

    // Starts a tween of one float through `get`/`set`, bounded by `owner`'s life. `label` names
    // the starting call in log lines. Checks its input (see the rules at the top of the file).
    TweenHandle StartFloat(const char* label, ObjectHandle owner, std::function<float()> get, std::function<void(float)> set, float to, float seconds);
    // The same for a vector value (all three components move together).
    TweenHandle StartVector(const char* label, ObjectHandle owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float seconds);
    // Ends every tween where it stands, without callbacks.
    void StopAll();
    // Tweens that are running now.
    size_t ActiveCount() const { return tweens_.LiveCount(); }

private:
    friend class TweenHandle;

    detail::TweenState* Lookup(SlotKey key);
    TweenHandle Add(detail::TweenState&& state);
    void End(SlotKey key);
    void Compact();

    World& world_;
    // Each state on the heap: it stays put while a callback starts more tweens, and an ended one
    // waits in `ended_` until the step is over, since it may be ending from inside its own setter.
    SlotTable<std::unique_ptr<detail::TweenState>> tweens_;
    std::vector<std::unique_ptr<detail::TweenState>> ended_;
    std::vector<SlotKey> active_;  // in creation order, which is the stepping order
    bool inStep_ = false;
    double carry_ = 0;  // while an OnComplete runs: the time its tween left over in this frame
    uint32_t carryChain_ = 0;  // while an OnComplete runs: the link number a tween it starts gets
};

namespace Tweens {

// World position X / Y of `target`, to `to` world units over `seconds` of game time.
TweenHandle MoveX(ObjectHandle target, float to, float seconds);
TweenHandle MoveY(ObjectHandle target, float to, float seconds);
// Local position X / Y of `target` (relative to its parent), in world units.
TweenHandle LocalMoveX(ObjectHandle target, float to, float seconds);
TweenHandle LocalMoveY(ObjectHandle target, float to, float seconds);
// Local scale of `target`: all three axes to one value, or to a vector.
TweenHandle Scale(ObjectHandle target, float to, float seconds);
TweenHandle Scale(ObjectHandle target, Vec3 to, float seconds);
// Local rotation of `target` about Z to an absolute angle in degrees (-360 from 0: one turn
// clockwise). X and Y angles are left as they are.
TweenHandle RotateZ(ObjectHandle target, float toDegrees, float seconds);

// Any float, read and written through `get` / `set`, for as long as `owner` lives. For values
// other modules own (a UI element's anchored position in canvas units, a colour's alpha): they
// add their own thin wrapper with its `label` for log lines.
TweenHandle To(ObjectHandle owner, std::function<float()> get, std::function<void(float)> set, float to, float seconds, const char* label = "To");
// The same for a vector value.
TweenHandle ToVector(ObjectHandle owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float seconds,
                     const char* label = "ToVector");

// Ends every running tween of `world` where it stands: no jump to the end, no callbacks.
void StopAll(World& world);

}  // namespace Tweens

}  // namespace engine
