// Audio clips: a named sound file and its length. The sound data itself belongs to the backend.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// A sound known by name: the file it comes from and how long it plays.
struct AudioClip {
    std::string name;  ///< the name the game plays it by (the file's stem unless told otherwise)
    std::string file;  ///< where the sound data is, as given to Load
    float length = 0;  ///< seconds of sound

    /// Reads the Ogg Vorbis file at `path` (its headers only) and hands the clip to the current
    /// backend; none when the file is missing, is not Ogg Vorbis, or the backend refuses it, with
    /// the reason in `error`. An empty `name` takes the file's stem.
    [[nodiscard]] static std::shared_ptr<const AudioClip> Load(std::string name, const std::string& path,
                                                               std::string& error);
};

/// The length in seconds of the Ogg Vorbis data in `bytes`, or a negative value when it is not
/// Ogg Vorbis (`error` says why).
[[nodiscard]] double OggVorbisLength(std::string_view bytes, std::string& error);

}  // namespace engine
