// What must hold whatever input comes in, for both fuzzing programs (fruitcup-fuzz and the
// libFuzzer targets): each check says what is wrong, or nothing, and the program reports it its
// own way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "engine/data/Json.h"
#include "engine/data/PrefStore.h"
#include "engine/data/Record.h"
#include "engine/runtime/Engine.h"
#include "engine/time/WallClock.h"
#include "game/config/DataValidation.h"
#include "game/config/GameConfig.h"
#include "game/session/GameData.h"

namespace fruitcup::fuzz {

/// One answer of the driver: one JSON object on one line, "ok" its first key and a boolean; an
/// error answer has only ok and a non-empty error.
inline std::optional<std::string> AnswerFault(const std::string& answer) {
    if (answer.find('\n') != std::string::npos) return "an answer of more than one line";
    std::optional<engine::Json> j = engine::ParseJson(answer);
    if (!j || !j->is_object() || j->empty() || j->begin().key() != "ok" || !j->begin()->is_boolean())
        return "not an answer";
    if (!(*j)["ok"].get<bool>() && (j->size() != 2 || !j->contains("error") || !(*j)["error"].is_string() ||
                                    (*j)["error"].get<std::string>().empty()))
        return "an error answer that is not {ok, error}";
    return std::nullopt;
}

/// What a loaded record must be for the game to play it: a level, no negative amount, the
/// starting cup owned, the cup in use owned, every owned cup once and in the table, every task
/// for a quest.
inline std::optional<std::string> PlayableFault(const GameData& d) {
    const std::size_t cups = GameConfig::Current().Orders().size();
    if (d.level < 1) return "has a level below 1";
    if (d.currencies.coin < 0 || d.currencies.lives < 0 || d.currencies.magnet < 0 ||
        d.currencies.shuffle < 0)
        return "has a negative amount";
    const auto& owned = d.collection.unlocked;
    if (std::find(owned.begin(), owned.end(), 1) == owned.end()) return "does not own the starting cup";
    if (std::find(owned.begin(), owned.end(), d.collection.id) == owned.end())
        return "uses a cup it does not own";
    for (std::size_t i = 0; i < owned.size(); ++i) {
        if (owned[i] < 1 || static_cast<std::size_t>(owned[i]) > cups)
            return "owns a cup that does not exist";
        if (std::find(owned.begin() + static_cast<std::ptrdiff_t>(i) + 1, owned.end(), owned[i]) !=
            owned.end())
            return "owns a cup twice";
    }
    for (const auto& t : d.dailyQuest.tasks)
        if (t.id < 1) return "has a task for no quest";
    return std::nullopt;
}

/// A record as kept reads back, cleanly, as the same text.
template <class Record>
bool ReadsBack(const Record& record) {
    const std::string stored = engine::ToJson(record);
    Record back;
    engine::ReadResult r = engine::FromJson(stored, back);
    return r.Clean() && engine::ToJson(back) == stored;
}

/// The designer data check's report stays short whatever the data: at most kMaxListed problems,
/// each at most three cut texts long plus the count line, and text wherever there are problems.
inline std::optional<std::string> ReportFault(const DataReport& report) {
    if (report.Problems().size() > DataReport::kMaxListed) return "the report lists too many problems";
    const std::string text = report.Text();
    const std::size_t longest = (DataReport::kMaxListed + 1) * (3 * DataReport::kMaxText + 8);
    if (text.size() > longest) return "a report of " + std::to_string(text.size()) + " bytes";
    if (!report.Ok() && text.empty()) return "a report with problems and no text";
    return std::nullopt;
}

/// A scene of its own for the designer data check, as the programs have at start: a manual
/// clock at 1700000000 s in UTC and an empty store.
struct CheckScene {
    engine::ManualClock clock{1700000000.0, 0};
    engine::MemoryPrefStore prefs;
    engine::Engine engine;
    CheckScene() {
        engine.SetClock(&clock);
        engine.SetPrefs(&prefs);
    }
};

/// A copy of a designer data folder in the temporary folder (named PREFIX-PID), whose JSON files
/// can be damaged one at a time and put back; removed with the copy.
struct DataCopy {
    std::filesystem::path dir;
    std::vector<std::string> files;  // the JSON files, relative to the folder, in name order
    std::vector<std::string> texts;  // their sound texts

    DataCopy(const std::string& from, const std::string& prefix) {
        namespace fs = std::filesystem;
        dir = fs::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::copy(from, dir, fs::copy_options::recursive);
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                files.push_back(fs::relative(entry.path(), dir).generic_string());
        std::sort(files.begin(), files.end());
        for (const std::string& f : files) {
            std::ifstream in(dir / f, std::ios::binary);
            texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    ~DataCopy() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    DataCopy(const DataCopy&) = delete;
    DataCopy& operator=(const DataCopy&) = delete;

    void Write(std::size_t file, std::string_view text) const {
        std::ofstream(dir / files[file], std::ios::binary | std::ios::trunc) << text;
    }
};

}  // namespace fruitcup::fuzz
