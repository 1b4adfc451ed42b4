// The languages Fruit Cup speaks, their tables (data/lang/CODE.json) and the checks of them.
//
// English (en.json) holds the game's own words: every template text that names a `textKey`, and
// each quest's description in the configuration, must be word for word the English table's, so
// the English of the screens cannot drift from the table; every other language must have every
// English key, and the same placeholders ({0}, {1}, …) in each text.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace fruitcup {

class DataReport;
class GameConfig;
struct DailyQuestBase;

struct LanguageInfo {
    const char* code;  // the table's file name: data/lang/CODE.json
    const char* name;  // in the language itself, as the settings popup shows it
};

/// The languages offered, in the settings popup's order; English first (the fallback).
inline constexpr std::array<LanguageInfo, 6> kLanguages{{{"en", "English"},
                                                         {"es", "Español"},
                                                         {"fr", "Français"},
                                                         {"de", "Deutsch"},
                                                         {"it", "Italiano"},
                                                         {"pt-BR", "Português (Brasil)"}}};
inline constexpr const char* kFallbackLanguage = "en";

/// The offered language `code` names ("de", "pt-BR"; letter case ignored), or "" for none.
[[nodiscard]] std::string SupportedLanguage(std::string_view code);
/// The offered language of a system locale or browser tag ("de_DE.UTF-8", "fr-CA", "pt",
/// "pt_PT": Portuguese is offered in its Brazilian form), or "" when it is none of them.
[[nodiscard]] std::string LanguageOfLocale(std::string_view locale);
/// The first of `preferred` (locales or tags, most wanted first) that is offered, else English.
[[nodiscard]] std::string PickLanguage(const std::vector<std::string>& preferred);
/// Reads every table under lang/ of the data folder (Resources root), checks them (against each
/// other, the screen templates and `config`'s quests) and, when all is well, hands them to the
/// engine's text table with English as the fallback. Problems name the file, the key and the
/// language.
void LoadLanguages(const GameConfig* config, DataReport& report);

/// Shows language `code` (an offered one); false, with a line in the log, for any other code,
/// and English is shown instead. Every keyed text on screen takes the new words.
bool UseLanguage(std::string_view code);

/// A quest's description in the language shown, its number still a placeholder ("Win {0} levels"):
/// the table's "quest.ID", else the configuration's description.
[[nodiscard]] std::string QuestFormat(const DailyQuestBase& quest);

}  // namespace fruitcup
