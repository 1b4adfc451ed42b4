// What audio players ask of the sound output: channels that play one main sound (looped or once)
// plus any number of overlapping one-shots, each channel with its own volume and mute, under one
// listener volume.
//
// The current backend is the built-in silent one (HeadlessAudioBackend) until a platform backend
// is installed. Install it before any player opens a channel: channels belong to the backend that
// opened them.
#pragma once

#include <cstdint>

namespace engine {

struct AudioClip;

/// One channel of a backend; 0 is none.
using AudioChannel = std::uint32_t;

/// `volume` clamped to 0 to 1; not-a-number counts as 0.
[[nodiscard]] inline float ClampVolume(float volume) {
    return volume >= 0 ? (volume <= 1 ? volume : 1.0f) : 0.0f;
}

class AudioBackend {
  public:
    AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;
    virtual ~AudioBackend() = default;

    /// Prepares `clip` for playing; false when this backend cannot play it.
    virtual bool LoadClip(const AudioClip& clip) = 0;
    /// A new silent channel at volume 1, not muted; 0 when no channel is left.
    virtual AudioChannel OpenChannel() = 0;
    /// Stops everything on `channel`, one-shots included, and gives the channel back.
    virtual void CloseChannel(AudioChannel channel) = 0;
    /// Starts `clip` from its beginning as the channel's main sound, replacing the one before.
    virtual void Play(AudioChannel channel, const AudioClip& clip, bool loop) = 0;
    /// Starts `clip` once at `volumeScale` (0 to 1) on the channel; what plays there goes on.
    virtual void PlayOneShot(AudioChannel channel, const AudioClip& clip, float volumeScale) = 0;
    /// Stops the channel's main sound; one-shots play to their end.
    virtual void Stop(AudioChannel channel) = 0;
    /// Sets the channel's volume (0 to 1) and mute, for everything it plays, at once.
    virtual void SetVolume(AudioChannel channel, float volume, bool muted) = 0;
    /// Whether the channel's main sound plays (a looped one until it is stopped); muted counts.
    [[nodiscard]] virtual bool IsPlaying(AudioChannel channel) const = 0;

    /// Scales everything this backend plays by `volume` (clamped to 0 to 1).
    void SetListenerVolume(float volume);
    [[nodiscard]] float ListenerVolume() const { return listenerVolume_; }

    /// The backend players talk to.
    [[nodiscard]] static AudioBackend& Current();
    /// Makes `backend` current (not owned; none restores the built-in silent one); returns the
    /// one that was current.
    static AudioBackend* Install(AudioBackend* backend);

  protected:
    /// Applies a new listener volume to what plays.
    virtual void ApplyListenerVolume(float volume) = 0;

  private:
    float listenerVolume_ = 1;
};

/// Installs a backend for as long as it lives, then puts the previous one back.
class ScopedAudioBackend {
  public:
    explicit ScopedAudioBackend(AudioBackend& backend) : previous_(AudioBackend::Install(&backend)) {}
    ~ScopedAudioBackend() { AudioBackend::Install(previous_); }
    ScopedAudioBackend(const ScopedAudioBackend&) = delete;
    ScopedAudioBackend& operator=(const ScopedAudioBackend&) = delete;

  private:
    AudioBackend* previous_;
};

}  // namespace engine
