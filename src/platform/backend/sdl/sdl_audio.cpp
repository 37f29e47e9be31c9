#include "platform/backend/sdl/sdl_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>
#include <set>

#include "platform/assets.h"
#include "platform/log.h"

namespace engine {

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Open(const Assets& assets) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("AUDIO: no audio system (") + SDL_GetError() + "); the game goes on without sound");
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("AUDIO: no audio device (") + Mix_GetError() + "); the game goes on without sound");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(16);
    Log::Info(std::string("AUDIO: mixer open on '") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + "'");
    return std::unique_ptr<MixerAudioDevice>(new MixerAudioDevice(assets));
}

MixerAudioDevice::~MixerAudioDevice() {
    Mix_HaltChannel(-1);
    views_.clear();
    for (auto& [path, chunk] : chunks_) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioDevice::Voice MixerAudioDevice::OpenVoice() {
    const Voice v = timing_.OpenVoice();
    channels_[v] = nextChannel_++;
    if (nextChannel_ > Mix_AllocateChannels(-1)) Mix_AllocateChannels(nextChannel_ + 8);
    volumes_[v] = 1;
    return v;
}

void MixerAudioDevice::CloseVoice(Voice voice) {
    Stop(voice);
    timing_.CloseVoice(voice);
    channels_.erase(voice);
    volumes_.erase(voice);
    muted_.erase(voice);
    mixerLoops_.erase(voice);
    playingClip_.erase(voice);
}

int MixerAudioDevice::Channel(Voice voice) {
    auto it = channels_.find(voice);
    return it == channels_.end() ? -1 : it->second;
}

Mix_Chunk* MixerAudioDevice::Chunk(const AudioClip& clip) {
    const std::string full = assets_.PathOf(clip.path);
    if (auto it = chunks_.find(full); it != chunks_.end()) return it->second;
    // The bytes come through Assets, so packaged content plays like files on disk.
    std::string bytes, why;
    Mix_Chunk* chunk = nullptr;
    if (assets_.ReadText(clip.path, bytes, why)) {
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!chunk) why = Mix_GetError();
    }
    if (!chunk) Log::Error("AUDIO: cannot decode clip '" + clip.path + "': " + why);
    chunks_[full] = chunk;
    return chunk;
}

void MixerAudioDevice::ApplyVolume(Voice voice) {
    const int channel = Channel(voice);
    if (channel < 0) return;
    const float volume = muted_[voice] ? 0.0f : volumes_[voice];
    Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
}

void MixerAudioDevice::Play(Voice voice, const AudioClip& clip, bool loop, double from) {
    timing_.Play(voice, clip, loop, from);
    if (!clip.IsSet() || clip.missing) return;
    playingClip_[voice] = clip;
    StartChannel(voice, from);
}

// Starts the voice's clip on its channel `from` seconds in, in the voice's loop mode. The mixer
// plays a chunk only from its start and loops it whole, so a start part-way uses a view of the
// chunk's tail, or, looping, a copy turned round to begin there: its loop is then the clip's.
void MixerAudioDevice::StartChannel(Voice voice, double from) {
    const int channel = Channel(voice);
    auto clip = playingClip_.find(voice);
    if (channel < 0 || clip == playingClip_.end()) return;
    Mix_Chunk* chunk = Chunk(clip->second);
    if (!chunk) return;
    Mix_HaltChannel(channel);  // before the chunk it plays may be freed
    views_.erase(voice);
    const bool loop = timing_.Loops(voice);
    mixerLoops_[voice] = loop;
    ApplyVolume(voice);
    const Uint32 offset = ByteOffset(from, chunk->alen);
    if (offset == 0) {
        Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
        return;
    }
    View view;
    if (loop) {
        view.bytes.assign(chunk->abuf + offset, chunk->abuf + chunk->alen);
        view.bytes.insert(view.bytes.end(), chunk->abuf, chunk->abuf + offset);
        view.chunk = Mix_QuickLoad_RAW(view.bytes.data(), static_cast<Uint32>(view.bytes.size()));
    } else {
        view.chunk = Mix_QuickLoad_RAW(chunk->abuf + offset, chunk->alen - offset);
    }
    if (!view.chunk) return;
    Mix_PlayChannel(channel, view.chunk, loop ? -1 : 0);
    views_[voice] = std::move(view);
}

uint32_t MixerAudioDevice::ByteOffset(double seconds, uint32_t length) const {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!(seconds > 0) || Mix_QuerySpec(&frequency, &format, &channels) == 0) return 0;
    const double frameBytes = static_cast<double>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
    const double offset = std::floor(seconds * frequency) * frameBytes;
    return offset < length ? static_cast<Uint32>(offset) : 0;
}

MixerAudioDevice::View::~View() {
    if (chunk) Mix_FreeChunk(chunk);  // a quick-loaded chunk does not own its samples
}

void MixerAudioDevice::Stop(Voice voice) {
    timing_.Stop(voice);
    const int channel = Channel(voice);
    if (channel >= 0) Mix_HaltChannel(channel);
    views_.erase(voice);
}

void MixerAudioDevice::SetLoop(Voice voice, bool loop) {
    timing_.SetLoop(voice, loop);
    // The mixer takes the loop count when a channel starts: a change while the voice plays
    // starts it again where the model says it is, in the new mode.
    auto mixer = mixerLoops_.find(voice);
    if (timing_.IsPlaying(voice) && mixer != mixerLoops_.end() && mixer->second != loop) StartChannel(voice, timing_.Position(voice));
}

void MixerAudioDevice::SetMute(Voice voice, bool mute) {
    timing_.SetMute(voice, mute);
    muted_[voice] = mute;
    ApplyVolume(voice);
}

void MixerAudioDevice::SetVolume(Voice voice, float volume) {
    timing_.SetVolume(voice, volume);
    volumes_[voice] = volume;
    ApplyVolume(voice);
}

void MixerAudioDevice::Advance(float realSeconds) {
    timing_.Advance(realSeconds);
    // Keep the mixer in step with the model: what the model says has ended stops sounding.
    for (const auto& [voice, channel] : channels_) {
        if (!timing_.IsPlaying(voice) && Mix_Playing(channel)) Mix_HaltChannel(channel);
    }
}

void MixerAudioDevice::SetPaused(bool paused) {
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

}  // namespace engine
