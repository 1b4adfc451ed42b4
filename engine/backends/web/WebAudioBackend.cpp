/*
 * Plays sound by keeping two records in step: book_ tracks what each channel does, and the page's
 * functions make it heard. Calls go to book_ first and then to the page, with files turned into
 * small numbers through clips_. A clip has to pass LoadClip before it is played, since that is
 * where its number is made. IsPlaying asks book_ alone, so the answer does not wait for the page.
 */
#include "engine/backends/web/WebAudioBackend.h"

#include "engine/audio/AudioClip.h"

// The page's side (web_audio.js).
extern "C" {
int engine_web_audio_start();
void engine_web_audio_load(int clip, const char* path);
void engine_web_audio_channel(int channel, int open);
void engine_web_audio_play(int channel, int clip, int loop, float volumeScale, int oneShot);
void engine_web_audio_stop(int channel);
void engine_web_audio_volume(int channel, float volume);
}

namespace engine {

WebAudioBackend::WebAudioBackend() {
    engine_web_audio_start();
}

// A file that LoadClip never accepted gives -1, and the play calls pass that on to the page as it
// is.
int WebAudioBackend::ClipId(const AudioClip& clip) const {
    auto it = clips_.find(clip.file);
    return it == clips_.end() ? -1 : it->second;
}

bool WebAudioBackend::LoadClip(const AudioClip& clip) {
    if (!book_.LoadClip(clip)) return false;
    if (clips_.find(clip.file) == clips_.end()) {
        // The map's size before the insertion is the next free number: 0, then 1, then 2. This
        // stays unique because entries are never erased, and loading a file again keeps its
        // number.
        const int id = static_cast<int>(clips_.size());
        clips_.emplace(clip.file, id);
        engine_web_audio_load(id, clip.file.c_str());
    }
    return true;
}

AudioChannel WebAudioBackend::OpenChannel() {
    const AudioChannel channel = book_.OpenChannel();
    // Channel 0 is not opened on the page, where ApplyListenerVolume uses 0 for the listener's
    // gain.
    if (channel != 0) engine_web_audio_channel(static_cast<int>(channel), 1);
    return channel;
}

void WebAudioBackend::CloseChannel(AudioChannel channel) {
    book_.CloseChannel(channel);
    engine_web_audio_channel(static_cast<int>(channel), 0);
}

void WebAudioBackend::Play(AudioChannel channel, const AudioClip& clip, bool loop) {
    book_.Play(channel, clip, loop);
    engine_web_audio_play(static_cast<int>(channel), ClipId(clip), loop ? 1 : 0, 1.0f, 0);
}

void WebAudioBackend::PlayOneShot(AudioChannel channel, const AudioClip& clip, float volumeScale) {
    book_.PlayOneShot(channel, clip, volumeScale);
    engine_web_audio_play(static_cast<int>(channel), ClipId(clip), 0, ClampVolume(volumeScale), 1);
}

void WebAudioBackend::Stop(AudioChannel channel) {
    book_.Stop(channel);
    engine_web_audio_stop(static_cast<int>(channel));
}

void WebAudioBackend::SetVolume(AudioChannel channel, float volume, bool muted) {
    book_.SetVolume(channel, volume, muted);
    // The page has no mute of its own here, so muting is sent as volume 0, while book_ receives
    // both values.
    engine_web_audio_volume(static_cast<int>(channel), muted ? 0.0f : ClampVolume(volume));
}

bool WebAudioBackend::IsPlaying(AudioChannel channel) const {
    return book_.IsPlaying(channel);
}

void WebAudioBackend::ApplyListenerVolume(float volume) {
    engine_web_audio_volume(0, ClampVolume(volume));
}

}  // namespace engine
