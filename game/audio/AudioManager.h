// The game's music and sounds by name: one music player (looped, faded in and out on game time)
// and one sound player (overlapping one-shots), each sound held back while it played less than
// its own spacing ago (real time). The player's music and sound switches mute the two players.
//
// The tracks come from the clip list `trackList` ("sounds/sounds.json": name, file, volume,
// spacing per clip) unless tracks were set before the manager was created; names in
// `musicNames` are music tracks, every other clip is a sound.
//
// Designer-set fields (templates): "crossFadeTransition", "musicMixer", "soundMixer",
// "trackList", "musicNames" (declared in Fields). The manager is never copied.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/routine/Routine.h"
#include "game/foundation/Singleton.h"

namespace fruitcup {

/// One music track or sound: the clip (its name is the name the game plays it by), its minimum
/// real time between two starts, and its volume (a music track's fade-in target).
struct AudioData {
    std::shared_ptr<const engine::AudioClip> audioClip;
    float repeatSpacing = 0;
    float volume = 1;

    [[nodiscard]] const std::shared_ptr<const engine::AudioClip>& Clip() const { return audioClip; }
    [[nodiscard]] float RepeatSpacing() const { return repeatSpacing; }
    [[nodiscard]] float Volume() const { return volume; }
};

class AudioManager final : public Singleton<AudioManager, engine::FieldedComponent<AudioManager>> {
    ENGINE_COMPONENT(AudioManager)

  public:
    /// Clip name → position in a track list.
    using NameMap = std::map<std::string, int, std::less<>>;

    /// Seconds of game time every music fade takes; expected above 0 (0 or less fades in one frame).
    float crossFadeTransition = 1.0f;
    /// Mixer group of the music player.
    std::string musicMixer = "Music";
    /// Mixer group of the sound player.
    std::string soundMixer = "Sound";
    /// Music tracks; read from `trackList` at creation when both lists are empty.
    std::vector<AudioData> musicTracks;
    /// Sounds; read from `trackList` at creation when both lists are empty.
    std::vector<AudioData> soundTracks;
    /// Data path of the clip list.
    std::string trackList = "sounds/sounds.json";
    /// Names in the clip list that are music tracks.
    std::vector<std::string> musicNames{"Music"};

    template <class V>
    void Fields(V& v) {
        v("crossFadeTransition", crossFadeTransition);
        v("musicMixer", musicMixer);
        v("soundMixer", soundMixer);
        v("trackList", trackList);
        v("musicNames", musicNames);
    }

    /// Mutes the music player unless `musicEnable`, the sound player unless `soundEnable`.
    void Initialise(bool musicEnable, bool soundEnable);
    /// The music player's mute; muting stops nothing, the music goes on silently.
    [[nodiscard]] bool MuteMusic() const;
    void SetMuteMusic(bool mute);
    /// The sound player's mute; muted sounds still start (and are throttled) silently.
    [[nodiscard]] bool MuteSound() const;
    void SetMuteSound(bool mute);

    /// Starts the music track `musicName` with a fade-in, or, while another track plays, fades
    /// that one out first and then starts this one; the track already playing goes on unchanged.
    /// Unknown names and tracks without clip are ignored.
    void PlayMusic(std::string_view musicName, bool loop);
    /// Starts the sound `soundName` once, over the sounds already playing, unless it started less
    /// than its spacing ago (real time). Blank and unknown names are ignored.
    void PlaySound(std::string_view soundName);
    /// Fades the music out and stops it when it plays; returns this manager.
    AudioManager& StopMusic();

    /// Enters every clip of `list` into `map` by name at its first position, with a throttle
    /// entry of 0; a name already in `map` keeps its entry.
    void AudioMapping(const std::vector<AudioData>& list, NameMap& map);
    /// A routine that fades `audioSource`'s volume to `volume` over `crossFadeTransition` seconds
    /// of game time, then runs `task` if set.
    engine::Routine CrossFade(engine::AudioPlayer& audioSource, float volume, std::function<void()> task);

    /// Whether `name` is a music track that can play.
    [[nodiscard]] bool HasMusic(std::string_view name) const;
    /// Whether `name` is a sound that can play.
    [[nodiscard]] bool HasSound(std::string_view name) const;
    /// The music player, for reading its state (made at creation).
    [[nodiscard]] const engine::AudioPlayer& MusicSource() const { return *musicSource_; }
    /// The sound player, for reading its state (made at creation).
    [[nodiscard]] const engine::AudioPlayer& SoundSource() const { return *soundSource_; }

    /// Reads a clip list (`text`, named `source` in reports): clips named in `names` go to
    /// `music`, the rest to `sounds`; a clip whose file cannot be loaded keeps no clip. Returns
    /// every problem found, each with the source and the field.
    static std::vector<std::string> ReadTrackList(std::string_view text, const std::string& source,
                                                  const std::vector<std::string>& names,
                                                  std::vector<AudioData>& music,
                                                  std::vector<AudioData>& sounds);

  protected:
    void Awake() override;

  private:
    void LoadTrackList();
    const AudioData* Find(const NameMap& map, const std::vector<AudioData>& list,
                          std::string_view name) const;

    engine::AudioPlayer* musicSource_ = nullptr;
    engine::AudioPlayer* soundSource_ = nullptr;
    NameMap musics_;
    NameMap sounds_;
    std::map<std::string, double, std::less<>> repeator_;  // clip name → real time of its last start
};

}  // namespace fruitcup
