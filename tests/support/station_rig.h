// Helpers for station tests: a sound manager with its three channels and the
// real clip lists over a device that notes every clip started, clips written inline as data,
// pointer driving at world points, objects placed for a fixture and positions compared.
#pragma once

#include "support/recording_audio.h"
#include "support/sound_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/data_file.h"
#include "platform/world.h"
#include "services/sounds.h"
#include "support/test_world.h"

namespace station_testing {

// The recording device, counting starts the way these tests ask.
class JournalDevice final : public testing_support::RecordingAudioDevice {
public:
    using RecordingAudioDevice::RecordingAudioDevice;
    int Starts(const std::string& path) const { return Plays(path); }
    // Starts of cheer clips numbered first..last (inclusive).
    int CheerStarts(int first, int last) const {
        int n = 0;
        for (int i = first; i <= last; ++i) n += Starts(CheerPath(i));
        return n;
    }
    static std::string CheerPath(int i) { return testing_support::SoundRig<>::CheerPath(i); }
};

inline const std::string kTracingLoop = "sounds/effect_03_tracing_loop.ogg";
inline const std::string kCuttingLoop = "sounds/effect_01_cutting_loop.ogg";

using SoundRig = testing_support::SoundRig<JournalDevice>;

// A clip from inline data text; fails the test on a refusal.
inline std::shared_ptr<const engine::AnimationClip> ClipFromText(const std::string& text, const std::string& name = "inline.clip") {
    engine::DataValue root;
    std::string error;
    if (!engine::ParseDataText(text, name, root, error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    auto clip = std::make_shared<engine::AnimationClip>();
    if (!engine::ReadAnimationClip(root, name, *clip, error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    return clip;
}

// Pointer input at a world point, fed between frames.
inline engine::Vec2 ScreenOf(engine::World& world, engine::Vec3 point) { return world.MainCamera().WorldToScreen(point); }
inline void PressAt(engine::World& world, engine::Vec3 point) { world.GetInput().PointerDown(ScreenOf(world, point)); }
inline void ReleaseAt(engine::World& world, engine::Vec3 point) { world.GetInput().PointerUp(ScreenOf(world, point)); }
// The held pointer slides to a world point / comes up where it is, fed between frames.
inline void MoveTo(engine::World& world, engine::Vec3 point) { world.GetInput().PointerMove(ScreenOf(world, point)); }
inline void ReleaseHere(engine::World& world) { world.GetInput().PointerUp(world.GetInput().PointerPosition()); }

// A pointer gesture on a test world, one frame per event: press, slide, release.
template <class TestWorldT>
struct PointerHand {
    TestWorldT& w;
    void Press(engine::Vec3 at) {
        PressAt(*w, at);
        w.Frames(1);
    }
    void MoveTo(engine::Vec3 at) {
        station_testing::MoveTo(*w, at);
        w.Frames(1);
    }
    void Release() {
        ReleaseHere(*w);
        w.Frames(1);
    }
};

// The pointer goes down at `point` (or comes up where it is), then one frame is stepped.
inline void PressFrame(testing_support::TestWorld& w, engine::Vec3 point) { PointerHand<testing_support::TestWorld>{w}.Press(point); }
inline void ReleaseFrame(testing_support::TestWorld& w) { PointerHand<testing_support::TestWorld>{w}.Release(); }

// As with the settings panel open (time scale 0): the pointer goes down at `point` and is dragged
// a little further right every frame for `frames` frames.
inline void HoldAndDragPaused(testing_support::TestWorld& w, engine::Vec3 point, int frames) {
    w->SetTimeScale(0);
    PressFrame(w, point);
    for (int i = 1; i <= frames; ++i) {
        w->GetInput().PointerMove(ScreenOf(*w, point + engine::Vec3{0.1f * static_cast<float>(i), 0, 0}));
        w.Frames(1);
    }
}

// A fixture object at world point `at`, shown or hidden.
inline engine::ObjectHandle MakeAt(engine::World& world, const std::string& name, engine::Vec3 at, bool active = true) {
    engine::ObjectHandle o = world.CreateObject(name);
    o->SetPosition(at);
    o->SetActive(active);
    return o;
}

// Expects `actual` within 1e-3 world units of `expected` on every axis.
inline void ExpectNear(engine::Vec3 actual, engine::Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3) << what;
}

// Steps a test world on to a time since the moment it was made, at the fixed 1/60 s step: the
// checkpoints of a timed table, taken in order.
class Stopwatch {
public:
    explicit Stopwatch(testing_support::TestWorld& world) : world_(world) {}
    void StepTo(double seconds) {
        const int target = static_cast<int>(seconds * 60 + 0.5);
        world_.Frames(target - frames_);
        frames_ = target;
    }

private:
    testing_support::TestWorld& world_;
    int frames_ = 0;
};

}  // namespace station_testing
