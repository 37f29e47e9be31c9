// Sound through SDL2_mixer. Each voice of the engine is a mixer channel; clips are decoded once
// (OGG or WAV), read through the world's Assets, and kept. Whether a voice is playing follows the engine's own clock, exactly as
// headless (so the game behaves the same with and without a sound card); the mixer only makes
// it audible. Without an audio device the game goes on silently.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/audio.h"

struct Mix_Chunk;

namespace engine {

class Assets;

class MixerAudioDevice final : public AudioDevice {
public:
    // Opens the audio device, decoding clips from the content folder of `assets` (the world's,
    // which outlives the device); null, with a log line, when there is none.
    static std::unique_ptr<MixerAudioDevice> Open(const Assets& assets);
    ~MixerAudioDevice() override;

    Voice OpenVoice() override;
    void CloseVoice(Voice voice) override;
    void Play(Voice voice, const AudioClip& clip, bool loop) override;
    void Stop(Voice voice) override;
    void SetLoop(Voice voice, bool loop) override;
    void SetMute(Voice voice, bool mute) override;
    void SetVolume(Voice voice, float volume) override;
    bool IsPlaying(Voice voice) const override { return timing_.IsPlaying(voice); }
    double Position(Voice voice) const override { return timing_.Position(voice); }
    void Advance(float realSeconds) override;
    void EndFrame() override { timing_.EndFrame(); }

    // While the window is minimised everything holds.
    void SetPaused(bool paused);

private:
    explicit MixerAudioDevice(const Assets& assets) : assets_(assets) {}
    int Channel(Voice voice);
    Mix_Chunk* Chunk(const AudioClip& clip);
    void ApplyVolume(Voice voice);

    const Assets& assets_;
    HeadlessAudioDevice timing_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<Voice, int> channels_;
    std::map<Voice, float> volumes_;
    std::map<Voice, bool> muted_;
    std::map<Voice, bool> loops_;
    std::map<Voice, std::string> playingPath_;
    int nextChannel_ = 0;
};

}  // namespace engine
