/*
 * Forwards to the current backend, which holds the volume, so installing another changes what
 * Volume returns.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioBackend.h"

namespace engine {

void AudioListener::SetVolume(float volume) {
    AudioBackend::Current().SetListenerVolume(volume);
}

float AudioListener::Volume() {
    return AudioBackend::Current().ListenerVolume();
}

}  // namespace engine
