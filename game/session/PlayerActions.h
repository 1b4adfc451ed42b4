// What the player's presses on the screens do to the record: a booster used or refilled after the
// extras offer, a switch (sound, music, vibration) stored and applied, a coin price paid. The
// operations are GameManager's (game/session/PlayerActions.cpp); the screens call them and show
// what they answer.
#pragma once

#include <string_view>

#include "game/config/GameConfig.h"
#include "game/session/GameData.h"

namespace fruitcup {

enum class Booster { Magnet, Shuffle };

/// The rules of one booster.
struct BoosterRules {
    /// The resource's name in analytics.
    std::string_view name;
    /// The player's stock of it.
    int Currencies::*count;
    /// The first level that offers it; its use there is the tutorial's and costs nothing.
    int appearLevel;
    /// The items reported with a use and with a refill after the extras offer.
    std::string_view useItem, refillItem;
    /// The stock a refill sets (whatever the stock was).
    int (GameConfig::*refillTo)() const;
};

/// The rules of `booster`.
[[nodiscard]] const BoosterRules& RulesOf(Booster booster);

/// What a press on a booster came to.
enum class BoosterUse {
    Spent,     ///< used: one fewer in stock, counted and reported
    Free,      ///< used at its tutorial level: nothing taken, counted or reported
    NoneLeft,  ///< none in stock: nothing used or changed (the screen offers more)
};

/// The player's switches, kept in the record's settings.
enum class Switch { Sound, Music, Vibrate };

/// The switch's field in the record's settings.
[[nodiscard]] bool Settings::*SwitchField(Switch which);

/// What coins buy.
enum class Price {
    Life,    ///< one life
    Revive,  ///< playing on after a lost level
    Extra,   ///< an extra cup point, an extra dish, or boosters up to their maximum
};

/// The answer to a payment.
enum class Payment {
    Paid,
    NotEnoughCoins,  ///< refused: the coins are as they were, the refusal's toast and sound came
};

/// The configured coins of `price`.
[[nodiscard]] int PriceOf(const GameConfig& config, Price price);

}  // namespace fruitcup
