// Frame tasks: work that a frame driver (a script, the bot, a test's interruption) spreads over
// the frames of a front end, written top to bottom as a coroutine.
//
//   FrameTask Tap(World& world, Vec2 at) {
//       world.GetInput().PointerDown(at);
//       co_await Frames(1);                  // the front end steps one frame
//       world.GetInput().PointerUp(at);
//       co_await Frames(1);
//       co_return true;
//   }
//   ...
//   if (!(co_await Tap(world, at))) co_return false;   // a task awaits another, and its result
//
// The driver calls Advance once a frame, before the frame's input: the task runs until it waits
// for frames or ends, and Advance gives its result once it has ended (nothing while it waits).
// `co_await Frames(n)` lets exactly n frames pass; Frames(0) does not wait. A task made from a
// plain bool has already ended with that result, so a function that needs no frames returns
// true or false as it always did.
//
// Unlike a Sequence (sequence.h), which the world resumes inside its step, a frame task is
// resumed between frames by whoever drives the front end, so what it feeds reaches the world
// with the next frame's input.
#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace engine {

// Awaited in a FrameTask: lets `count` frames pass.
struct Frames {
    explicit Frames(long n) : count(n) {}
    long count;
};

class FrameTask {
public:
    struct promise_type {
        long owed = 0;                  // frames still to pass before it resumes
        FrameTask* child = nullptr;     // the task it awaits, run first
        bool result = false;

        FrameTask get_return_object() { return FrameTask(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_value(bool value) noexcept { result = value; }
        void unhandled_exception() { std::terminate(); }

        auto await_transform(Frames frames) noexcept {
            struct Awaiter {
                promise_type& promise;
                long count;
                bool await_ready() const noexcept { return count <= 0; }
                void await_suspend(std::coroutine_handle<>) noexcept { promise.owed = count; }
                void await_resume() const noexcept {}
            };
            return Awaiter{*this, frames.count};
        }
        auto await_transform(FrameTask&& task) noexcept {
            struct Awaiter {
                promise_type& promise;
                FrameTask task;
                bool await_ready() const noexcept { return task.Done(); }
                void await_suspend(std::coroutine_handle<>) noexcept { promise.child = &task; }
                bool await_resume() noexcept {
                    promise.child = nullptr;
                    return task.Result();
                }
            };
            return Awaiter{*this, std::move(task)};
        }
    };

    // Already ended, with `result`.
    FrameTask(bool result) : done_(true), result_(result) {}  // NOLINT: a bool is a task that needs no frames
    FrameTask(FrameTask&& other) noexcept
        : handle_(std::exchange(other.handle_, {})), done_(other.done_), result_(other.result_) {}
    FrameTask& operator=(FrameTask&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
            done_ = other.done_;
            result_ = other.result_;
        }
        return *this;
    }
    FrameTask(const FrameTask&) = delete;
    FrameTask& operator=(const FrameTask&) = delete;
    ~FrameTask() { Reset(); }

    // Once a frame, before its input: runs the task on to its next wait. Its result once it has
    // ended; nothing while frames are still to pass.
    std::optional<bool> Advance() {
        while (!done_) {
            promise_type& p = handle_.promise();
            if (p.owed > 0) {
                --p.owed;
                return std::nullopt;  // this frame passes
            }
            if (p.child) {
                if (!p.child->Advance()) return std::nullopt;
            }
            handle_.resume();
            if (handle_.done()) {
                done_ = true;
                result_ = p.result;
            }
        }
        return result_;
    }
    bool Done() const { return done_; }
    // The result of an ended task (false before).
    bool Result() const { return done_ && result_; }

private:
    explicit FrameTask(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    std::coroutine_handle<promise_type> handle_;
    bool done_ = false;
    bool result_ = false;
};

}  // namespace engine
