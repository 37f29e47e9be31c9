// Audio: clips, the AudioSource component, the device interface and the AudioSystem.
//
// A clip is a sound file of the content folder ("sounds/effect_00_click.ogg") known by its
// path and its length in seconds, read from the file's headers (WAV: the data chunk's size over
// the byte rate; Ogg Vorbis: the last page's granule position over the sample rate of the
// identification header). The engine never decodes: playing is the device's business. A file
// that is missing or broken gives a clip of length 0 marked `missing`, with one error line per
// path "AUDIO: cannot read clip 'sounds/x.ogg': <why>"; the game goes on and such a clip never
// counts as playing.
//
// An AudioSource is one channel: it holds a clip and plays it from the start, stops, loops and
// mutes. Giving it a different clip (another path) stops it; giving it the clip it holds changes
// nothing. Mute silences it but it goes on playing (IsPlaying stays true, time runs on).
// With playOnAwake the source starts its clip each time it becomes enabled and active; disabling
// it (or its object) stops it. Play on a disabled source is refused with a warning.
//
// Timing. Sound runs on real time, never game time: a time scale of 0 does not hold it. A
// non-looping clip stops once its length of real time has passed since the frame of its Play,
// measured in the world's real-time clock: a clip played in the frame with realtime R is playing
// in every later frame with realtime < R + length and stopped from the first frame at or past
// it. The AudioSystem drives this: in Phase::UiEvents (the first phase of a frame, before any game
// code of the frame) it moves the device on by the frame's unscaledDeltaTime, and in
// Phase::Render it marks the frame's new voices as begun, so a voice never advances in the frame
// that started it, whichever phase started it.
//
// Fields written directly ("loop", "mute", "volume") reach the device at the end of the frame;
// the setters pass them on at once. Depends on: world, reflection, log, assets (loading). Limits: no pitch, pan,
// pause or 3D; one voice per source; WAV with PCM or IEEE-float data only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_clip.h"
#include "platform/reflection.h"
#include "platform/world.h"

namespace engine {

// Scene files name a clip by its path (or null for none), read through the world's Assets
// (Assets::Sound, which caches clips by path). A missing file still loads the scene (the clip is
// missing and logged once); a value that is not a text is refused.
template <>
struct FieldCodec<AudioClip> {
    static const char* Name() { return "audio clip path"; }
    static bool Read(const DataValue& v, FieldContext& context, AudioClip& out, std::string& error);
    static std::string Print(const AudioClip& v) { return v.path.empty() ? "null" : v.path + (v.missing ? " (missing)" : ""); }
};

// Where sound is made. One voice per source; voice ids are never 0.
class AudioDevice {
public:
    using Voice = uint32_t;
    virtual ~AudioDevice() = default;

    virtual Voice OpenVoice() = 0;
    virtual void CloseVoice(Voice voice) = 0;
    // Starts `clip` on the voice `from` seconds into it (replacing what it played); 0 is its
    // beginning. A looping clip goes on from its start after its end.
    virtual void Play(Voice voice, const AudioClip& clip, bool loop, double from) = 0;
    virtual void Stop(Voice voice) = 0;
    virtual void SetLoop(Voice voice, bool loop) = 0;
    virtual void SetMute(Voice voice, bool mute) = 0;
    virtual void SetVolume(Voice voice, float volume) = 0;  // 0..1
    virtual bool IsPlaying(Voice voice) const = 0;
    // Seconds into the current clip (0 when stopped).
    virtual double Position(Voice voice) const = 0;

    // The start of a frame: `realSeconds` of real time have passed since the previous frame.
    virtual void Advance(float realSeconds) = 0;
    // The end of a frame: the voices started during it count as begun from now on.
    virtual void EndFrame() {}
};

// A device that makes no sound and keeps time: each voice's position moves on by the real time
// handed to Advance. Deterministic, for tests and headless runs.
class HeadlessAudioDevice final : public AudioDevice {
public:
    Voice OpenVoice() override;
    void CloseVoice(Voice voice) override;
    void Play(Voice voice, const AudioClip& clip, bool loop, double from) override;
    void Stop(Voice voice) override;
    void SetLoop(Voice voice, bool loop) override;
    void SetMute(Voice voice, bool mute) override;
    void SetVolume(Voice voice, float volume) override;
    bool IsPlaying(Voice voice) const override;
    double Position(Voice voice) const override;
    void Advance(float realSeconds) override;
    void EndFrame() override;

    // For tests: what an SDL device would make audible.
    bool IsMuted(Voice voice) const;
    bool Loops(Voice voice) const;
    float Volume(Voice voice) const;
    size_t VoiceCount() const { return voices_.size(); }

private:
    struct State {
        double length = 0;
        double position = 0;
        float volume = 1;
        bool playing = false;
        bool loop = false;
        bool mute = false;
        bool fresh = false;  // started in the current frame: not advanced until it ends
    };
    std::map<Voice, State> voices_;
    Voice next_ = 1;
};

class AudioSource : public Component {
public:
    // Names the object of a scene that asks for a missing sound (the game goes on without it).
    bool OnValidate(std::string& error) override;
    // Scene fields.
    AudioClip clip;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    float volume = 1;  // 0..1

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Gives the source a clip: a different clip stops it, the same clip changes nothing.
    void SetClip(const AudioClip& newClip);
    // Gives the source the clip at `path` through the world's Assets.
    void SetClip(const std::string& path);
    // Starts the clip from its beginning (also when already playing). A source without a clip,
    // or one that is disabled or on an inactive object, does not play (a warning for the latter).
    void Play();
    void Stop();
    void SetLoop(bool value);
    void SetMute(bool value);
    void SetVolume(float value);  // clamped to 0..1
    // True from Play until Stop or, without loop, until the clip's length of real time passed.
    bool IsPlaying() const;
    // Seconds of real time into the clip (0 when stopped).
    double Time() const;
    // How many times Play started `clipPath` (a path such as "sounds/click.wav") on this source.
    int PlayCount(std::string_view clipPath) const;
    const std::map<std::string, int, std::less<>>& PlayCounts() const { return plays_; }
    // The device voice of this source (0 before it first woke).
    AudioDevice::Voice Voice() const { return voice_; }

    // The AudioSystem's view: pushes the fields to the device (end of frame).
    void SyncToDevice();

private:
    friend class AudioSystem;
    // The system's device, with this source's voice opened on it; null without a world system.
    AudioDevice* Device();
    AudioDevice::Voice voice_ = 0;
    std::map<std::string, int, std::less<>> plays_;
};

// Owns the device and drives it (see the banner for the phases).
class AudioSystem final : public System {
public:
    static constexpr uint32_t kPhases = PhaseBit(Phase::UiEvents) | PhaseBit(Phase::Render);
    explicit AudioSystem(World& world);
    void Run(Phase phase) override;

    AudioDevice& Device() { return *device_; }
    // Replaces the device (the desktop backend installs its mixer). Every source stops; their
    // voices are opened again on the new device.
    void SetDevice(std::unique_ptr<AudioDevice> device);
    void Register(Ref<AudioSource> source);
    size_t Count() const { return sources_.size(); }

private:
    World& world_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<Ref<AudioSource>> sources_;
};

// Registers "AudioSource" with the type registry.
void RegisterAudioTypes();

}  // namespace engine
