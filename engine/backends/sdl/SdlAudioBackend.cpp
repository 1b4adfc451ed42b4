/*
 * Plays the engine's sounds through SDL_mixer. An AudioChannel is a number from 1 up, with 0 for
 * none, and channel n owns mixer channel n - 1 for its main sound; one-shots share the kVoices
 * mixer channels after those, each noting its owner in voices_. The play calls turn a clip into a
 * decoded chunk, kept in chunks_ by file name, then set the volume and start the sound. When the
 * constructor fails, open_ is not set, so OpenChannel hands out no channels and calls that go
 * through Find do nothing.
 */
#include "engine/backends/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The one-shot voices' mixer channels, so that SDL_mixer can find a free one among them.
constexpr int kOneShotGroup = 1;

}  // namespace

SdlAudioBackend::SdlAudioBackend(bool silent) {
    // The hint has to be set before the audio subsystem starts, which is when SDL picks its
    // driver; override priority makes it win over SDL_AUDIODRIVER in the environment.
    if (silent) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = std::string("cannot start SDL audio: ") + SDL_GetError();
        return;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        error_ = std::string("SDL_mixer cannot play Ogg Vorbis: ") + Mix_GetError();
        // Each failure undoes the steps before it, because the destructor returns early when open_
        // is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error_ = std::string("cannot open the sound device: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels + kVoices);
    // The main sounds' mixer channels are never picked for a one-shot.
    Mix_ReserveChannels(kChannels);
    // The group's last channel is inclusive, hence the - 1.
    Mix_GroupChannels(kChannels, kChannels + kVoices - 1, kOneShotGroup);
    open_ = true;
    // Comes after open_ is set, since ApplyListenerVolume ignores calls before that.
    SetListenerVolume(AudioListener::Volume());
}

SdlAudioBackend::~SdlAudioBackend() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    // Chunks are freed once nothing plays them and while the mixer is still open.
    for (auto& [file, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // A zero mask means no other SDL subsystem is running, so SDL as a whole can be shut down.
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

Mix_Chunk* SdlAudioBackend::Chunk(const AudioClip& clip) {
    auto it = chunks_.find(clip.file);
    if (it != chunks_.end()) return it->second;
    // Normally loaded when the clip was made; a clip handed over before this backend came gets
    // its sound data at its first play.
    return LoadClip(clip) ? chunks_.find(clip.file)->second : nullptr;
}

bool SdlAudioBackend::LoadClip(const AudioClip& clip) {
    if (!open_) return false;
    if (chunks_.contains(clip.file)) return true;
    Mix_Chunk* chunk = Mix_LoadWAV(clip.file.c_str());
    if (!chunk) {
        LogError("cannot decode sound " + clip.file + ": " + Mix_GetError());
        return false;
    }
    // The map owns the chunk until the destructor, and clips naming the same file share it. A
    // failed load is not recorded, so the next play tries again.
    chunks_.emplace(clip.file, chunk);
    return true;
}

const SdlAudioBackend::Channel* SdlAudioBackend::Find(AudioChannel channel) const {
    if (channel == 0 || channel > static_cast<AudioChannel>(kChannels)) return nullptr;
    const Channel& c = channels_[channel - 1];
    return c.open ? &c : nullptr;
}

int SdlAudioBackend::Loudness(const Channel& c, float scale) const {
    if (c.muted) return 0;
    // The scale is clamped before it multiplies, so a large one cannot make up for a low channel
    // volume. Volume 0.5 with scale 0.5 gives 0.25 × 128 = 32.
    return static_cast<int>(std::lround(ClampVolume(c.volume * ClampVolume(scale)) * MIX_MAX_VOLUME));
}

AudioChannel SdlAudioBackend::OpenChannel() {
    if (!open_) return 0;
    for (int i = 0; i < kChannels; ++i) {
        if (channels_[i].open) continue;
        channels_[i] = Channel{true, 1, false};
        Mix_HaltChannel(i);
        Mix_Volume(i, MIX_MAX_VOLUME);
        return static_cast<AudioChannel>(i + 1);
    }
    LogWarning("every sound channel is in use");
    return 0;
}

void SdlAudioBackend::CloseChannel(AudioChannel channel) {
    if (!Find(channel)) return;
    Mix_HaltChannel(static_cast<int>(channel) - 1);
    // One-shots end with their channel; clearing the owner keeps the next holder of the same
    // number from inheriting them.
    for (int v = 0; v < kVoices; ++v) {
        if (voices_[v].owner != channel) continue;
        Mix_HaltChannel(kChannels + v);
        voices_[v].owner = 0;
    }
    channels_[channel - 1] = Channel{};
}

void SdlAudioBackend::Play(AudioChannel channel, const AudioClip& clip, bool loop) {
    const Channel* c = Find(channel);
    if (!c) return;
    Mix_Chunk* chunk = Chunk(clip);
    int mixer = static_cast<int>(channel) - 1;
    if (!chunk) {
        // A clip that cannot be loaded still ends the sound it was meant to replace.
        Mix_HaltChannel(mixer);
        return;
    }
    Mix_Volume(mixer, Loudness(*c, 1));
    if (Mix_PlayChannel(mixer, chunk, loop ? -1 : 0) < 0)
        LogError(std::string("cannot play a sound: ") + Mix_GetError());
}

void SdlAudioBackend::PlayOneShot(AudioChannel channel, const AudioClip& clip, float volumeScale) {
    const Channel* c = Find(channel);
    if (!c) return;
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    int mixer = Mix_GroupAvailable(kOneShotGroup);
    if (mixer < 0) {
        // SDL_mixer knows start times only to the millisecond; our own count tells the oldest.
        int oldest = 0;
        // With start counts 7, 5 and 9, voice 1 is the one cut off.
        for (int v = 1; v < kVoices; ++v)
            if (voices_[v].started < voices_[oldest].started) oldest = v;
        mixer = kChannels + oldest;
        Mix_HaltChannel(mixer);
    }
    Voice& voice = voices_[mixer - kChannels];
    voice.owner = channel;
    voice.volumeScale = volumeScale;
    voice.started = ++starts_;
    Mix_Volume(mixer, Loudness(*c, volumeScale));
    if (Mix_PlayChannel(mixer, chunk, 0) < 0) {
        // Without an owner the voice is left out of OneShotsSounding.
        voice.owner = 0;
        LogError(std::string("cannot play a sound: ") + Mix_GetError());
    }
}

void SdlAudioBackend::Stop(AudioChannel channel) {
    // One-shots started through the channel play on.
    if (Find(channel)) Mix_HaltChannel(static_cast<int>(channel) - 1);
}

void SdlAudioBackend::SetVolume(AudioChannel channel, float volume, bool muted) {
    if (!Find(channel)) return;
    Channel& c = channels_[channel - 1];
    // Kept even while muted, so unmuting brings the same level back and later plays use it.
    c.volume = ClampVolume(volume);
    c.muted = muted;
    Mix_Volume(static_cast<int>(channel) - 1, Loudness(c, 1));
    for (int v = 0; v < kVoices; ++v)
        if (voices_[v].owner == channel && Mix_Playing(kChannels + v))
            Mix_Volume(kChannels + v, Loudness(c, voices_[v].volumeScale));
}

bool SdlAudioBackend::IsPlaying(AudioChannel channel) const {
    return Find(channel) && Mix_Playing(static_cast<int>(channel) - 1) != 0;
}

int SdlAudioBackend::OneShotsSounding(AudioChannel channel) const {
    if (!open_) return 0;
    int n = 0;
    // A voice keeps its owner after its sound ends, so the mixer is asked as well. Channel 0
    // counts the voices of every owner.
    for (int v = 0; v < kVoices; ++v)
        if ((channel == 0 || voices_[v].owner == channel) && voices_[v].owner != 0 &&
            Mix_Playing(kChannels + v))
            ++n;
    return n;
}

int SdlAudioBackend::MixerVolume(AudioChannel channel) const {
    // Passing -1 as the volume reads it without changing it.
    return Find(channel) ? Mix_Volume(static_cast<int>(channel) - 1, -1) : -1;
}

void SdlAudioBackend::ApplyListenerVolume(float volume) {
    if (open_) Mix_MasterVolume(static_cast<int>(std::lround(ClampVolume(volume) * MIX_MAX_VOLUME)));
}

}  // namespace engine
