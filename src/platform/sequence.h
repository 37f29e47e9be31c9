// Timed sequences: coroutines that a component starts and that wait in game time or real time.
//
//   Sequence Door::Open() {
//       co_await WaitGame(0.8f);   // stands still while the time scale is 0
//       ...
//       co_await WaitReal(0.8f);   // runs on while the game is paused
//   }
//   StartSequence(Open());
//
// Besides time, a sequence can wait for motion and conditions, under the same rules (game time,
// held while the time scale is 0, ended unresumed when its owner or what it waits on goes):
//
//   co_await Tweens::MoveX(item, 2.5f, 2.0f).SetEase(Ease::Linear);   // the tween's end (tween.h)
//   co_await ClipEnd(animator);                 // the current clip reaches its end (animation.h)
//   co_await ClipEvent(animator, "Hit");        // the clip fires this event (animation.h)
//   co_await TriggerEntered(target);            // a collider enters target's trigger (physics2d.h)
//   co_await Until([&] { return done; });       // a condition, checked once per frame
//   co_await PointerHeld();                     // the pointer is down
//
// A tween's end, a clip's end and an event resume the sequence at the moment they happen (a
// tween started there gets the frame's leftover time, as from a completion callback); a
// condition is checked in the sequences step of each frame in which game time moves.
//
// A sequence can await another, which then runs as a step of it:
//
//   Sequence Station::Exit() {
//       co_await BringIn();       // starts at once; Exit goes on the moment BringIn ends
//       co_await WaitGame(1.0f);
//   }
//
// The awaited sequence starts right away (up to its first wait, as StartSequence does), belongs
// to the same component, and when it ends the awaiting one goes on at that moment, in the same
// frame. The two are one chain: stopping the component's sequences stops both, and if the awaited
// one ends unresumed (what it waits on went) the awaiting one ends with it, unresumed too.
//
// A sequence belongs to the component that started it. It is resumed by the world in the
// sequences step of the frame (see World::Step) and ends, without being resumed again, when its
// component is destroyed, removed, or the component's scene goes. A wait never completes in the
// frame in which it began, so a zero wait resumes in the next frame.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

#include "platform/handle.h"

namespace engine {

class World;

class Sequence {
public:
    struct promise_type;

    // Resumes `next` on behalf of a sequence handing over to it. A hand-over by returning the
    // next handle from await_suspend needs tail calls, which WebAssembly on phones' browsers does
    // not promise; and a resume written inline in a coroutine's last step is turned into one by
    // the compiler all the same. Out of line (sequence.cpp) it stays a plain call: the stack grows
    // by a frame per link of a chain, and a chain is a few sequences deep.
    static void ResumeFromHandOver(std::coroutine_handle<promise_type> next) noexcept;

    struct promise_type {
        World* world = nullptr;
        ComponentHandle owner;
        // The sequence that awaits this one, if any: it goes on when this one ends.
        std::coroutine_handle<promise_type> awaiting;
        // True while the awaiting sequence starts this one: an end reached before the first wait
        // is the awaiter's to notice, so that the awaiting one goes on flat rather than from deeper
        // on the stack (a loop of such awaits would otherwise nest one call deeper each turn).
        bool starting = false;

        // At its end a sequence hands over to the one awaiting it, if any; a sequence that no
        // other awaits stays suspended at its end, for its owner (the scheduler) to destroy.
        // The hand-over resumes the next one from here (ResumeFromHandOver) rather than by
        // returning its handle: see there. Nothing touches this frame after the resume, since the
        // awaiting sequence may destroy it on the way.
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> self) const noexcept {
                if (auto next = self.promise().awaiting; next && !self.promise().starting) ResumeFromHandOver(next);
            }
            void await_resume() const noexcept {}
        };

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { std::terminate(); }
    };

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    // Hands the coroutine over to its new owner (the world's scheduler).
    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

    // The outermost sequence of the chain that `sequence` runs in (itself when nothing awaits it).
    static std::coroutine_handle<promise_type> ChainOf(std::coroutine_handle<promise_type> sequence) {
        while (sequence && sequence.promise().awaiting) sequence = sequence.promise().awaiting;
        return sequence;
    }

private:
    explicit Sequence(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

// Awaiting a sequence from inside another (see above). The awaiter owns the awaited sequence, so
// destroying the outermost sequence of a chain destroys every sequence in it.
class SequenceAwaiter {
public:
    explicit SequenceAwaiter(Sequence&& sequence) : child_(sequence.Release()) {}
    SequenceAwaiter(SequenceAwaiter&& other) noexcept : child_(std::exchange(other.child_, {})) {}
    SequenceAwaiter(const SequenceAwaiter&) = delete;
    SequenceAwaiter& operator=(const SequenceAwaiter&) = delete;
    SequenceAwaiter& operator=(SequenceAwaiter&&) = delete;
    ~SequenceAwaiter() {
        if (child_) child_.destroy();
    }

    bool await_ready() const noexcept { return !child_; }
    // Starts the child at once (see ResumeFromHandOver on why not by returning its handle). It
    // comes back here at its first wait, or at its end: then the parent goes straight on (false),
    // and the child, ended, is destroyed with this awaiter. Until that return nothing has resumed
    // the parent, so this awaiter and the child are still there.
    bool await_suspend(std::coroutine_handle<Sequence::promise_type> parent) const noexcept {
        auto child = child_;
        child.promise().world = parent.promise().world;
        child.promise().owner = parent.promise().owner;
        child.promise().awaiting = parent;
        child.promise().starting = true;
        Sequence::ResumeFromHandOver(child);
        if (child.done()) return false;
        child.promise().starting = false;
        return true;
    }
    void await_resume() const noexcept {}

private:
    std::coroutine_handle<Sequence::promise_type> child_;
};
inline SequenceAwaiter operator co_await(Sequence&& sequence) { return SequenceAwaiter(std::move(sequence)); }

enum class Clock { Game, Real };

struct WaitAwaiter {
    Clock clock;
    float seconds;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> handle) const;
    void await_resume() const noexcept {}
};

// Parks the sequence until `ready(world)` holds, checked in the sequences step of each frame in
// which game time moves (never in the frame the wait began).
struct ConditionAwaiter {
    std::function<bool(World&)> ready;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> handle) const;
    void await_resume() const noexcept {}
};

// Wait until `condition()` is true.
inline ConditionAwaiter Until(std::function<bool()> condition) {
    return {[condition = std::move(condition)](World&) { return condition(); }};
}
// Wait until the pointer is held down.
ConditionAwaiter PointerHeld();

// Wait this many seconds of game time (scaled; frozen at a time scale of 0).
inline WaitAwaiter WaitGame(float seconds) { return {Clock::Game, seconds}; }
// Wait this many seconds of real time (unscaled; runs while the game is paused).
inline WaitAwaiter WaitReal(float seconds) { return {Clock::Real, seconds}; }
// Wait until the next frame's sequences step.
inline WaitAwaiter NextFrame() { return {Clock::Real, 0.0f}; }

}  // namespace engine
