// Helpers for station tests: a sound manager with its three channels and the
// real clip lists over a device that notes every clip started, clips written inline as data, and
// pointer driving at world points.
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

}  // namespace station_testing
