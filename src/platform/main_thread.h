// Work handed to the main thread from other threads (the ad SDK's worker raises its events here).
// Post() may be called from any thread; the world drains the queue at one fixed point of the frame
// (see World::Step), so every handler runs on the main thread.
#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    MainThreadQueue() : mainThread_(std::this_thread::get_id()) {}

    void Post(std::function<void()> work);
    // Runs everything posted before the call, in order. Work posted while draining waits for the
    // next frame.
    void Drain();
    size_t Pending() const;
    bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    std::thread::id mainThread_;
};

}  // namespace engine
