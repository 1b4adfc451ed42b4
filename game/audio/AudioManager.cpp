/*
 * Plays music and sounds by name through two child players. Waking fills the track lists, maps
 * clip names to list positions and creates the players; until then the play and mute calls do
 * nothing. Both play calls look the name up in the map, then take clip and volume from the list,
 * so the lists must keep their order once mapped. Sounds start at once, limited by a table of last
 * start times, while music changes run as fade routines that act over later frames.
 */
#include "game/audio/AudioManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/data/Record.h"
#include "engine/data/Template.h"
#include "engine/runtime/Engine.h"

namespace fruitcup {
namespace {

// An empty string counts as blank too. The cast matters because isspace is undefined for negative
// char values, which UTF-8 bytes can be.
bool IsBlank(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

double RealTime() {
    return engine::Engine::Current().time.realtimeSinceStartup;
}

// One line of the clip list.
struct ClipEntry {
    std::string name;
    std::string file;
    float volume = 1;
    float spacing = 0;
    JSON_RECORD(ClipEntry, name, file, volume, spacing)
};

}  // namespace

// The mapping has to follow the loading, since it records positions in the finished lists.
void AudioManager::Awake() {
    Singleton::Awake();
    if (TryInstance() != this) return;  // a duplicate: it is on its way out
    musics_.clear();
    sounds_.clear();
    repeator_.clear();
    // One preset track in either list is enough to keep the clip list from being read.
    if (musicTracks.empty() && soundTracks.empty() && !trackList.empty()) LoadTrackList();
    AudioMapping(musicTracks, musics_);
    AudioMapping(soundTracks, sounds_);

    auto makePlayer = [this](const char* name, const std::string& group) {
        engine::Object* obj = GetScene().CreateObject(name);
        obj->SetParent(&Owner(), true);
        auto* player = obj->AddComponent<engine::AudioPlayer>();
        player->SetOutputGroup(group);
        return player;
    };
    soundSource_ = makePlayer("Sound Source", soundMixer);
    musicSource_ = makePlayer("Music Source", musicMixer);
    // Only the starting state: PlayMusic sets the loop flag again for each track it starts.
    musicSource_->SetLoop(true);
}

// Entries that read well are kept even when others are reported.
void AudioManager::LoadTrackList() {
    auto text = engine::Resources::ReadText(trackList);
    if (!text) {
        engine::LogError(trackList + ": no such clip list; the game plays no music and no sounds");
        return;
    }
    for (const std::string& problem : ReadTrackList(*text, trackList, musicNames, musicTracks, soundTracks))
        engine::LogError(problem);
}

// Appends to `music` and `sounds` without clearing them. Text that is not a JSON list ends the
// read; a malformed, nameless or duplicate entry is skipped alone. A bad volume, spacing or file
// is reported, but the entry still goes into its list.
std::vector<std::string> AudioManager::ReadTrackList(std::string_view text, const std::string& source,
                                                     const std::vector<std::string>& names,
                                                     std::vector<AudioData>& music,
                                                     std::vector<AudioData>& sounds) {
    std::vector<std::string> problems;
    std::string error;
    std::optional<engine::Json> parsed = engine::ParseJson(text, &error);
    if (!parsed) {
        problems.push_back(source + ": " + error + "; a clip list is a JSON list of clips");
        return problems;
    }
    const engine::Json& list = *parsed;
    if (!list.is_array()) {
        problems.push_back(source + ": a clip list is a JSON list of clips");
        return problems;
    }
    // Name to index of its first entry, for the duplicate report. An entry whose file fails to
    // load still holds its name.
    std::map<std::string, std::size_t, std::less<>> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = source + "[" + std::to_string(i) + "]";
        if (!list[i].is_object()) {
            problems.push_back(at + ": a clip is a JSON object");
            continue;
        }
        ClipEntry entry;
        engine::ReadResult r;
        engine::FromJsonValue(list[i], entry, at, r);
        for (auto& p : r.problems) problems.push_back(p + ": wrong type");
        if (!r.problems.empty()) continue;
        if (IsBlank(entry.name)) {
            problems.push_back(at + ".name: every clip needs a name");
            continue;
        }
        // emplace leaves an existing name alone, so if entries 0 and 2 share one, the report on
        // entry 2 points to entry 0.
        if (auto [it, fresh] = seen.emplace(entry.name, i); !fresh) {
            problems.push_back(at + ".name: \"" + entry.name + "\" is already the name of entry " +
                               std::to_string(it->second) + "; names are unique");
            continue;
        }
        // Written as a negated range test so that NaN is reported as well.
        if (!(entry.volume >= 0 && entry.volume <= 1))
            problems.push_back(at + ".volume: should be from 0 to 1");
        if (!(entry.spacing >= 0)) problems.push_back(at + ".spacing: should not be negative");
        AudioData data;
        data.volume = engine::ClampVolume(entry.volume);
        data.repeatSpacing = std::max(entry.spacing, 0.0f);
        std::string error;
        // The empty test comes first because front() needs a character. Two dots in a row are
        // refused anywhere in the path, even within a file name.
        if (entry.file.empty() || entry.file.find("..") != std::string::npos || entry.file.front() == '/') {
            problems.push_back(at + ".file: a sound file inside the data folder is needed");
        } else if (!(data.audioClip = engine::AudioClip::Load(
                         entry.name, engine::Resources::Root() + "/" + entry.file, error))) {
            problems.push_back(at + ".file: " + error);
        }
        bool isMusic = std::find(names.begin(), names.end(), entry.name) != names.end();
        (isMusic ? music : sounds).push_back(std::move(data));
    }
    return problems;
}

// Positions count the skipped entries, so they index `list` directly: clips A, none, B, A give A
// at 0 and B at 2.
void AudioManager::AudioMapping(const std::vector<AudioData>& list, NameMap& map) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].audioClip) continue;  // nothing to name it by; it can never play
        const std::string& name = list[i].audioClip->name;
        if (map.find(name) != map.end()) continue;
        repeator_[name] = 0;
        map.emplace(name, static_cast<int>(i));
    }
}

// The range check covers lists, which are public, that shrank after mapping. The result points
// into `list` and holds only until that vector changes.
const AudioData* AudioManager::Find(const NameMap& map, const std::vector<AudioData>& list,
                                    std::string_view name) const {
    auto it = map.find(name);
    if (it == map.end() || it->second < 0 || static_cast<std::size_t>(it->second) >= list.size())
        return nullptr;
    const AudioData& data = list[static_cast<std::size_t>(it->second)];
    return data.audioClip ? &data : nullptr;
}

bool AudioManager::HasMusic(std::string_view name) const {
    return Find(musics_, musicTracks, name) != nullptr;
}
bool AudioManager::HasSound(std::string_view name) const {
    return Find(sounds_, soundTracks, name) != nullptr;
}

void AudioManager::Initialise(bool musicEnable, bool soundEnable) {
    SetMuteMusic(!musicEnable);
    SetMuteSound(!soundEnable);
}

bool AudioManager::MuteMusic() const {
    return musicSource_ && musicSource_->Mute();
}
void AudioManager::SetMuteMusic(bool mute) {
    if (musicSource_) musicSource_->SetMute(mute);
}
bool AudioManager::MuteSound() const {
    return soundSource_ && soundSource_->Mute();
}
void AudioManager::SetMuteSound(bool mute) {
    if (soundSource_) soundSource_->SetMute(mute);
}

// The maps compare string views directly, so no key string is built. A refused call does not move
// the start time: with spacing 0.2 and a last start at 10.0, a call at 10.1 is dropped and one at
// 10.25 plays.
void AudioManager::PlaySound(std::string_view soundName) {
    // Called from input and play code every frame it likes: no allocation on any path here.
    if (!soundSource_ || IsBlank(soundName)) return;
    const AudioData* data = Find(sounds_, soundTracks, soundName);
    if (!data) return;
    auto last = repeator_.find(soundName);
    if (last == repeator_.end()) return;
    const double now = RealTime();
    if (now - last->second < data->repeatSpacing) return;
    soundSource_->PlayOneShot(*data->audioClip, data->volume);
    last->second = now;
}

// A change of track passes through here twice: first to start the fade-out, then from its
// callback, when the player is stopped and the new track can begin.
void AudioManager::PlayMusic(std::string_view musicName, bool loop) {
    if (!musicSource_) return;
    const AudioData* data = Find(musics_, musicTracks, musicName);
    if (!data) return;
    if (musicSource_->IsPlaying()) {
        if (musicSource_->Clip() == data->audioClip) return;
        // The name is copied because the caller's view may be gone when the fade ends. Stop must
        // come before the second call, which would otherwise find the player still playing and
        // start another fade-out.
        StartRoutine(CrossFade(*musicSource_, 0, [this, name = std::string(musicName), loop] {
            musicSource_->Stop();
            PlayMusic(name, loop);
        }));
        return;
    }
    musicSource_->SetClip(data->audioClip);
    musicSource_->SetLoop(loop);
    // Silence is set before Play, so the track is not heard at the old volume and the fade climbs
    // from 0.
    musicSource_->SetVolume(0);
    musicSource_->Play();
    StartRoutine(CrossFade(*musicSource_, data->volume, {}));
}

// Returns at once; the player keeps playing until the fade has run.
AudioManager& AudioManager::StopMusic() {
    if (musicSource_ && musicSource_->IsPlaying())
        StartRoutine(CrossFade(*musicSource_, 0, [this] { musicSource_->Stop(); }));
    return *this;
}

// Moves the volume in a straight line: from 0.8 to 0 over 1 second, it stands at 0.6 after 0.25.
// The player may be destroyed between frames, so after each wait it is reached through the handle,
// not through `audioSource`.
engine::Routine AudioManager::CrossFade(engine::AudioPlayer& audioSource, float volume,
                                        std::function<void()> task) {
    engine::Ref<engine::AudioPlayer> source(&audioSource);
    const float beginVolume = audioSource.Volume();
    float elapsed = 0;
    // With a transition of 0 the test passes once, giving one frame at the target; a negative one
    // skips the loop. While deltaTime is 0 the fade stands still.
    while (elapsed <= crossFadeTransition) {
        engine::AudioPlayer* player = source.Get();
        if (!player) co_return;  // the player went away with its object
        // A zero fade would divide by zero; it goes straight to the target instead.
        float t = crossFadeTransition > 0 ? std::clamp(elapsed / crossFadeTransition, 0.0f, 1.0f) : 1.0f;
        player->SetVolume(beginVolume + t * (volume - beginVolume));
        co_await engine::NextFrame{};
        elapsed += engine::Engine::Current().time.deltaTime;
    }
    engine::AudioPlayer* player = source.Get();
    if (!player) co_return;
    // The last step in the loop usually falls short of the end, so the exact target is set here,
    // before the task runs.
    player->SetVolume(volume);
    if (task) task();
}

}  // namespace fruitcup
