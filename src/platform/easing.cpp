// Easing curves (see easing.h). Depends on the enum name tables only.
#include "platform/easing.h"

#include <array>
#include <cstddef>

#include "platform/enum_names.h"

namespace engine {

float EaseLinear(float t) { return t; }

float EaseQuadOut(float t) { return -t * (t - 2.0f); }

float EaseBounceOut(float t) {
    // Four parabolas of the same curvature: the fall to 1, then three ever smaller bounces.
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return k * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

namespace {

// Indexed by Ease; keep in the enum's order.
constexpr std::array<EaseFunction, 3> kCurves = {&EaseLinear, &EaseQuadOut, &EaseBounceOut};
constexpr EnumName<Ease> kNames[] = {{"Linear", Ease::Linear}, {"QuadOut", Ease::QuadOut}, {"BounceOut", Ease::BounceOut}};

size_t IndexOf(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    return i < kCurves.size() ? i : static_cast<size_t>(kDefaultEase);
}

}  // namespace

EaseFunction EaseCurve(Ease ease) { return kCurves[IndexOf(ease)]; }

float EaseSample(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f;  // also NaN
    if (t >= 1.0f) return 1.0f;
    return kCurves[IndexOf(ease)](t);
}

const char* EaseName(Ease ease) { return EnumNameOf(kNames, static_cast<Ease>(IndexOf(ease))); }

}  // namespace engine
