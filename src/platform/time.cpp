/*
 * Measures frame steps as differences between readings of a monotonic nanosecond counter, with
 * pauses left out.
 */
#include "platform/time.h"

#include <chrono>

namespace engine {
namespace {
int64_t NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

float SteadyClock::Tick() {
    const int64_t now = NowNanoseconds();
    // Negative means no reading yet, so there is no interval to measure.
    if (last_ < 0) {
        last_ = now;
        return TimeState::kFixedStep;
    }
    const int64_t elapsed = now - last_;
    // Stored before the pause check, so paused ticks also move the reference.
    last_ = now;
    if (paused_) return 0.0f;
    return static_cast<float>(static_cast<double>(elapsed) * 1e-9);
}

void SteadyClock::SetPaused(bool paused) {
    paused_ = paused;
    last_ = NowNanoseconds();  // the time spent paused never reaches the game
}

}  // namespace engine
