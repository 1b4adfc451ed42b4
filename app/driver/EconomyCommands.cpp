// Driver commands for lives, coins, free-life time and audio, and the state fields that show
// what the player would have seen and heard: toasts, sounds started, the music and the mutes.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "app/driver/Driver.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "game/audio/AudioManager.h"
#include "game/device/Toast.h"
#include "game/session/GameManager.h"

namespace fruitcup {
namespace {

// The silent backend keeps what started; any other backend plays for real and reports nothing.
engine::HeadlessAudioBackend* SilentAudio() {
    // The cast gives null when the current backend is of another type, so each caller tests the
    // pointer before using it.
    return dynamic_cast<engine::HeadlessAudioBackend*>(&engine::AudioBackend::Current());
}

}  // namespace

void RegisterEconomyCommands(Driver& driver) {
    // What earlier runs in this process asked for is not part of this game's first state.
    Toast::Clear();
    if (auto* audio = SilentAudio()) audio->ClearStarted();

    // These limits match the cast to int in the handlers below: a number that does not fit is
    // refused by the reader instead of being cut down by the cast.
    constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();
    constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
    driver.Register("lives", [](std::string_view args) {
        CommandArgs a(args);
        std::optional<std::int64_t> amount = a.Integer(kIntMin, kIntMax);
        // Both tests come before the game is touched, so `lives 1 2` is refused whole and adds
        // nothing.
        if (!amount || !a.AtEnd())
            return Driver::Answer::Fail("lives takes a whole number of lives to add (negative to take)");
        return Driver::Answer::Ok(
            {{"result", GameManager::Instance().LiveModifier(static_cast<int>(*amount))}});
    });
    driver.Register("coins", [](std::string_view args) {
        CommandArgs a(args);
        std::optional<std::int64_t> amount = a.Integer(kIntMin, kIntMax);
        // Rest() keeps the spaces inside the source, so `coins 50 daily gift` gives 50 and "daily
        // gift". A bad number still uses up its word, which lets both reads run before the single
        // check below.
        std::optional<std::string_view> source = a.Rest();
        if (!amount || !source)
            return Driver::Answer::Fail(
                "coins takes a whole number of coins to add (negative to spend) and a source");
        return Driver::Answer::Ok(
            {{"result", GameManager::Instance().CoinModifier(static_cast<int>(*amount), *source)}});
    });
    driver.Register("freelives", [](std::string_view args) {
        CommandArgs a(args);
        std::optional<std::int64_t> seconds = a.Integer(kIntMin, kIntMax);
        if (!seconds || !a.AtEnd()) return Driver::Answer::Fail("freelives takes a whole number of seconds");
        GameManager& game = GameManager::Instance();
        game.AddFreeLives(static_cast<int>(*seconds));
        // The answer reads the time back from the game data after the change, so it reports the
        // total held there and not the seconds that were passed in.
        return Driver::Answer::Ok({{"freeLiveTime", game.gameData().currencies.freeLiveTime}});
    });
    driver.Register("sound", [](std::string_view args) {
        CommandArgs a(args);
        std::optional<std::string_view> name = a.Rest();
        if (!name) return Driver::Answer::Fail("sound takes a sound name");
        AudioManager& audio = AudioManager::Instance();
        audio.PlaySound(*name);
        // A name the manager does not have is no failure of the command: the answer is still ok,
        // with `known` telling whether the sound exists.
        return Driver::Answer::Ok({{"known", audio.HasSound(*name)}});
    });
    driver.Register("music", [](std::string_view args) {
        CommandArgs a(args);
        std::optional<std::string_view> name = a.Word();
        std::optional<std::string_view> mode = a.Word();
        // A missing mode passes and any other word must be one of the two: `music theme` loops,
        // `music theme once` plays once, and `music theme twice` is refused.
        if (!name || (mode && *mode != "loop" && *mode != "once") || !a.AtEnd())
            return Driver::Answer::Fail("music takes a music name and optionally loop (the default) or once");
        AudioManager& audio = AudioManager::Instance();
        // `mode` is looked into only when it holds a word; with none given the first test already
        // decides for looping.
        audio.PlayMusic(*name, !mode || *mode != "once");
        return Driver::Answer::Ok({{"known", audio.HasMusic(*name)}});
    });

    driver.RegisterStateField("toasts", [] {
        engine::Json list = engine::Json::array();
        for (const ToastRequest& t : Toast::Take()) list.push_back(t.message);
        return list;
    });
    driver.RegisterStateField("sounds", [] {
        engine::Json list = engine::Json::array();
        // The clips are copied into the answer before the record is cleared, so each `state` lists
        // only what started since the one before. With a backend that keeps no record the list
        // stays empty.
        if (auto* audio = SilentAudio()) {
            for (const auto& shot : audio->Started()) list.push_back(shot.clip);
            audio->ClearStarted();
        }
        return list;
    });
    driver.RegisterStateField("music", [] {
        const engine::AudioPlayer& music = AudioManager::Instance().MusicSource();
        // Both tests are needed: the clip's name is read below only when there is a clip, and a
        // stopped player that still holds one reports null. Volume and mute are reported either
        // way.
        const bool playing = music.IsPlaying() && music.Clip();
        return engine::Json{{"clip", playing ? engine::Json(music.Clip()->name) : engine::Json(nullptr)},
                            {"volume", engine::ToJsonValue(music.Volume())},
                            {"muted", music.Mute()}};
    });
    driver.RegisterStateField("soundMuted",
                              [] { return engine::Json(AudioManager::Instance().MuteSound()); });
}

}  // namespace fruitcup
