// Audio: clip headers (WAV, Ogg Vorbis), the clip codec, the headless device, AudioSource and
// the AudioSystem. See audio.h for the timing rule.
#include "platform/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/assets.h"
#include "platform/log.h"

namespace engine {
namespace {

// Puts the value together byte by byte, so neither the host's byte order nor alignment matters;
// the bytes 44 AC (hex) give 0xAC44, which is 44100. The cast to unsigned char keeps bytes from
// 0x80 up from being sign-extended. Like the two readers below, it checks no bounds: the caller
// must know that the bytes are there.
uint32_t Le16(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) | static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}
uint32_t Le32(const std::string& b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }
// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
uint64_t Le64(const std::string& b, size_t at) { return static_cast<uint64_t>(Le32(b, at)) | static_cast<uint64_t>(Le32(b, at + 4)) << 32; }

}  // namespace

// --- Headers ---------------------------------------------------------------------------------

bool ReadWavInfo(const std::string& b, AudioFileInfo& out, std::string& error) {
    // The total size stored in bytes 4 to 7 is not used; the walk below is bounded by the bytes
    // really present.
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        return error = "not a RIFF/WAVE file", false;
    }
    bool haveFormat = false;
    uint32_t channels = 0, rate = 0, blockAlign = 0;
    size_t at = 12;
    // Each chunk starts with a 4-byte id and a 4-byte size. Fewer than 8 bytes left cannot hold
    // another one, and the walk ends. Chunks other than fmt and data are stepped over.
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        const uint64_t size = Le32(b, at + 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            // Only the first 16 bytes of the chunk are read; a longer one is accepted and its
            // extra bytes are skipped with the chunk.
            if (size < 16 || body + 16 > b.size()) return error = "the fmt chunk is too short", false;
            const uint32_t format = Le16(b, body);
            // 1 is PCM, 3 is IEEE float and 0xFFFE is the extensible form, whose sub-format is not
            // looked at.
            if (format != 1 && format != 3 && format != 0xFFFE) {
                return error = "unsupported WAV sample format " + std::to_string(format) + " (PCM or float only)", false;
            }
            channels = Le16(b, body + 2);
            rate = Le32(b, body + 4);
            blockAlign = Le16(b, body + 12);
            // Refusing zeros here protects the divisions by blockAlign and rate in the data
            // branch.
            if (channels == 0 || rate == 0 || blockAlign == 0) return error = "the fmt chunk gives no channels, rate or frame size", false;
            haveFormat = true;
        } else if (id == "data") {
            // The length needs the frame size and the rate, so fmt has to be known by now.
            if (!haveFormat) return error = "the data chunk comes before the fmt chunk", false;
            // Writers that stream leave the size at 0xFFFFFFFF (or too large): count what is there.
            const uint64_t available = b.size() - body;
            const uint64_t bytes = std::min(size, available);
            // A partial frame at the end is dropped. With 4 bytes a frame at 44100 Hz, 176400
            // bytes make 44100 frames, a length of 1.0 second.
            const uint64_t frames = bytes / blockAlign;
            out.sampleRate = static_cast<int>(rate);
            out.channels = static_cast<int>(channels);
            out.length = static_cast<double>(frames) / rate;
            return true;
        }
        // Chunks are padded to an even size. Counted in 64 bits: a 32-bit size_t (the browser
        // build) would wrap on a huge chunk size and read the file again from the start.
        const uint64_t next = static_cast<uint64_t>(body) + size + (size & 1);
        // A body at 20 with size 5 puts the next chunk at 26. Since `next` lies at least 8 bytes
        // past `at`, the loop must end; a chunk that claims to reach past the end stops it here.
        if (next >= b.size()) break;
        at = static_cast<size_t>(next);
    }
    return error = haveFormat ? "no data chunk" : "no fmt chunk", false;
}

// Pages are walked by their headers from the start (CRCs are not checked). The length is the
// granule position of the last page of the Vorbis stream over the identification header's rate;
// a stream that does not start at sample 0 is not allowed for.
bool ReadOggVorbisInfo(const std::string& b, AudioFileInfo& out, std::string& error) {
    size_t at = 0;
    bool first = true;
    uint32_t serial = 0, rate = 0, channels = 0;
    int64_t lastGranule = -1;
    while (at < b.size()) {
        const size_t left = b.size() - at;
        // Compares only as many bytes as are left, so a tail of "Og" passes as the start of a page
        // and is reported as truncated below, while other bytes are reported as broken.
        if (b.compare(at, std::min<size_t>(left, 4), "OggS", std::min<size_t>(left, 4)) != 0) {
            return error = "broken Ogg page at byte " + std::to_string(at), false;
        }
        // 27 bytes is the fixed part of a page header; the segment table follows it.
        if (left < 27) return error = "truncated Ogg page at byte " + std::to_string(at), false;
        if (b[at + 4] != 0) return error = "unknown Ogg version at byte " + std::to_string(at), false;
        // Read as signed, so that a field of all ones becomes -1, Ogg's mark for a page on which
        // no packet ends.
        const auto granule = static_cast<int64_t>(Le64(b, at + 6));
        const uint32_t pageSerial = Le32(b, at + 14);
        const size_t segments = static_cast<unsigned char>(b[at + 26]);
        if (at + 27 + segments > b.size()) return error = "truncated Ogg page at byte " + std::to_string(at), false;
        size_t bodySize = 0;
        // The body's size is the sum of the table's bytes: segments of 255, 255 and 10 give 520.
        // With at most 255 segments it cannot exceed 65025.
        for (size_t i = 0; i < segments; ++i) bodySize += static_cast<unsigned char>(b[at + 27 + i]);
        const size_t body = at + 27 + segments;
        if (body + bodySize > b.size()) return error = "truncated Ogg page at byte " + std::to_string(at), false;
        if (first) {
            // The identification header: type 1, "vorbis", version, channels, rate.
            if (bodySize < 16 || b[body] != 1 || b.compare(body + 1, 6, "vorbis") != 0) {
                return error = "the first Ogg page holds no Vorbis identification header", false;
            }
            // Type (1 byte), "vorbis" (6) and version (4) put the channel count at offset 11 and
            // the rate at 12 to 15, which is why the body must hold 16 bytes.
            channels = static_cast<unsigned char>(b[body + 11]);
            rate = Le32(b, body + 12);
            if (channels == 0 || rate == 0) return error = "the Vorbis header gives no channels or rate", false;
            serial = pageSerial;
            first = false;
        } else if (pageSerial == serial && granule != -1) {
            // Each later page overwrites the value, so the last one wins. Pages with another
            // serial belong to other streams in the same file and would give a wrong length.
            lastGranule = granule;
        }
        at = body + bodySize;
    }
    // Any file with bytes either clears `first` or returns an error inside the loop, so only an
    // empty one gets here with it set.
    if (first) return error = "empty file", false;
    if (lastGranule < 0) return error = "no Vorbis audio pages", false;
    out.sampleRate = static_cast<int>(rate);
    out.channels = static_cast<int>(channels);
    // A last granule of 96000 at 48000 Hz gives 2.0 seconds.
    out.length = static_cast<double>(lastGranule) / rate;
    return true;
}

bool ReadAudioFileInfo(const std::string& bytes, AudioFileInfo& out, std::string& error) {
    // compare() shortens its range to the text's length, so a file of fewer than 4 bytes is just
    // unequal and falls through to the error.
    if (bytes.compare(0, 4, "RIFF") == 0) return ReadWavInfo(bytes, out, error);
    if (bytes.compare(0, 4, "OggS") == 0) return ReadOggVorbisInfo(bytes, out, error);
    return error = bytes.empty() ? "empty file" : "neither a WAV nor an Ogg file", false;
}

// --- Scene codec ------------------------------------------------------------------------------

bool FieldCodec<AudioClip>::Read(const DataValue& v, FieldContext& context, AudioClip& out, std::string& error) {
    if (v.IsNull()) return out = AudioClip{}, true;
    if (!v.IsString()) return error = detail::Expected("a path to a sound file", v), false;
    Assets* assets = AssetsFor(context, "a sound path", error);
    if (!assets) return false;
    // Sound reports no failure, so the value is refused only for a wrong type or for want of a
    // content folder.
    out = assets->Sound(v.AsString());
    return true;
}

// --- Headless device -------------------------------------------------------------------------

AudioDevice::Voice HeadlessAudioDevice::OpenVoice() {
    // Ids count up from 1 and CloseVoice does not give them back, so a closed voice's id finds
    // nothing instead of reaching a newer voice.
    const Voice voice = next_++;
    voices_[voice] = State{};
    return voice;
}

void HeadlessAudioDevice::CloseVoice(Voice voice) { voices_.erase(voice); }

// Replaces the clip's length, position and loop flag but leaves mute and volume as they were;
// AudioSource sends those afterwards. An unknown voice is ignored.
void HeadlessAudioDevice::Play(Voice voice, const AudioClip& clip, bool loop, double from) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    State& s = it->second;
    s.length = clip.length;
    // A start that is not finite, not above 0 or not before the end becomes 0: in a clip of 2.5
    // seconds, 1.0 is kept and 2.5 starts from the beginning.
    s.position = std::isfinite(from) && from > 0 && from < clip.length ? from : 0;
    s.loop = loop;
    s.playing = clip.length > 0;  // nothing to play in an empty or missing clip
    s.fresh = true;
}

void HeadlessAudioDevice::Stop(Voice voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.playing = false;
        it->second.position = 0;
    }
}

void HeadlessAudioDevice::SetLoop(Voice voice, bool loop) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.loop = loop;
}
void HeadlessAudioDevice::SetMute(Voice voice, bool mute) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.mute = mute;
}
void HeadlessAudioDevice::SetVolume(Voice voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

bool HeadlessAudioDevice::IsPlaying(Voice voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.playing;
}

double HeadlessAudioDevice::Position(Voice voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.playing ? it->second.position : 0.0;
}

bool HeadlessAudioDevice::Loops(Voice voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.loop;
}

bool HeadlessAudioDevice::IsMuted(Voice voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.mute;
}

float HeadlessAudioDevice::Volume(Voice voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() ? it->second.volume : 0.0f;
}

void HeadlessAudioDevice::Advance(float realSeconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(realSeconds > 0)) return;
    for (auto& [voice, s] : voices_) {
        if (!s.playing || s.fresh) continue;
        s.position += realSeconds;
        // Reaching the length exactly counts as the end, which makes the first frame at or past it
        // the one that stops the clip.
        if (s.position < s.length) continue;
        if (s.loop) {
            // Keeps the overshoot: a 2-second loop at 1.9 moved on by 0.3 goes to 0.2, and one
            // long frame may pass several rounds. The length is above 0, since Play starts nothing
            // else.
            s.position = std::fmod(s.position, s.length);
        } else {
            s.playing = false;
            s.position = 0;
        }
    }
}

void HeadlessAudioDevice::EndFrame() {
    // From the next Advance on, these voices move with the rest.
    for (auto& [voice, s] : voices_) s.fresh = false;
}

// --- AudioSource -----------------------------------------------------------------------------

AudioDevice* AudioSource::Device() {
    AudioDevice& device = GetWorld().GetSystem<AudioSystem>().Device();
    // The voice is opened on first need and then kept. A voice_ other than 0 means a voice on the
    // current device; SetDevice keeps that true by opening new ones.
    if (voice_ == 0) voice_ = device.OpenVoice();
    return &device;
}

void AudioSource::Awake() {
    // Registering is what lets the system push this source's fields at the end of each frame and
    // give it a voice on a new device.
    GetWorld().GetSystem<AudioSystem>().Register(Self<AudioSource>());
    Device();
    volume = Clamp01(volume);
}

void AudioSource::OnEnable() {
    // Checked on each enabling, not just the first, so a source that was disabled starts its clip
    // again from the beginning.
    if (playOnAwake && clip.IsSet()) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    if (voice_ == 0) return;
    // The system is looked up with FindSystem and may be absent, in which case there is no device
    // to tell. Setting voice_ to 0 afterwards makes Stop, IsPlaying and SyncToDevice do nothing.
    if (AudioSystem* system = GetWorld().FindSystem<AudioSystem>()) system->Device().CloseVoice(voice_);
    voice_ = 0;
}

void AudioSource::SetClip(const AudioClip& newClip) {
    // Sameness goes by path, so music asked for again plays on without a restart. A different clip
    // is only put in place: starting it takes a call to Play.
    if (clip.SameAs(newClip)) return;
    Stop();
    clip = newClip;
}

void AudioSource::SetClip(const std::string& path) { SetClip(GetWorld().GetAssets().Sound(path)); }

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("AUDIO: cannot play the disabled source on '" + Object().Path() + "'");
        return;
    }
    if (!clip.IsSet()) return;
    // Must come before voice_ is read below, since it opens the voice when there is none.
    AudioDevice* device = Device();
    device->Play(voice_, clip, loop, 0);
    // Counts each start that passed the checks above, a missing clip's included, though the device
    // stays silent for that one.
    ++plays_[clip.path];
    // The device's Play takes neither mute nor volume, so they are sent right after it.
    SyncToDevice();
}

int AudioSource::PlayCount(std::string_view clipPath) const {
    // The map's transparent comparison finds a string_view without building a string.
    auto it = plays_.find(clipPath);
    return it == plays_.end() ? 0 : it->second;
}

void AudioSource::Stop() {
    if (voice_ == 0) return;
    if (AudioSystem* system = GetWorld().FindSystem<AudioSystem>()) system->Device().Stop(voice_);
}

void AudioSource::SetLoop(bool value) {
    loop = value;
    SyncToDevice();
}

void AudioSource::SetMute(bool value) {
    mute = value;
    SyncToDevice();
}

void AudioSource::SetVolume(float value) {
    // NaN fails every comparison, so it is turned into silence before the clamp.
    volume = std::isnan(value) ? 0.0f : Clamp01(value);
    SyncToDevice();
}

bool AudioSource::IsPlaying() const {
    if (voice_ == 0) return false;
    AudioSystem* system = GetWorld().FindSystem<AudioSystem>();
    // The device is the only judge of playing: the source keeps no flag of its own, so nothing has
    // to tell it when a clip runs out.
    return system && system->Device().IsPlaying(voice_);
}

double AudioSource::Time() const {
    if (voice_ == 0) return 0;
    AudioSystem* system = GetWorld().FindSystem<AudioSystem>();
    return system ? system->Device().Position(voice_) : 0.0;
}

void AudioSource::SyncToDevice() {
    if (voice_ == 0) return;
    AudioDevice* device = Device();
    device->SetLoop(voice_, loop);
    device->SetMute(voice_, mute);
    // Checked again here because the field can be written directly, past SetVolume; the field
    // itself is left as it is.
    device->SetVolume(voice_, std::isnan(volume) ? 0.0f : Clamp01(volume));
}

// --- AudioSystem -----------------------------------------------------------------------------

AudioSystem::AudioSystem(World& world) : world_(world), device_(std::make_unique<HeadlessAudioDevice>()) {}

void AudioSystem::Register(Ref<AudioSource> source) {
    // A source listed twice would get two voices in SetDevice, and the first would be lost without
    // being closed.
    if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    if (!device) return;
    // What plays goes on on the new device from where it was: the first scene may start its
    // music before the window's mixer opens, and a device may be reopened mid-game.
    struct Playing {
        Ref<AudioSource> source;
        double position;
    };
    std::vector<Playing> playing;
    for (const Ref<AudioSource>& ref : sources_) {
        // Positions have to be taken while the old device still exists; the assignment below
        // destroys it.
        if (ref && ref->voice_ != 0 && device_->IsPlaying(ref->voice_)) playing.push_back({ref, device_->Position(ref->voice_)});
    }
    device_ = std::move(device);
    for (const Ref<AudioSource>& ref : sources_) {
        // The old ids mean nothing on the new device, so each living source gets a new voice,
        // whether it was playing or not.
        if (AudioSource* source = ref.Get()) source->voice_ = device_->OpenVoice();
    }
    for (const Playing& p : playing) {
        AudioSource& source = *p.source;
        // Music that was 3.2 seconds in is started at 3.2. The new voice knows nothing of mute and
        // volume, so the sync follows at once; silent sources get theirs at the next Render.
        device_->Play(source.voice_, source.clip, source.loop, p.position);
        source.SyncToDevice();
    }
}

void AudioSystem::Run(Phase phase) {
    if (phase == Phase::UiEvents) {
        // Runs before the frame's game code, so IsPlaying and Time answer for the current frame
        // throughout it.
        device_->Advance(world_.Time().unscaledDeltaTime);
        return;
    }
    // Render: fields written directly during the frame reach the device; dead sources go.
    sources_.erase(std::remove_if(sources_.begin(), sources_.end(), [](const Ref<AudioSource>& s) { return !s; }), sources_.end());
    // Needs the removal above, as the references are used without a check. EndFrame comes last, so
    // voices started at any point in this frame have been held back from Advance.
    for (const Ref<AudioSource>& ref : sources_) ref->SyncToDevice();
    device_->EndFrame();
}

void RegisterAudioTypes() {
    // These names are the ones by which the fields and operations are reached through the
    // registry, so renaming one breaks the data that uses it.
    TypeRegistry::Global()
        .Add<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("volume", &AudioSource::volume)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop);
}

bool AudioSource::OnValidate(std::string&) {
    // Only warns: returning true lets the scene load with the source silent.
    if (clip.missing) Log::Warning("AUDIO: '" + Object().Path() + "' asks for the missing sound '" + clip.path + "'; it stays silent");
    return true;
}

}  // namespace engine
