// The session's side of the player's presses: boosters, switches and coin prices.
#include "game/session/PlayerActions.h"

#include <array>

#include "game/audio/AudioManager.h"
#include "game/config/Constant.h"
#include "game/services/Analytics.h"
#include "game/session/GameManager.h"

namespace fruitcup {
namespace {

// In the order of Booster.
constexpr std::array<BoosterRules, 2> kBoosters{{
    {"magnet", &Currencies::magnet, Constant::MAGNET_APPEAR_LEVEL, "useMagnet", "getMagnet",
     &GameConfig::MaxMagnet},
    {"shuffle", &Currencies::shuffle, Constant::SHUFFLE_APPEAR_LEVEL, "useShuffle", "getShuffle",
     &GameConfig::MaxShuffle},
}};

// The daily quests a booster's use counts.
constexpr int kUseABoosterQuest = 6;
// Both numbers go to addDailyQuest together, so one paid use counts towards both quests.
constexpr int kUseBoostersQuest = 7;

}  // namespace

// The enum value is the index into kBoosters: Booster::Shuffle is 1 and picks the second row. A
// new booster needs its row at the same position, as the lookup checks no bounds.
const BoosterRules& RulesOf(Booster booster) {
    return kBoosters[static_cast<std::size_t>(booster)];
}

bool Settings::*SwitchField(Switch which) {
    switch (which) {
        case Switch::Sound:
            return &Settings::sound;
        case Switch::Music:
            return &Settings::music;
        case Switch::Vibrate:
            break;
    }
    // Vibrate leaves the switch by its break and is answered here, so every path returns a field.
    return &Settings::vibrate;
}

int PriceOf(const GameConfig& config, Price price) {
    switch (price) {
        case Price::Life:
            return config.LifePrice();
        case Price::Revive:
            return config.RevivePrice();
        case Price::Extra:
            break;
    }
    return config.ExtraPrice();
}

BoosterUse GameManager::UseBooster(Booster booster, const std::function<void()>& useOnBoard) {
    const BoosterRules& rules = RulesOf(booster);
    const int level = gameData_.level;
    // A reference into the player's record: the decrement below changes the stock itself.
    int& count = gameData_.currencies.*rules.count;
    // The test is for equality. With an appearLevel of 5, a use at level 5 is free even with a
    // stock of 0, while at level 6 it needs a stock and takes one.
    const bool tutorial = level == rules.appearLevel;
    if (count <= 0 && !tutorial) return BoosterUse::NoneLeft;
    if (useOnBoard) useOnBoard();
    if (tutorial) return BoosterUse::Free;
    count -= 1;
    if (levelSeams.addDailyQuest) levelSeams.addDailyQuest({kUseABoosterQuest, kUseBoostersQuest});
    // Reported after the decrement, so `count` is what remains: a stock of 3 is reported as 1
    // used, 2 left.
    Analytics::ResourceChange(-1, 0, level, rules.name, 1, count, rules.useItem);
    return BoosterUse::Spent;
}

void GameManager::RefillBooster(Booster booster) {
    const BoosterRules& rules = RulesOf(booster);
    int& count = gameData_.currencies.*rules.count;
    count = (Config().*rules.refillTo)();
    Analytics::ResourceChange(1, 0, gameData_.level, rules.name, count, count, rules.refillItem);
}

void GameManager::SetSwitch(Switch which, bool on) {
    // Stored before the audio manager is looked up, so the choice is kept even when there is none.
    // Vibrate is only stored.
    gameData_.settings.*SwitchField(which) = on;
    AudioManager* audio = AudioManager::TryInstance();
    if (!audio) return;
    if (which == Switch::Sound) audio->SetMuteSound(!on);
    if (which == Switch::Music) audio->SetMuteMusic(!on);
}

Payment GameManager::Pay(Price price, std::string_view item) {
    if (item.empty()) item = price == Price::Life ? "getLives" : price == Price::Revive ? "revive" : "extra";
    // The price goes in as a negative change. A refusal returns here, before a life is given.
    if (!CoinModifier(-PriceOf(Config(), price), item)) return Payment::NotEnoughCoins;
    // Only a life is handed over here; for a revive or an extra, the caller acts on Paid.
    if (price == Price::Life) LiveModifier(+1);
    return Payment::Paid;
}

}  // namespace fruitcup
