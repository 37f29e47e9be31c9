// Frame time. The backend hands the world one raw step per frame (seconds of wall clock, or the
// fixed 1/60 s headless step); the world clamps it and derives game time (scaled by the time
// scale) and real time (unscaled) from it.
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
    static constexpr float kFixedStep = 1.0f / 60.0f;  // the headless clock's step
    static constexpr float kDefaultMaxStep = 1.0f / 3.0f;

    float deltaTime = 0;          // this frame's game time step, seconds (scaled)
    float unscaledDeltaTime = 0;  // this frame's real time step, seconds
    double time = 0;              // game time since start, seconds
    double realtime = 0;          // real time since start, seconds
    float timeScale = 1;          // 0 freezes everything that runs on game time
    float maxStep = kDefaultMaxStep;  // a longer raw step (a hitch, a breakpoint) is cut to this
    uint64_t frameCount = 0;      // frames stepped so far

    void Advance(float rawStep) {
        if (!(rawStep > 0)) rawStep = 0;  // also catches NaN
        if (rawStep > maxStep) rawStep = maxStep;
        unscaledDeltaTime = rawStep;
        deltaTime = rawStep * timeScale;
        time += deltaTime;
        realtime += unscaledDeltaTime;
        ++frameCount;
    }
};

// Where the raw step comes from.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Seconds since the previous call (the first call returns one step).
    virtual float Tick() = 0;
};

// Always the same step: headless runs repeat exactly and run as fast as the machine allows.
class FixedStepClock final : public FrameClock {
public:
    explicit FixedStepClock(float step = TimeState::kFixedStep) : step_(step) {}
    float Tick() override { return step_; }

private:
    float step_;
};

// The wall clock (steady). Stands still while paused (the window minimised).
class SteadyClock final : public FrameClock {
public:
    float Tick() override;
    void SetPaused(bool paused);

private:
    int64_t last_ = -1;
    bool paused_ = false;
};

}  // namespace engine
