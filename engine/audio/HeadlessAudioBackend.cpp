/*
 * Makes no sound and only keeps account of what would be playing. A channel handle is a slot index
 * plus one; the slot holds the main sound and the volume, while the one-shots of all channels
 * share one bounded list and are also logged as they start. No update step ends a sound: whether
 * it still plays is worked out when asked, from its start time, its length and the current scene's
 * clock.
 */
#include "engine/audio/HeadlessAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Scene.h"
#include "engine/time/Time.h"

namespace engine {

HeadlessAudioBackend::HeadlessAudioBackend() {
    // Reserved up front (as the started log is) so that starting a sound during play does not
    // allocate.
    voices_.reserve(kVoices);
}

double HeadlessAudioBackend::Now() {
    const Scene* scene = Scene::TryCurrent();
    return scene ? scene->GetTime().realtimeSinceStartup : 0.0;
}

HeadlessAudioBackend::Channel* HeadlessAudioBackend::Get(AudioChannel channel) {
    if (channel == 0 || channel > channels_.size()) return nullptr;
    Channel& c = channels_[channel - 1];
    return c.open ? &c : nullptr;
}

const HeadlessAudioBackend::Channel* HeadlessAudioBackend::Find(AudioChannel channel) const {
    return const_cast<HeadlessAudioBackend*>(this)->Get(channel);
}

bool HeadlessAudioBackend::LoadClip(const AudioClip&) {
    ++loaded_;
    return true;
}

// Takes the lowest closed slot before adding one: with 1, 2 and 3 open, closing 2 makes the next
// call return 2, so an old handle can come to mean a new channel.
AudioChannel HeadlessAudioBackend::OpenChannel() {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (!channels_[i].open) {
            channels_[i] = Channel{};
            channels_[i].open = true;
            return static_cast<AudioChannel>(i + 1);
        }
    channels_.emplace_back().open = true;
    return static_cast<AudioChannel>(channels_.size());
}

void HeadlessAudioBackend::CloseChannel(AudioChannel channel) {
    Channel* c = Get(channel);
    if (!c) return;
    *c = Channel{};
    // Otherwise these one-shots would turn up under the next channel opened with the same number.
    std::erase_if(voices_, [channel](const OneShot& v) { return v.channel == channel; });
}

void HeadlessAudioBackend::Play(AudioChannel channel, const AudioClip& clip, bool loop) {
    Channel* c = Get(channel);
    if (!c) return;
    c->clip = clip.name;
    c->loop = loop;
    c->started = true;
    c->startedAt = Now();
    c->length = clip.length;
}

void HeadlessAudioBackend::PlayOneShot(AudioChannel channel, const AudioClip& clip, float volumeScale) {
    if (!Get(channel)) return;
    const double now = Now();
    std::erase_if(voices_, [now](const OneShot& v) { return now >= v.startedAt + v.length; });
    // New shots go to the back, so the front one started earliest; dropping it keeps the list
    // within its reserved size.
    if (voices_.size() >= kVoices) voices_.erase(voices_.begin());
    OneShot shot{channel, clip.name, ClampVolume(volumeScale), now, clip.length};
    voices_.push_back(shot);
    if (started_.push_back(std::move(shot))) ++dropped_;
}

void HeadlessAudioBackend::Stop(AudioChannel channel) {
    if (Channel* c = Get(channel)) c->started = false;
}

void HeadlessAudioBackend::SetVolume(AudioChannel channel, float volume, bool muted) {
    if (Channel* c = Get(channel)) {
        c->volume = ClampVolume(volume);
        c->muted = muted;
    }
}

bool HeadlessAudioBackend::IsPlaying(AudioChannel channel) const {
    const Channel* c = Find(channel);
    if (!c || !c->started) return false;
    // A 2 s clip started at 10 plays up to but not including 12; a looped one ignores its length.
    return c->loop || Now() < c->startedAt + c->length;
}

std::vector<HeadlessAudioBackend::OneShot> HeadlessAudioBackend::Sounding(AudioChannel channel) const {
    const double now = Now();
    std::vector<OneShot> out;
    // Finished shots stay in the list until a later PlayOneShot clears them, so they are filtered
    // out by time here.
    for (const OneShot& v : voices_)
        if ((channel == 0 || v.channel == channel) && now < v.startedAt + v.length) out.push_back(v);
    return out;
}

std::size_t HeadlessAudioBackend::OpenChannels() const {
    std::size_t n = 0;
    for (const Channel& c : channels_) n += c.open ? 1 : 0;
    return n;
}

}  // namespace engine
