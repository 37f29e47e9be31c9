// A sound manager as the first scene holds it, for tests of the classes that play through it:
// the voice, effects and loop channels, all 17 cheer and 5 effect clips, a settings button, and
// a recording audio device. No ad wrapper: the network is set unreachable.
#pragma once

#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/world.h"
#include "services/sounds.h"
#include "support/recording_audio.h"

namespace testing_support {

template <class Device = RecordingAudioDevice>
struct SoundRig {
    explicit SoundRig(engine::World& world) {
        world.App().SetNetworkReachable(false);
        auto owned = std::make_unique<Device>(&world);
        device = owned.get();
        world.GetSystem<engine::AudioSystem>().SetDevice(std::move(owned));
        root = world.CreateObject("Sounds");
        for (int i = 0; i < 3; ++i) root->AddComponent<engine::AudioSource>()->playOnAwake = false;
        settingsBtn = world.CreateObject("SettingsBtn", root);
        sounds = root->AddComponent<game::Sounds>();
        sounds->SettingsBtn = settingsBtn;
        engine::Assets& clips = world.GetAssets();
        for (int i = 0; i <= 16; ++i) sounds->CheerUps.push_back(clips.Sound(CheerPath(i)));
        for (const char* name : {"effect_00_click", "effect_01_cutting_loop", "effect_02_success", "effect_03_tracing_loop", "effect_04_stitch"}) {
            sounds->Soundslist.push_back(clips.Sound(std::string("sounds/") + name + ".ogg"));
        }
        const auto channels = root->GetComponents<engine::AudioSource>();
        voice = channels[0];
        effects = channels[1];
        loop = channels[2];
    }
    static std::string CheerPath(int i) { return std::string("sounds/cheer_") + (i < 10 ? "0" : "") + std::to_string(i) + ".ogg"; }
    // Whether the effects channel is playing the clip at `path`.
    bool EffectPlaying(const std::string& path) const { return effects->IsPlaying() && effects->clip.path == path; }

    Device* device = nullptr;
    engine::ObjectHandle root, settingsBtn;
    engine::Ref<game::Sounds> sounds;
    engine::Ref<engine::AudioSource> voice, effects, loop;
};

}  // namespace testing_support
