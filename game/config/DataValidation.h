// Checks of the designer data at load: every mismatch between the configuration, the asset
// registry, the settings and what the code asks of them is reported with the file and the field,
// all at once, so a designer fixes a whole batch per run instead of one problem per start.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/data/Record.h"

namespace fruitcup {

class GameConfig;
class GameAssets;
struct GameSettings;

/// One mismatch: the data file (relative to the data folder), the field inside it, and what is wrong.
struct DataProblem {
    std::string file;
    std::string field;
    std::string message;
    /// "file: field: message" (the field part is left out when there is none).
    [[nodiscard]] std::string Text() const;
};

/// Every problem found while loading the designer data: the first kMaxListed are kept, the rest
/// only counted, and each is cut to kMaxText, so that a file with a million bad entries, or a
/// value a megabyte long, still gives a report one can read.
class DataReport {
  public:
    /// Problems kept in the list (and so in Text()); Count() goes on past it.
    static constexpr std::size_t kMaxListed = 100;
    /// Longest file, field or message kept in a problem; longer ones are cut, ending in "...".
    static constexpr std::size_t kMaxText = 400;

    /// Adds one problem.
    void Add(std::string file, std::string field, std::string message);
    /// Adds a problem for each key that `read` could not read, quoting the value found in `json`;
    /// a failed parse becomes one problem for the whole file.
    void AddRead(const std::string& file, const engine::ReadResult& read, const engine::Json* json);
    /// Adds every problem of `other`, after this report's own.
    void Append(const DataReport& other);

    /// True when nothing was found.
    [[nodiscard]] bool Ok() const noexcept { return count_ == 0; }
    /// How many problems were found, listed or not.
    [[nodiscard]] std::size_t Count() const noexcept { return count_; }
    /// The first kMaxListed problems, in the order found.
    [[nodiscard]] const std::vector<DataProblem>& Problems() const noexcept { return problems_; }
    /// Whether some problem names exactly this file and field.
    [[nodiscard]] bool Has(std::string_view file, std::string_view field) const;
    /// The listed problems, one per line, in the order found, and a last line with the count of
    /// those not listed (when there are any).
    [[nodiscard]] std::string Text() const;

  private:
    std::vector<DataProblem> problems_;
    std::size_t count_ = 0;
};

/// The game's designer data files, relative to the data folder.
inline constexpr const char* CONFIG_FILE = "config/GameConfig.json";
inline constexpr const char* ASSETS_FILE = "assets/GameAssets.json";
inline constexpr const char* SETTINGS_FILE = "settings/GameSettings.json";

/// Checks the configuration's own rules: ids equal to positions, a loop range inside the table,
/// a refill time above 0, quests 1–8 and reward days 1–7 present, levels that ask for at least one
/// order and no more fruit kinds than exist, rising cup reaches.
void ValidateConfig(const GameConfig& config, const std::string& file, DataReport& report);

/// Checks that every level a player meets with the shuffle offered (level SHUFFLE_APPEAR_LEVEL on,
/// and every entry the loop replays after the table's end) deals some of its fruits below the top
/// layer: the board fills its top layer first, uncovered, so a level whose fruits all fit the top
/// layer's `topLayerSlots` has nothing covered and its shuffle would change nothing. Reported on
/// "levelBases[i].orderNumber" of `file`; the entries in `refused` (already refused for another
/// reason) are left out.
void ValidateShuffleCover(const GameConfig& config, std::size_t topLayerSlots, const std::string& file,
                          DataReport& report, const std::set<std::size_t>& refused = {});

/// Checks that every sprite and template name the game asks for (for the fruit kinds, reward
/// types and cups of `config`) is in the registry, and that no name is used twice in a list.
void ValidateAssets(const GameAssets& assets, const GameConfig& config, const std::string& file,
                    const std::string& configFile, DataReport& report);

/// Checks that the privacy-policy address is a web address.
void ValidateSettings(const GameSettings& settings, const std::string& file, DataReport& report);

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
}  // namespace detail

/// Reports every key of `json` (and of the records and lists inside it) that names no field of
/// record type T: such a key is ignored by the reader, so a misspelt key would silently leave a
/// default in place.
template <class T>
void ReportUnknownKeys(const engine::Json& json, const std::string& path, const std::string& file,
                       DataReport& report) {
    if constexpr (engine::kIsRecord<T>) {
        if (!json.is_object()) return;  // the reader reports the wrong type
        T probe{};
        for (auto it = json.begin(); it != json.end(); ++it) {
            bool known = false;
            probe.VisitFields([&](const char* name, auto& field) {
                if (it.key() != name) return;
                known = true;
                using Field = std::remove_cvref_t<decltype(field)>;
                ReportUnknownKeys<Field>(it.value(), path.empty() ? it.key() : path + "." + it.key(), file,
                                         report);
            });
            if (!known)
                report.Add(file, path.empty() ? it.key() : path + "." + it.key(),
                           "unknown key (misspelt? it is ignored)");
        }
    } else if constexpr (std::is_same_v<T, engine::Color>) {
        if (!json.is_object()) return;
        for (auto it = json.begin(); it != json.end(); ++it)
            if (it.key() != "r" && it.key() != "g" && it.key() != "b" && it.key() != "a")
                report.Add(file, path + "." + it.key(), "unknown key (a colour has r, g, b, a)");
    } else if constexpr (detail::IsVector<T>::value) {
        if (!json.is_array()) return;
        for (std::size_t i = 0; i < json.size(); ++i)
            ReportUnknownKeys<typename T::value_type>(json[i], path + "[" + std::to_string(i) + "]", file,
                                                      report);
    }
}

/// Reads the JSON object in data file `file` (relative to the data folder); none, with the
/// reason in `report`, when it is missing or not a JSON object.
[[nodiscard]] std::optional<engine::Json> ReadJsonFile(const std::string& file, DataReport& report);

/// Reads data file `file` into a record of type T by field name: unreadable values and unknown
/// keys go to `report` (the record keeps its defaults for them); none when the file itself is
/// missing or not a JSON object.
template <class T>
[[nodiscard]] std::optional<T> ReadDataFile(const std::string& file, DataReport& report) {
    std::optional<engine::Json> json = ReadJsonFile(file, report);
    if (!json) return std::nullopt;
    T value{};
    engine::ReadResult read;
    engine::FromJsonValue(*json, value, "", read);
    report.AddRead(file, read, &*json);
    ReportUnknownKeys<T>(*json, "", file, report);
    return value;
}

}  // namespace fruitcup
