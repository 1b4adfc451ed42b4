/*
 * Keeps the one process-wide choice of backend: Current returns the installed one, or the silent
 * built-in while the installed pointer is null.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/audio/HeadlessAudioBackend.h"

namespace engine {
namespace {

AudioBackend& BuiltIn() {
    // Never destroyed: players torn down during static destruction may still close channels.
    static auto* silent = new HeadlessAudioBackend();
    return *silent;
}

// Returns a reference to the pointer itself, so that Install can assign through it.
AudioBackend*& Installed() {
    static AudioBackend* installed = nullptr;
    return installed;
}

}  // namespace

void AudioBackend::SetListenerVolume(float volume) {
    listenerVolume_ = ClampVolume(volume);
    ApplyListenerVolume(listenerVolume_);
}

AudioBackend& AudioBackend::Current() {
    AudioBackend* b = Installed();
    return b ? *b : BuiltIn();
}

AudioBackend* AudioBackend::Install(AudioBackend* backend) {
    AudioBackend* previous = Installed();
    Installed() = backend;
    return previous;
}

}  // namespace engine
