// Audio players: a component that plays one main clip (looped or once) and overlapping one-shots
// through the current audio backend, with its own volume and mute.
//
// Designer-set fields (templates): "clip" (a sound file's data path, like "sounds/Music.ogg"),
// "loop", "volume", "mute", "outputGroup". A copy has the same settings and plays nothing.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class FieldKey;

class AudioPlayer final : public CloneableComponent<AudioPlayer> {
    ENGINE_COMPONENT(AudioPlayer)

  public:
    AudioPlayer() = default;
    /// Stops what the player plays and gives its channel back.
    ~AudioPlayer() override;

    template <class V>
    void Fields(V& v) {
        v("clip", clip_,
          ReadWith([](auto& key, std::shared_ptr<const AudioClip>& clip) { ReadClip(key, clip); }));
        v("loop", loop_);
        v("volume", volume_, ReadWith([](auto& key, float& volume) { ReadVolume(key, volume); }));
        v("mute", mute_);
        v("outputGroup", outputGroup_);
    }

    /// The main clip; a new one is heard from the next Play.
    [[nodiscard]] const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
    void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
    /// Whether the main clip starts over at its end; applies from the next Play.
    [[nodiscard]] bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    /// Volume from 0 to 1 of everything the player plays; applies at once.
    [[nodiscard]] float Volume() const { return volume_; }
    void SetVolume(float volume);
    /// Silences the player without stopping anything; applies at once.
    [[nodiscard]] bool Mute() const { return mute_; }
    void SetMute(bool mute);
    /// Name of the mixer group the player's output goes to.
    [[nodiscard]] const std::string& OutputGroup() const { return outputGroup_; }
    void SetOutputGroup(std::string group) { outputGroup_ = std::move(group); }

    /// Starts the main clip from its beginning (nothing without a clip).
    void Play();
    /// Starts `clip` once at `volumeScale` × the player's volume; what already plays goes on.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1);
    /// Stops the main clip; one-shots play to their end.
    void Stop();
    /// Whether the main clip plays (also while muted).
    [[nodiscard]] bool IsPlaying() const;

  private:
    /// Loads the clip at the data path the key gives (none: keeps the clip).
    static void ReadClip(FieldKey& key, std::shared_ptr<const AudioClip>& clip);
    static void ReadVolume(FieldKey& key, float& volume);

    /// The player's channel, opened on first use; 0 when the backend has none left.
    AudioChannel Channel();

    std::shared_ptr<const AudioClip> clip_;
    std::string outputGroup_;
    AudioBackend* backend_ = nullptr;  // the backend that opened channel_
    AudioChannel channel_ = 0;
    float volume_ = 1;
    bool loop_ = false;
    bool mute_ = false;
};

/// Registers the audio components with the component registry.
void RegisterAudioComponents();

}  // namespace engine
