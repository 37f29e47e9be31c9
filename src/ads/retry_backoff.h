// How long the ad wrapper waits before it loads again after failed loads.
//
// The first retry after a failure goes at once, as the wrapper has always done: a unit that
// failed is followed by the next one without delay. If that fails too, the waits double from
// kFirstWait up to kLongestWait seconds of real time, and a load that succeeds starts over. A
// network that fails at once therefore costs a handful of loads (and log lines, one per failure)
// in the first minute and one a minute after that, not one per frame for as long as the game runs.
#pragma once

#include <algorithm>

namespace game {

class RetryBackoff {
public:
    static constexpr double kFirstWait = 1;     // seconds of real time
    static constexpr double kLongestWait = 60;

    // The wait before the retry that answers a failure now: 0, then 1, 2, 4, ... 60, 60, ...
    double NextWait() {
        const double wait = failures_ == 0 ? 0 : std::min(kLongestWait, kFirstWait * static_cast<double>(1u << std::min(failures_ - 1, 6)));
        ++failures_;
        return wait;
    }
    // A load succeeded.
    void Reset() { failures_ = 0; }
    int Failures() const { return failures_; }

private:
    int failures_ = 0;  // in a row since the last success
};

}  // namespace game
