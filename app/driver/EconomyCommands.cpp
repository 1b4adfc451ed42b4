// Driver commands for lives, coins, free-life time and audio, and the state fields that show
// what the player would have seen and heard: toasts, sounds started, the music and the mutes.
#include <charconv>
#include <string>
#include <string_view>

#include "app/driver/Driver.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Toast.h"
#include "game/session/GameManager.h"

namespace fruitcup {
namespace {

std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool ParseInt(std::string_view s, int& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);  // "+3" reads as a gain of 3
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The first word of `args` and the rest, trimmed.
std::pair<std::string_view, std::string_view> SplitWord(std::string_view args) {
    args = TrimSpaces(args);
    auto space = args.find_first_of(" \t");
    if (space == std::string_view::npos) return {args, {}};
    return {args.substr(0, space), TrimSpaces(args.substr(space + 1))};
}

// The silent backend keeps what started; any other backend plays for real and reports nothing.
engine::HeadlessAudioBackend* SilentAudio() {
    return dynamic_cast<engine::HeadlessAudioBackend*>(&engine::AudioBackend::Current());
}

}  // namespace

void RegisterEconomyCommands(Driver& driver) {
    // What earlier runs in this process asked for is not part of this game's first state.
    Toast::Clear();
    if (auto* audio = SilentAudio()) audio->ClearStarted();

    driver.Register("lives", [](std::string_view args) {
        int amount = 0;
        if (!ParseInt(TrimSpaces(args), amount))
            return Driver::Answer::Fail("lives takes a whole number of lives to add (negative to take)");
        return Driver::Answer::Ok({{"result", GameManager::Instance().LiveModifier(amount)}});
    });
    driver.Register("coins", [](std::string_view args) {
        auto [number, source] = SplitWord(args);
        int amount = 0;
        if (!ParseInt(number, amount) || source.empty())
            return Driver::Answer::Fail(
                "coins takes a whole number of coins to add (negative to spend) and a source");
        return Driver::Answer::Ok({{"result", GameManager::Instance().CoinModifier(amount, source)}});
    });
    driver.Register("freelives", [](std::string_view args) {
        int seconds = 0;
        if (!ParseInt(TrimSpaces(args), seconds))
            return Driver::Answer::Fail("freelives takes a whole number of seconds");
        GameManager& game = GameManager::Instance();
        game.AddFreeLives(seconds);
        return Driver::Answer::Ok({{"freeLiveTime", game.gameData().currencies.freeLiveTime}});
    });
    driver.Register("sound", [](std::string_view args) {
        std::string_view name = TrimSpaces(args);
        if (name.empty()) return Driver::Answer::Fail("sound takes a sound name");
        AudioManager& audio = AudioManager::Instance();
        audio.PlaySound(name);
        return Driver::Answer::Ok({{"known", audio.HasSound(name)}});
    });
    driver.Register("music", [](std::string_view args) {
        auto [name, mode] = SplitWord(args);
        if (name.empty() || (!mode.empty() && mode != "loop" && mode != "once"))
            return Driver::Answer::Fail("music takes a music name and optionally loop (the default) or once");
        AudioManager& audio = AudioManager::Instance();
        audio.PlayMusic(name, mode != "once");
        return Driver::Answer::Ok({{"known", audio.HasMusic(name)}});
    });

    driver.RegisterStateField("toasts", [] {
        engine::Json list = engine::Json::array();
        for (const ToastRequest& t : Toast::Take()) list.push_back(t.message);
        return list;
    });
    driver.RegisterStateField("sounds", [] {
        engine::Json list = engine::Json::array();
        if (auto* audio = SilentAudio()) {
            for (const auto& shot : audio->Started()) list.push_back(shot.clip);
            audio->ClearStarted();
        }
        return list;
    });
    driver.RegisterStateField("music", [] {
        const engine::AudioPlayer& music = AudioManager::Instance().MusicSource();
        const bool playing = music.IsPlaying() && music.Clip();
        return engine::Json{{"clip", playing ? engine::Json(music.Clip()->name) : engine::Json(nullptr)},
                            {"volume", engine::ToJsonValue(music.Volume())},
                            {"muted", music.Mute()}};
    });
    driver.RegisterStateField("soundMuted",
                              [] { return engine::Json(AudioManager::Instance().MuteSound()); });
}

}  // namespace fruitcup
