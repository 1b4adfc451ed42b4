// Sound output through SDL_mixer for the engine's audio players (engine/audio/AudioBackend.h).
//
// Clips are decoded into memory once, by file, when first loaded. Each open channel owns one
// mixer channel for its main sound (looped or once); one-shots of every channel share a pool
// of kVoices mixer channels, and starting one when all are busy cuts the oldest short. A
// channel's volume and mute apply at once to its main sound and to its one-shots still
// sounding; the listener volume is SDL_mixer's master volume over all of them.
//
// An open sound device runs a thread of its own that wakes for every buffer it fills (43 times a
// second at 1024 samples), silence or not, and SDL keeps it running while the device is paused.
// So a game that has sounded nothing for a while lets the device rest (RestWhenQuiet closes it;
// the decoded clips, the channels and their volumes stay), and the next sound opens it again
// before it starts, in the same call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioBackend final : public AudioBackend {
  public:
    /// Channels that can be open at once (players with a main sound).
    static constexpr int kChannels = 16;
    /// One-shots that sound at once.
    static constexpr int kVoices = 32;

    /// Opens the sound device (SDL's audio driver: SDL_AUDIODRIVER=dummy plays into nothing;
    /// `silent` picks that driver whatever the environment says); check Ok() afterwards. The
    /// listener volume starts at the engine's AudioListener volume.
    explicit SdlAudioBackend(bool silent = false);
    ~SdlAudioBackend() override;

    [[nodiscard]] bool Ok() const { return open_; }
    /// Whether the sound device is open now (it rests closed while nothing sounds).
    [[nodiscard]] bool DeviceOpen() const { return deviceOpen_; }
    /// Closes the sound device once nothing has sounded (no main sound, no one-shot) for
    /// `quietSeconds`, counted from the first call that found it quiet; call it now and then (the
    /// desktop game: once a second). True when the device is closed now.
    bool RestWhenQuiet(double quietSeconds);
    [[nodiscard]] const std::string& Error() const { return error_; }

    bool LoadClip(const AudioClip& clip) override;
    AudioChannel OpenChannel() override;
    void CloseChannel(AudioChannel channel) override;
    void Play(AudioChannel channel, const AudioClip& clip, bool loop) override;
    void PlayOneShot(AudioChannel channel, const AudioClip& clip, float volumeScale) override;
    void Stop(AudioChannel channel) override;
    void SetVolume(AudioChannel channel, float volume, bool muted) override;
    [[nodiscard]] bool IsPlaying(AudioChannel channel) const override;

    /// One-shots of `channel` (0: of every channel) sounding now.
    [[nodiscard]] int OneShotsSounding(AudioChannel channel = 0) const;
    /// The mixer volume (0 to 128) that `channel`'s main sound plays at now; -1 for no channel.
    [[nodiscard]] int MixerVolume(AudioChannel channel) const;
    /// Clips decoded so far.
    [[nodiscard]] std::size_t LoadedClips() const { return chunks_.size(); }

    /// While held, LoadClip takes a clip (its file was checked when the clip was made) without
    /// decoding it: the start of the game holds decoding until its first picture is up, which no
    /// sound comes before. A held clip is decoded by DecodeHeld, or at its first play.
    void HoldDecoding() { holding_ = true; }
    /// Decodes every held clip and stops holding; false when one cannot be decoded (logged).
    bool DecodeHeld();

  protected:
    void ApplyListenerVolume(float volume) override;

  private:
    struct Channel {
        bool open = false;
        float volume = 1;
        bool muted = false;
    };
    struct Voice {
        AudioChannel owner = 0;
        float volumeScale = 1;
        std::uint64_t started = 0;  // rank of its start among all one-shots
    };
    bool OpenDevice();
    void CloseDevice();
    /// Opens the rested device for a sound about to start; false when it cannot be opened.
    bool Wake();
    Mix_Chunk* Chunk(const AudioClip& clip);
    [[nodiscard]] const Channel* Find(AudioChannel channel) const;
    [[nodiscard]] int Loudness(const Channel& c, float scale) const;

    bool open_ = false;
    bool deviceOpen_ = false;
    double quietSince_ = -1;  // steady seconds of the first quiet look; -1 when sounding
    int frequency_ = 0;       // the device's format when the clips were decoded
    std::uint16_t format_ = 0;
    int outputChannels_ = 0;
    std::string error_;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;  // by file
    Channel channels_[kChannels];  // channel c is channels_[c - 1] and mixer channel c - 1
    Voice voices_[kVoices];        // voice v is mixer channel kChannels + v
    std::uint64_t starts_ = 0;
    bool holding_ = false;
    std::vector<std::string> held_;  // files of clips taken while holding, not decoded yet
};

}  // namespace engine
