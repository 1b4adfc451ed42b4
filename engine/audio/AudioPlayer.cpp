/*
 * Plays through one channel, opened on first use, and remembers which backend opened it. Play and
 * PlayOneShot go through Channel, which opens a new one when the current backend has changed; the
 * other operations leave the backend alone unless it is still the one that opened the channel.
 */
#include "engine/audio/AudioPlayer.h"

#include "engine/data/Template.h"

namespace engine {

AudioPlayer::~AudioPlayer() {
    // A backend that was replaced since may be gone; its channels went with it.
    if (channel_ != 0 && backend_ == &AudioBackend::Current()) backend_->CloseChannel(channel_);
}

AudioChannel AudioPlayer::Channel() {
    AudioBackend& current = AudioBackend::Current();
    if (channel_ != 0 && backend_ == &current) return channel_;
    backend_ = &current;
    channel_ = current.OpenChannel();
    // A new channel starts at volume 1 and unmuted, so settings made before it existed, or while
    // another backend was current, are applied here.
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

void AudioPlayer::ReadClip(FieldKey& key, std::shared_ptr<const AudioClip>& clip) {
    std::string clipPath;
    key.Read(clipPath);
    if (clipPath.empty()) return;
    std::string error;
    // Refuses two dots anywhere in the path, even inside a file name such as "a..b.ogg".
    if (clipPath.find("..") != std::string::npos || clipPath.front() == '/') {
        key.Report("a sound's path stays inside the data folder");
    } else if (auto loaded = AudioClip::Load({}, Resources::Root() + "/" + clipPath, error)) {
        clip = std::move(loaded);
    } else {
        key.Report(error);
    }
}

void AudioPlayer::ReadVolume(FieldKey& key, float& volume) {
    // Starts from the present volume, then clamps: 1.5 becomes 1.
    float read = volume;
    key.Read(read);
    volume = ClampVolume(read);
}

void RegisterAudioComponents() {
    ComponentRegistry::Register<AudioPlayer>();
}

}  // namespace engine
