// A headless audio device that also keeps a journal of every clip started, with the game time
// and real time of each start: for tests that check what played and when.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/world.h"

namespace testing_support {

class RecordingAudioDevice : public engine::AudioDevice {
public:
    struct Started {
        Voice voice;
        std::string clip;  // the clip's path
        double time;       // game time of the start (0 without a world)
        double realtime;   // real time of the start
    };

    explicit RecordingAudioDevice(engine::World* world = nullptr) : world_(world) {}

    Voice OpenVoice() override { return inner.OpenVoice(); }
    void CloseVoice(Voice v) override { inner.CloseVoice(v); }
    void Play(Voice v, const engine::AudioClip& clip, bool loop, double from) override {
        plays.push_back({v, clip.path, world_ ? world_->Time().time : 0.0, world_ ? world_->Time().realtime : 0.0});
        inner.Play(v, clip, loop, from);
    }
    void Stop(Voice v) override { inner.Stop(v); }
    void SetLoop(Voice v, bool loop) override { inner.SetLoop(v, loop); }
    void SetMute(Voice v, bool mute) override { inner.SetMute(v, mute); }
    void SetVolume(Voice v, float volume) override { inner.SetVolume(v, volume); }
    bool IsPlaying(Voice v) const override { return inner.IsPlaying(v); }
    double Position(Voice v) const override { return inner.Position(v); }
    void Advance(float seconds) override { inner.Advance(seconds); }
    void EndFrame() override { inner.EndFrame(); }

    // How many times the clip at `path` was started.
    int Plays(const std::string& path) const {
        return static_cast<int>(std::count_if(plays.begin(), plays.end(), [&](const Started& s) { return s.clip == path; }));
    }
    // The paths started, in order.
    std::vector<std::string> Clips() const {
        std::vector<std::string> out;
        for (const Started& s : plays) out.push_back(s.clip);
        return out;
    }

    std::vector<Started> plays;
    engine::HeadlessAudioDevice inner;

private:
    engine::World* world_;
};

}  // namespace testing_support
