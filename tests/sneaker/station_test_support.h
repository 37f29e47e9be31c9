// Helpers for the trace-and-cut station tests: a sound manager with its three channels and the
// real clip lists over a device that notes every clip started, clips written inline as data, and
// pointer driving at world points.
#pragma once

#include "support/recording_audio.h"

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

namespace sneaker_testing {

// The recording device, counting starts the way these tests ask.
class JournalDevice final : public testing_support::RecordingAudioDevice {
public:
    int Starts(const std::string& path) const { return Plays(path); }
    // Starts of cheer clips numbered first..last (inclusive).
    int CheerStarts(int first, int last) const {
        int n = 0;
        for (int i = first; i <= last; ++i) n += Starts(CheerPath(i));
        return n;
    }
    static std::string CheerPath(int i) {
        return std::string("sounds/cheer_") + (i < 10 ? "0" : "") + std::to_string(i) + ".ogg";
    }
};

inline const std::string kTracingLoop = "sounds/effect_03_tracing_loop.ogg";
inline const std::string kCuttingLoop = "sounds/effect_01_cutting_loop.ogg";

// A sound manager as the first scene holds it: voice, effects and loop channels and the clips.
struct SoundRig {
    explicit SoundRig(engine::World& world) {
        world.App().SetNetworkReachable(false);  // no ad wrapper here
        auto owned = std::make_unique<JournalDevice>();
        device = owned.get();
        world.GetSystem<engine::AudioSystem>().SetDevice(std::move(owned));
        auto root = world.CreateObject("Sounds");
        for (int i = 0; i < 3; ++i) root->AddComponent<engine::AudioSource>()->playOnAwake = false;
        sounds = root->AddComponent<game::Sounds>();
        auto& clips = engine::AudioClipCache::Global();
        for (const char* name : {"effect_00_click", "effect_01_cutting_loop", "effect_02_success", "effect_03_tracing_loop", "effect_04_stitch"}) {
            sounds->Soundslist.push_back(clips.Load(std::string("sounds/") + name + ".ogg"));
        }
        for (int i = 0; i <= 16; ++i) sounds->CheerUps.push_back(clips.Load(JournalDevice::CheerPath(i)));
        effects = root->GetComponents<engine::AudioSource>()[1];
    }
    // Whether the effects channel is playing the clip at `path`.
    bool EffectPlaying(const std::string& path) const { return effects->IsPlaying() && effects->clip.path == path; }

    JournalDevice* device = nullptr;
    engine::Ref<game::Sounds> sounds;
    engine::Ref<engine::AudioSource> effects;
};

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

}  // namespace sneaker_testing
