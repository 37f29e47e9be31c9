// Easing curves: pure functions that map a tween's progress t in 0..1 to an eased fraction.
//
// Each curve starts at 0 and ends at 1; in between it may leave 0..1 for curves that overshoot
// (none of the current ones do: the bounce touches 1 and falls back, never above). No state, no
// dependencies, safe from any thread. The curves are the classic Penner forms.
#pragma once

#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
    Linear,     // constant speed
    QuadOut,    // quadratic ease-out: fast start, slows to a stop; the default
    BounceOut,  // reaches 1 early, then rebounds below it three times with shrinking height
};

// The curve a tween uses when none is named.
constexpr Ease kDefaultEase = Ease::QuadOut;

using EaseFunction = float (*)(float t);

// The raw curves, for t in 0..1 (outside that range they extrapolate their formula).
float EaseLinear(float t);
float EaseQuadOut(float t);    // -t * (t - 2)
float EaseBounceOut(float t);  // Penner's ease-out bounce, constants 7.5625 and 2.75

// The curve of `ease` as a function pointer (a table lookup).
EaseFunction EaseCurve(Ease ease);
// The eased fraction for progress t; t is clamped to 0..1 (NaN counts as 0), and the ends are
// exact: 0 gives 0, 1 gives 1.
float EaseSample(Ease ease, float t);
// "Linear", "QuadOut", "BounceOut": for log lines.
const char* EaseName(Ease ease);

}  // namespace engine
