// Sound through the page's Web Audio: the OGG clips decoded by the browser, one gain per channel
// under one listener gain, the main sound of a channel looped or once and one-shots over it.
// The browser lets sound start only after the player's first touch: the audio context is made at
// once and resumed by that touch; it is suspended while the page is hidden and resumed when it
// shows again (web_audio.js). What plays when is kept by the engine's silent backend inside,
// so IsPlaying answers as on every other platform.
#pragma once

#include <map>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/HeadlessAudioBackend.h"

namespace engine {

class WebAudioBackend final : public AudioBackend {
  public:
    WebAudioBackend();

    bool LoadClip(const AudioClip& clip) override;
    AudioChannel OpenChannel() override;
    void CloseChannel(AudioChannel channel) override;
    void Play(AudioChannel channel, const AudioClip& clip, bool loop) override;
    void PlayOneShot(AudioChannel channel, const AudioClip& clip, float volumeScale) override;
    void Stop(AudioChannel channel) override;
    void SetVolume(AudioChannel channel, float volume, bool muted) override;
    [[nodiscard]] bool IsPlaying(AudioChannel channel) const override;

  protected:
    void ApplyListenerVolume(float volume) override;

  private:
    int ClipId(const AudioClip& clip) const;
    HeadlessAudioBackend book_;
    std::map<std::string, int, std::less<>> clips_;
};

}  // namespace engine
