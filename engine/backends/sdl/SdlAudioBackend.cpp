/*
 * Plays engine sounds on SDL_mixer channels and opens or closes the device beneath them as needed.
 * The channel table, the voice table and the decoded chunks outlive a closed device, so most calls
 * only update these tables while it rests, and Wake carries the stored volumes over to the mixer
 * when it opens again. Play and PlayOneShot run in a fixed order: find the channel, wake the
 * device, fetch the chunk, set the volume, start. The device has to be open before decoding,
 * because chunks are held in its output format.
 */
#include "engine/backends/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The one-shot voices' mixer channels, so that SDL_mixer can find a free one among them.
constexpr int kOneShotGroup = 1;

// The steady clock does not jump when the system time is set, so a quiet span measured with it
// stays true.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Each failing step undoes those before it and leaves open_ false, which is why the destructor
// then has nothing to release.
SdlAudioBackend::SdlAudioBackend(bool silent) {
    if (silent) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = std::string("cannot start SDL audio: ") + SDL_GetError();
        return;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        error_ = std::string("SDL_mixer cannot play Ogg Vorbis: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    if (!OpenDevice()) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The format actually obtained is kept, since Wake compares a reopened device with it. open_
    // is set before the volume because ApplyListenerVolume does nothing while it is false.
    Mix_QuerySpec(&frequency_, &format_, &outputChannels_);
    open_ = true;
    SetListenerVolume(AudioListener::Volume());
}

bool SdlAudioBackend::OpenDevice() {
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error_ = std::string("cannot open the sound device: ") + Mix_GetError();
        return false;
    }
    Mix_AllocateChannels(kChannels + kVoices);
    // The main sounds' mixer channels are never picked for a one-shot.
    Mix_ReserveChannels(kChannels);
    // The group's last channel is inclusive: with 16 channels and 32 voices it spans mixer
    // channels 16 to 47.
    Mix_GroupChannels(kChannels, kChannels + kVoices - 1, kOneShotGroup);
    deviceOpen_ = true;
    return true;
}

void SdlAudioBackend::CloseDevice() {
    if (!deviceOpen_) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    deviceOpen_ = false;
    // Halted one-shots lose their owner, so nothing counts them or changes their volume after a
    // reopening. The start ranks may stay, as starts_ only grows.
    for (Voice& voice : voices_) voice.owner = 0;
}

// The span is only checked when this is called. With quietSeconds 5 and a first quiet look at 100,
// a call at 104 returns false and one at 105 closes the device; a sound found playing in between
// starts the count afresh.
bool SdlAudioBackend::RestWhenQuiet(double quietSeconds) {
    if (!deviceOpen_) return true;
    if (Mix_Playing(-1) != 0) {
        quietSince_ = -1;
        return false;
    }
    const double now = SteadySeconds();
    if (quietSince_ < 0) quietSince_ = now;
    if (now - quietSince_ < quietSeconds) return false;
    CloseDevice();
    quietSince_ = -1;
    return true;
}

// May free every chunk when the format changed, so callers must fetch their chunk after this call,
// not before.
bool SdlAudioBackend::Wake() {
    quietSince_ = -1;
    if (deviceOpen_) return true;
    if (!OpenDevice()) {
        LogError(error_);
        return false;
    }
    int frequency = 0, outputChannels = 0;
    std::uint16_t format = 0;
    Mix_QuerySpec(&frequency, &format, &outputChannels);
    if (frequency != frequency_ || format != format_ || outputChannels != outputChannels_) {
        // The device came back in another format: the clips are decoded again for it.
        for (auto& [file, chunk] : chunks_) Mix_FreeChunk(chunk);
        chunks_.clear();
        frequency_ = frequency;
        format_ = format;
        outputChannels_ = outputChannels;
    }
    // SetVolume only stores its values while the device is closed, so every main channel gets its
    // loudness again here. One-shots need nothing, as CloseDevice dropped them.
    for (int i = 0; i < kChannels; ++i)
        Mix_Volume(i, channels_[i].open ? Loudness(channels_[i], 1) : MIX_MAX_VOLUME);
    ApplyListenerVolume(ListenerVolume());
    return true;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (!open_) return;
    if (deviceOpen_) Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    if (deviceOpen_) Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // SDL as a whole is shut down only when no other subsystem is still running, such as the video
    // of a window.
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

Mix_Chunk* SdlAudioBackend::Chunk(const AudioClip& clip) {
    auto it = chunks_.find(clip.file);
    if (it != chunks_.end()) return it->second;
    if (holding_) {
        // Wanted before the hold ends: this clip is decoded now, the others stay held.
        std::erase(held_, clip.file);
        // With holding_ set, LoadClip would merely queue the file, so the flag is lowered for this
        // one call.
        holding_ = false;
        Mix_Chunk* chunk = LoadClip(clip) ? chunks_.find(clip.file)->second : nullptr;
        holding_ = true;
        return chunk;
    }
    // Normally loaded when the clip was made; a clip handed over before this backend came gets
    // its sound data at its first play.
    return LoadClip(clip) ? chunks_.find(clip.file)->second : nullptr;
}

// True means decoded or, while holding, only queued; a decoding error of a queued clip shows up
// later, in DecodeHeld or at its first play.
bool SdlAudioBackend::LoadClip(const AudioClip& clip) {
    if (!open_) return false;
    if (chunks_.contains(clip.file)) return true;
    if (holding_) {
        if (std::find(held_.begin(), held_.end(), clip.file) == held_.end()) held_.push_back(clip.file);
        return true;
    }
    if (!Wake()) return false;  // clips are decoded for the device's format
    Mix_Chunk* chunk = Mix_LoadWAV(clip.file.c_str());
    if (!chunk) {
        LogError("cannot decode sound " + clip.file + ": " + Mix_GetError());
        return false;
    }
    chunks_.emplace(clip.file, chunk);
    return true;
}

bool SdlAudioBackend::DecodeHeld() {
    holding_ = false;
    bool all = true;
    // LoadClip stands before the && so that one failure does not skip the remaining files.
    for (const std::string& file : held_) all = LoadClip(AudioClip{"", file, 0}) && all;
    held_.clear();
    return all;
}

// Handles run from 1 to kChannels and 0 means none. The result points into a fixed array, so it
// stays valid across Wake and Chunk.
const SdlAudioBackend::Channel* SdlAudioBackend::Find(AudioChannel channel) const {
    if (channel == 0 || channel > static_cast<AudioChannel>(kChannels)) return nullptr;
    const Channel& c = channels_[channel - 1];
    return c.open ? &c : nullptr;
}

// Volume 0.5 with scale 0.5 gives 0.25 * 128 = 32.
int SdlAudioBackend::Loudness(const Channel& c, float scale) const {
    if (c.muted) return 0;
    return static_cast<int>(std::lround(ClampVolume(c.volume * ClampVolume(scale)) * MIX_MAX_VOLUME));
}

AudioChannel SdlAudioBackend::OpenChannel() {
    if (!open_) return 0;
    for (int i = 0; i < kChannels; ++i) {
        if (channels_[i].open) continue;
        channels_[i] = Channel{true, 1, false};
        if (deviceOpen_) {
            Mix_HaltChannel(i);
            Mix_Volume(i, MIX_MAX_VOLUME);
        }
        return static_cast<AudioChannel>(i + 1);
    }
    LogWarning("every sound channel is in use");
    return 0;
}

void SdlAudioBackend::CloseChannel(AudioChannel channel) {
    if (!Find(channel)) return;
    if (deviceOpen_) Mix_HaltChannel(static_cast<int>(channel) - 1);
    // The handle can be given out again by OpenChannel, so its one-shots must go too, or the next
    // holder would control them.
    for (int v = 0; v < kVoices; ++v) {
        if (voices_[v].owner != channel) continue;
        if (deviceOpen_) Mix_HaltChannel(kChannels + v);
        voices_[v].owner = 0;
    }
    channels_[channel - 1] = Channel{};
}

void SdlAudioBackend::Play(AudioChannel channel, const AudioClip& clip, bool loop) {
    const Channel* c = Find(channel);
    if (!c || !Wake()) return;
    Mix_Chunk* chunk = Chunk(clip);
    int mixer = static_cast<int>(channel) - 1;
    if (!chunk) {
        // A clip that cannot be decoded still ends the sound that was playing on this channel.
        Mix_HaltChannel(mixer);
        return;
    }
    Mix_Volume(mixer, Loudness(*c, 1));
    if (Mix_PlayChannel(mixer, chunk, loop ? -1 : 0) < 0)
        LogError(std::string("cannot play a sound: ") + Mix_GetError());
}

void SdlAudioBackend::PlayOneShot(AudioChannel channel, const AudioClip& clip, float volumeScale) {
    const Channel* c = Find(channel);
    if (!c || !Wake()) return;
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    int mixer = Mix_GroupAvailable(kOneShotGroup);
    if (mixer < 0) {
        // SDL_mixer knows start times only to the millisecond; our own count tells the oldest.
        int oldest = 0;
        // Once voices ranked 1 to 32 are all sounding, the next one-shot takes the voice ranked 1
        // and gets rank 33.
        for (int v = 1; v < kVoices; ++v)
            if (voices_[v].started < voices_[oldest].started) oldest = v;
        mixer = kChannels + oldest;
        Mix_HaltChannel(mixer);
    }
    Voice& voice = voices_[mixer - kChannels];
    voice.owner = channel;
    // Kept so that SetVolume can work out this one-shot's loudness again while it sounds.
    voice.volumeScale = volumeScale;
    voice.started = ++starts_;
    Mix_Volume(mixer, Loudness(*c, volumeScale));
    if (Mix_PlayChannel(mixer, chunk, 0) < 0) {
        voice.owner = 0;
        LogError(std::string("cannot play a sound: ") + Mix_GetError());
    }
}

void SdlAudioBackend::Stop(AudioChannel channel) {
    if (Find(channel) && deviceOpen_) Mix_HaltChannel(static_cast<int>(channel) - 1);
}

void SdlAudioBackend::SetVolume(AudioChannel channel, float volume, bool muted) {
    if (!Find(channel)) return;
    Channel& c = channels_[channel - 1];
    c.volume = ClampVolume(volume);
    c.muted = muted;
    if (!deviceOpen_) return;  // set when the device opens again
    Mix_Volume(static_cast<int>(channel) - 1, Loudness(c, 1));
    for (int v = 0; v < kVoices; ++v)
        if (voices_[v].owner == channel && Mix_Playing(kChannels + v))
            Mix_Volume(kChannels + v, Loudness(c, voices_[v].volumeScale));
}

bool SdlAudioBackend::IsPlaying(AudioChannel channel) const {
    return Find(channel) && deviceOpen_ && Mix_Playing(static_cast<int>(channel) - 1) != 0;
}

// A one-shot that ran out keeps its owner until its voice is reused, so the mixer is asked as
// well.
int SdlAudioBackend::OneShotsSounding(AudioChannel channel) const {
    if (!open_ || !deviceOpen_) return 0;
    int n = 0;
    for (int v = 0; v < kVoices; ++v)
        if ((channel == 0 || voices_[v].owner == channel) && voices_[v].owner != 0 &&
            Mix_Playing(kChannels + v))
            ++n;
    return n;
}

int SdlAudioBackend::MixerVolume(AudioChannel channel) const {
    const Channel* c = Find(channel);
    if (!c) return -1;
    // A volume of -1 only reads the mixer's value. With the device closed, the result is what Wake
    // would set.
    return deviceOpen_ ? Mix_Volume(static_cast<int>(channel) - 1, -1) : Loudness(*c, 1);
}

// Skipped while the device rests; Wake calls it again after opening.
void SdlAudioBackend::ApplyListenerVolume(float volume) {
    if (open_ && deviceOpen_)
        Mix_MasterVolume(static_cast<int>(std::lround(ClampVolume(volume) * MIX_MAX_VOLUME)));
}

}  // namespace engine
