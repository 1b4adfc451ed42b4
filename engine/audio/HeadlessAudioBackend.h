// The silent audio backend: plays nothing, but keeps what would be heard so tests and the
// headless driver can see it: each channel's main sound, volume and mute, the one-shots still
// sounding, and every one-shot started, in order.
//
// A sound "plays" from the real time it started (the current engine's time since start) for its
// clip's length; a looped main sound plays until it is stopped.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/RingBuffer.h"

namespace engine {

class HeadlessAudioBackend final : public AudioBackend {
  public:
    /// What one channel holds.
    struct Channel {
        bool open = false;
        std::string clip;  ///< name of the main sound last started; empty when none
        bool loop = false;
        bool started = false;  ///< a main sound was started and not stopped since
        double startedAt = 0;  ///< real time of that start
        float length = 0;
        float volume = 1;
        bool muted = false;
    };
    /// One one-shot start.
    struct OneShot {
        AudioChannel channel = 0;
        std::string clip;
        float volumeScale = 1;
        double startedAt = 0;
        float length = 0;
    };

    /// The most one-shots that sound at once; starting one more cuts the oldest short.
    static constexpr std::size_t kVoices = 32;
    /// The most starts kept in the log; older ones are dropped (and counted) first.
    static constexpr std::size_t kLogSize = 1024;

    HeadlessAudioBackend();

    bool LoadClip(const AudioClip& clip) override;
    AudioChannel OpenChannel() override;
    void CloseChannel(AudioChannel channel) override;
    void Play(AudioChannel channel, const AudioClip& clip, bool loop) override;
    void PlayOneShot(AudioChannel channel, const AudioClip& clip, float volumeScale) override;
    void Stop(AudioChannel channel) override;
    void SetVolume(AudioChannel channel, float volume, bool muted) override;
    [[nodiscard]] bool IsPlaying(AudioChannel channel) const override;

    /// The channel's state, or none when it was never opened or is closed.
    [[nodiscard]] const Channel* Find(AudioChannel channel) const;
    /// The one-shots of `channel` (0 = of every channel) that still sound now, oldest first.
    [[nodiscard]] std::vector<OneShot> Sounding(AudioChannel channel = 0) const;
    /// Every one-shot started since the last ClearStarted, in order (at most kLogSize).
    [[nodiscard]] const RingBuffer<OneShot>& Started() const { return started_; }
    /// Forgets the started log.
    void ClearStarted() { started_.clear(); }
    /// Starts dropped from the log because it was full.
    [[nodiscard]] std::size_t DroppedStarts() const { return dropped_; }
    /// Clips handed to LoadClip so far.
    [[nodiscard]] std::size_t LoadedClips() const { return loaded_; }
    /// Channels open now.
    [[nodiscard]] std::size_t OpenChannels() const;

  protected:
    void ApplyListenerVolume(float) override {}

  private:
    Channel* Get(AudioChannel channel);
    [[nodiscard]] static double Now();

    std::vector<Channel> channels_;  // channel c is channels_[c - 1]
    std::vector<OneShot> voices_;    // one-shots that may still sound
    RingBuffer<OneShot> started_{kLogSize};
    std::size_t dropped_ = 0;
    std::size_t loaded_ = 0;
};

}  // namespace engine
