// Sound through SDL2_mixer. Each voice of the engine is a mixer channel; clips are decoded once
// (OGG or WAV), read through the world's Assets, and kept. Whether a voice is playing follows the engine's own clock, exactly as
// headless (so the game behaves the same with and without a sound card); the mixer only makes
// it audible. Without an audio device the game goes on silently.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    void Play(Voice voice, const AudioClip& clip, bool loop, double from) override;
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
    // A chunk that starts part-way into a clip, playing on a channel.
    struct View {
        std::vector<uint8_t> bytes;  // a looping view's own samples, turned round; else empty
        Mix_Chunk* chunk = nullptr;
        View() = default;
        View(View&& other) noexcept : bytes(std::move(other.bytes)), chunk(std::exchange(other.chunk, nullptr)) {}
        View& operator=(View&& other) noexcept {
            std::swap(bytes, other.bytes);
            std::swap(chunk, other.chunk);
            return *this;
        }
        ~View();
    };

    explicit MixerAudioDevice(const Assets& assets) : assets_(assets) {}
    void StartChannel(Voice voice, double from);
    uint32_t ByteOffset(double seconds, uint32_t length) const;  // a whole sample frame, 0 past the end
    int Channel(Voice voice);
    Mix_Chunk* Chunk(const AudioClip& clip);
    void ApplyVolume(Voice voice);

    const Assets& assets_;
    HeadlessAudioDevice timing_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<Voice, int> channels_;
    std::map<Voice, float> volumes_;
    std::map<Voice, bool> muted_;
    std::map<Voice, bool> mixerLoops_;      // the loop mode each channel was started in
    std::map<Voice, AudioClip> playingClip_;
    std::map<Voice, View> views_;
    int nextChannel_ = 0;
};

}  // namespace engine
