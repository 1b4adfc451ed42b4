// The one listener: a volume over everything that plays (0 silences the whole game, as when the
// app goes to the background).
#pragma once

namespace engine {

class AudioListener {
  public:
    /// Scales everything that plays by `volume` (clamped to 0 to 1), at once.
    static void SetVolume(float volume);
    /// The volume set last (1 at start).
    [[nodiscard]] static float Volume();
};

}  // namespace engine
