#include "engine/audio/AudioPlayer.h"

#include "engine/data/Template.h"

namespace engine {

AudioPlayer::AudioPlayer(const AudioPlayer& other)
    : CloneableComponent<AudioPlayer>(other),
      clip_(other.clip_),
      outputGroup_(other.outputGroup_),
      volume_(other.volume_),
      loop_(other.loop_),
      mute_(other.mute_) {}

AudioPlayer::~AudioPlayer() {
    // A backend that was replaced since may be gone; its channels went with it.
    if (channel_ != 0 && backend_ == &AudioBackend::Current()) backend_->CloseChannel(channel_);
}

AudioChannel AudioPlayer::Channel() {
    AudioBackend& current = AudioBackend::Current();
    if (channel_ != 0 && backend_ == &current) return channel_;
    backend_ = &current;
    channel_ = current.OpenChannel();
    if (channel_ != 0) current.SetVolume(channel_, volume_, mute_);
    return channel_;
}

void AudioPlayer::SetVolume(float volume) {
    volume_ = ClampVolume(volume);
    if (channel_ != 0 && backend_ == &AudioBackend::Current()) backend_->SetVolume(channel_, volume_, mute_);
}

void AudioPlayer::SetMute(bool mute) {
    mute_ = mute;
    if (channel_ != 0 && backend_ == &AudioBackend::Current()) backend_->SetVolume(channel_, volume_, mute_);
}

void AudioPlayer::Play() {
    if (!clip_) return;
    if (AudioChannel c = Channel()) backend_->Play(c, *clip_, loop_);
}

void AudioPlayer::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (AudioChannel c = Channel()) backend_->PlayOneShot(c, clip, volumeScale);
}

void AudioPlayer::Stop() {
    if (channel_ != 0 && backend_ == &AudioBackend::Current()) backend_->Stop(channel_);
}

bool AudioPlayer::IsPlaying() const {
    return channel_ != 0 && backend_ == &AudioBackend::Current() && backend_->IsPlaying(channel_);
}

void AudioPlayer::ReadFields(FieldReader& reader) {
    std::string clipPath;
    reader.Field("clip", clipPath);
    if (!clipPath.empty()) {
        std::string error;
        if (clipPath.find("..") != std::string::npos || clipPath.front() == '/') {
            reader.Report("clip", "a sound's path stays inside the data folder");
        } else if (auto clip = AudioClip::Load({}, Resources::Root() + "/" + clipPath, error)) {
            clip_ = std::move(clip);
        } else {
            reader.Report("clip", error);
        }
    }
    reader.Field("loop", loop_);
    float volume = volume_;
    reader.Field("volume", volume);
    volume_ = ClampVolume(volume);
    reader.Field("mute", mute_);
    reader.Field("outputGroup", outputGroup_);
}

void RegisterAudioComponents() {
    ComponentRegistry::Register<AudioPlayer>();
}

}  // namespace engine
