/*
 * Checks the designer's data and gathers what is wrong with it in a DataReport, as lines that name
 * the file, the field and the cause. ReadJsonFile turns a file into a JSON object, and AddRead
 * takes over what a record reader complained about, using Find to quote the offending value. The
 * Validate functions then test the finished objects for rules a reader cannot see, such as ranges,
 * positions and names that must exist elsewhere. They return nothing and keep no state between
 * calls: the report passed in is their whole result, and they carry on after a problem.
 */
#include "game/config/DataValidation.h"

#include <cmath>
#include <map>
#include <set>

#include "engine/data/Template.h"
#include "game/config/ConfigTypes.h"
#include "game/config/Constant.h"
#include "game/config/GameAssets.h"
#include "game/config/GameConfig.h"

namespace fruitcup {
namespace {

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Writes an entry's path with its 0-based index, in the form Find reads: entry 2 of levelBases
// becomes "levelBases[2]".
std::string At(const char* list, std::size_t i) {
    return std::string(list) + "[" + std::to_string(i) + "]";
}

// The value at a reader's problem path such as "dailyRewardBases[2].rewardDatas[0].type".
const engine::Json* Find(const engine::Json& root, std::string_view path) {
    // `at` moves one level deeper per key or index. For the path above it visits the outer array,
    // its entry 2, the inner array, its entry 0 and last the value of "type". A step that does not
    // fit the JSON gives null; an empty path gives the root.
    const engine::Json* at = &root;
    std::size_t i = 0;
    while (i < path.size()) {
        if (path[i] == '.') {
            ++i;
        } else if (path[i] == '[') {
            const std::size_t close = path.find(']', i);
            // Both conditions are tested before any access, because the path may not match the
            // shape of this JSON.
            if (close == std::string_view::npos || !at->is_array()) return nullptr;
            std::size_t index = 0;
            for (std::size_t k = i + 1; k < close; ++k) {
                if (path[k] < '0' || path[k] > '9') return nullptr;
                // Builds the number digit by digit: "12" gives 1, then 1 * 10 + 2 = 12.
                index = index * 10 + static_cast<std::size_t>(path[k] - '0');
            }
            if (index >= at->size()) return nullptr;
            at = &(*at)[index];
            i = close + 1;
        } else {
            std::size_t end = path.find_first_of(".[", i);
            if (end == std::string_view::npos) end = path.size();
            if (!at->is_object()) return nullptr;
            auto it = at->find(std::string(path.substr(i, end - i)));
            if (it == at->end()) return nullptr;
            at = &*it;
            i = end;
        }
    }
    return at;
}

// Reports each missing member of 1..last among `present`.
void RequireIds(const std::set<int>& present, int last, const std::string& file, const char* list,
                const char* what, DataReport& report) {
    // Both ends are included: with `last` 8 and only 1 to 7 present, 8 alone is reported. Each gap
    // is a problem of its own.
    for (int id = 1; id <= last; ++id)
        if (!present.contains(id))
            report.Add(file, list,
                       "no entry with " + std::string(what) + " " + std::to_string(id) + " (" + what +
                           "s 1 to " + std::to_string(last) + " are needed)");
}

// The names of a registry list: each name to its first position; duplicates and empty names reported.
template <class List, class NameOf>
std::map<std::string, std::size_t, std::less<>> Names(const List& list, const char* listName, NameOf nameOf,
                                                      const std::string& file, DataReport& report) {
    // A name keeps its first position, so a second and a third use are both reported against the
    // entry that introduced it. Empty names stay out of the map and cannot satisfy a later lookup.
    std::map<std::string, std::size_t, std::less<>> first;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string& name = nameOf(list[i]);
        if (name.empty()) {
            report.Add(file, At(listName, i) + ".name", "empty; every entry needs a name");
            continue;
        }
        auto [it, added] = first.try_emplace(name, i);
        if (!added)
            report.Add(
                file, At(listName, i) + ".name",
                Quote(name) + " is already used by " + At(listName, it->second) + "; names must be unique");
    }
    return first;
}

}  // namespace

// Joins the parts that are not empty with ": ", so a problem of a whole file, which has no field,
// reads as file and message without a gap between them.
std::string DataProblem::Text() const {
    std::string text = file;
    if (!field.empty()) text += (text.empty() ? "" : ": ") + field;
    text += (text.empty() ? "" : ": ") + message;
    return text;
}

void DataReport::Add(std::string file, std::string field, std::string message) {
    // Counted before the cap is tested, so count_ is the full total and is at least the number of
    // kept problems. Append and Text subtract the two as unsigned numbers and rely on this.
    ++count_;
    if (problems_.size() >= kMaxListed) return;  // counted, not kept
    // A message quotes what it found; a designer's value can be of any length, a report line not.
    for (std::string* text : {&file, &field, &message})
        if (text->size() > kMaxText) *text = text->substr(0, kMaxText - 3) + "...";
    problems_.push_back(DataProblem{std::move(file), std::move(field), std::move(message)});
}

// A failed read becomes one problem without a field; after it, each path the reader listed becomes
// one with the value found there. Without `json`, or when Find cannot follow the path, the value
// is shown as "?".
void DataReport::AddRead(const std::string& file, const engine::ReadResult& read, const engine::Json* json) {
    if (!read.ok) Add(file, "", read.error.empty() ? "cannot be read" : read.error);
    for (const std::string& path : read.problems) {
        if (problems_.size() >= kMaxListed) {
            ++count_;  // past the list's end only the count grows; no value is looked up
            continue;
        }
        const engine::Json* value = json ? Find(*json, path) : nullptr;
        // The dump stays on one line. The replace handler is needed because the strict default
        // throws on text that is not valid UTF-8, and the report would be lost over the value it
        // describes.
        std::string found = value ? value->dump(-1, ' ', false, engine::Json::error_handler_t::replace) : "?";
        // Keeps 57 bytes and adds three dots, 60 in all, so a large object does not crowd out the
        // rest of the message.
        if (found.size() > 60) found = found.substr(0, 57) + "...";
        Add(file, path, "has the wrong type or an impossible value (found " + found + "); it was not used");
    }
}

void DataReport::Append(const DataReport& other) {
    for (const DataProblem& p : other.problems_) Add(p.file, p.field, p.message);
    count_ += other.count_ - other.problems_.size();
}

// Looks at the kept problems only; those that were merely counted have no text to compare.
bool DataReport::Has(std::string_view file, std::string_view field) const {
    for (const DataProblem& p : problems_)
        if (p.file == file && p.field == field) return true;
    return false;
}

std::string DataReport::Text() const {
    std::string text;
    for (const DataProblem& p : problems_) text += (text.empty() ? "" : "\n") + p.Text();
    if (count_ > problems_.size())
        text += "\n... and " + std::to_string(count_ - problems_.size()) + " more problem(s) not listed";
    return text;
}

// Each way to fail adds one problem before returning nothing, so a caller that gets no value need
// not report again. The three cases are a file that cannot be read, text that does not parse, and
// a top level that is not an object.
std::optional<engine::Json> ReadJsonFile(const std::string& file, DataReport& report) {
    std::optional<std::string> text = engine::Resources::ReadText(file);
    if (!text) {
        report.Add(file, "",
                   "cannot be read (no such file in the data folder " + engine::Resources::Root() + ")");
        return std::nullopt;
    }
    std::string error;
    std::optional<engine::Json> parsed = engine::ParseJson(*text, &error);
    if (!parsed) {
        report.Add(file, "", error);
        return std::nullopt;
    }
    engine::Json& json = *parsed;
    if (!json.is_object()) {
        report.Add(file, "", "must be one JSON object");
        return std::nullopt;
    }
    return json;
}

void ValidateConfig(const GameConfig& config, const std::string& file, DataReport& report) {
    // Amounts: a cap of no lives or a refill that takes no time would break the economy.
    if (config.MaxLives() < 1)
        report.Add(file, "maxLives", "must be at least 1, found " + std::to_string(config.MaxLives()));
    if (config.LifeCooldown() <= 0)
        report.Add(file, "lifeCooldown",
                   "must be above 0 seconds, found " + std::to_string(config.LifeCooldown()));
    const std::pair<const char*, int> amounts[] = {
        {"maxMagnet", config.MaxMagnet()},     {"maxShuffle", config.MaxShuffle()},
        {"rewardCoin", config.RewardCoin()},   {"lifePrice", config.LifePrice()},
        {"revivePrice", config.RevivePrice()}, {"extraPrice", config.ExtraPrice()}};
    // Zero passes here, unlike for the two amounts above.
    for (auto [name, value] : amounts)
        if (value < 0) report.Add(file, name, "must not be negative, found " + std::to_string(value));

    // Fruit kinds: the board finds kind k at entry k - 1.
    const auto& fruits = config.Fruits();
    if (fruits.empty()) report.Add(file, "fruitProperties", "no fruit kinds; levels need at least one");
    for (std::size_t i = 0; i < fruits.size(); ++i) {
        if (fruits[i].id != static_cast<int>(i + 1))
            report.Add(file, At("fruitProperties", i) + ".id",
                       std::to_string(fruits[i].id) + " at entry " + std::to_string(i) +
                           ", which is fruit kind " + std::to_string(i + 1));
        const engine::Color& c = fruits[i].color;
        const std::pair<const char*, float> channels[] = {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}};
        // Written as a negated range test so that NaN, which fails both comparisons, is reported
        // as well.
        for (auto [channel, value] : channels)
            if (!(value >= 0.0f && value <= 1.0f))
                report.Add(file, At("fruitProperties", i) + ".color." + channel,
                           "must be from 0 to 1, found " + std::to_string(value));
    }

    // Levels and their loop.
    const auto& levels = config.LevelBases();
    const int count = static_cast<int>(levels.size());
    if (levels.empty()) report.Add(file, "levelBases", "no levels");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string field = At("levelBases", i);
        if (levels[i].orderNumber < 1)
            report.Add(file, field + ".orderNumber",
                       "level " + std::to_string(i + 1) + " asks for " +
                           std::to_string(levels[i].orderNumber) + " orders; a level needs at least 1");
        if (levels[i].colorNumber > static_cast<int>(fruits.size()))
            report.Add(file, field + ".colorNumber",
                       std::to_string(levels[i].colorNumber) + " kinds asked but only " +
                           std::to_string(fruits.size()) + " fruit kinds exist");
    }
    const IntPair loop = config.LoopRange();
    // The loop starts at x and covers |y - x| entries: x 10 and y 30 replay entries 10 to 29, so
    // at least 30 levels must exist. Widening to long long first keeps the subtraction from
    // overflowing int.
    const long long span = std::llabs(static_cast<long long>(loop.y) - loop.x);
    if (span == 0) {
        report.Add(file, "loopRange",
                   "replays no level: |y - x| is 0 (x " + std::to_string(loop.x) + ", y " +
                       std::to_string(loop.y) + ")");
    } else if (loop.x < 0 || loop.x + span - 1 >= count) {
        report.Add(file, "loopRange",
                   "replays entries " + std::to_string(loop.x) + " to " + std::to_string(loop.x + span - 1) +
                       " (0-based, starting at x) but levelBases has entries 0 to " +
                       std::to_string(count - 1));
    }

    // Cups: entry i is cup i + 1, and the progress bar divides by the gap between two reaches.
    const auto& cups = config.Orders();
    if (cups.empty())
        report.Add(file, "orderProperties", "no cups; the game needs at least the starting cup");
    for (std::size_t i = 0; i < cups.size(); ++i) {
        if (cups[i].id != static_cast<int>(i + 1))
            report.Add(file, At("orderProperties", i) + ".id",
                       std::to_string(cups[i].id) + " at entry " + std::to_string(i) + ", which is cup " +
                           std::to_string(i + 1));
        // An equal reach is refused too, since it would make that gap zero. The first cup has no
        // predecessor to compare with.
        if (i > 0 && cups[i].reach <= cups[i - 1].reach)
            report.Add(file, At("orderProperties", i) + ".reach",
                       std::to_string(cups[i].reach) + " does not rise above the previous cup's " +
                           std::to_string(cups[i - 1].reach));
    }

    // Quests: the quest logic counts ids 1 to 8; a lookup finds only the first entry of an id.
    constexpr int kQuestIds = 8;
    std::set<int> questIds;
    std::map<int, std::size_t> firstQuest;
    const auto& quests = config.DailyQuests();
    for (std::size_t i = 0; i < quests.size(); ++i) {
        const int id = quests[i].id;
        const std::string field = At("dailyQuestBases", i) + ".id";
        // An unknown id is skipped before it reaches either collection, so it cannot count as
        // present when the missing ids are listed below.
        if (id < 1 || id > kQuestIds) {
            report.Add(file, field, std::to_string(id) + " is not a quest the game counts (ids 1 to 8)");
            continue;
        }
        if (auto [it, added] = firstQuest.try_emplace(id, i); !added)
            report.Add(file, field,
                       "quest id " + std::to_string(id) + " is already used by " +
                           At("dailyQuestBases", it->second) + "; only the first is ever found");
        questIds.insert(id);
    }
    RequireIds(questIds, kQuestIds, file, "dailyQuestBases", "id", report);

    // Daily rewards: a seven-day cycle, one entry per day.
    constexpr int kRewardDays = 7;
    std::set<int> days;
    std::map<int, std::size_t> firstDay;
    const auto& rewards = config.DailyRewardBases();
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        const int day = rewards[i].day;
        const std::string field = At("dailyRewardBases", i);
        // Unlike a quest with a bad id, this entry is not skipped: its rewards are still checked
        // further down.
        if (day < 1 || day > kRewardDays) {
            report.Add(file, field + ".day", std::to_string(day) + " is not a day of the cycle (1 to 7)");
        } else {
            if (auto [it, added] = firstDay.try_emplace(day, i); !added)
                report.Add(file, field + ".day",
                           "day " + std::to_string(day) + " is already used by " +
                               At("dailyRewardBases", it->second) + "; only the first is ever given");
            days.insert(day);
        }
        if (rewards[i].rewardDatas.empty()) report.Add(file, field + ".rewardDatas", "gives nothing");
        for (std::size_t j = 0; j < rewards[i].rewardDatas.size(); ++j)
            if (rewards[i].rewardDatas[j].quantity < 1)
                report.Add(file, field + "." + At("rewardDatas", j) + ".quantity",
                           "must be at least 1, found " + std::to_string(rewards[i].rewardDatas[j].quantity));
    }
    RequireIds(days, kRewardDays, file, "dailyRewardBases", "day", report);
}

// Finds levels that offer the shuffle but deal so few fruits that all of them lie in the top
// layer. `refused` holds 0-based entries of levelBases to leave out.
void ValidateShuffleCover(const GameConfig& config, std::size_t topLayerSlots, const std::string& file,
                          DataReport& report, const std::set<std::size_t>& refused) {
    const auto& levels = config.LevelBases();
    const IntPair loop = config.LoopRange();
    const long long span = std::llabs(static_cast<long long>(loop.y) - loop.x);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Level numbers are entry + 1, so entries 0 and 1 lie before the shuffle's level 3 and are
        // passed over unless replayed. In a table of 20 levels with a loop of x 0 and y 5, entry 0
        // returns after level 20 and is checked.
        const long long entry = static_cast<long long>(i);
        // The loop's entries come back after the table's last level, where the shuffle is offered.
        const bool replayed = span > 0 && entry >= loop.x && entry < loop.x + span &&
                              static_cast<long long>(levels.size()) + 1 >= Constant::SHUFFLE_APPEAR_LEVEL;
        if ((entry + 1 < Constant::SHUFFLE_APPEAR_LEVEL && !replayed) || refused.contains(i)) continue;
        const long long fruits = static_cast<long long>(levels[i].orderNumber) * 3;  // three per order
        if (fruits > static_cast<long long>(topLayerSlots)) continue;
        // The smallest order count that overflows the layer. For 30 slots it is 30 / 3 + 1 = 11
        // orders, or 33 fruits; 10 orders deal exactly 30, which still covers nothing.
        const long long needed = static_cast<long long>(topLayerSlots) / 3 + 1;
        report.Add(file, At("levelBases", i) + ".orderNumber",
                   "level " + std::to_string(i + 1) + " offers the shuffle, but its " +
                       std::to_string(levels[i].orderNumber) + " orders deal " + std::to_string(fruits) +
                       " fruits, which all fit the board's top layer of " + std::to_string(topLayerSlots) +
                       " slots: nothing is covered, so the shuffle would change nothing; it needs at least " +
                       std::to_string(needed) + " orders");
    }
}

void ValidateAssets(const GameAssets& assets, const GameConfig& config, const std::string& file,
                    const std::string& configFile, DataReport& report) {
    // Names are checked on the lists, not the maps: the maps stop at a duplicate, and every name
    // after it would otherwise look missing too.
    auto sprites = Names(
        assets.Sprites(), "sprites", [](const engine::Sprite& s) -> const std::string& { return s.name; },
        file, report);
    auto templates = Names(
        assets.Objects(), "templates",
        [](const GameAssets::Template& t) -> const std::string& { return t.name; }, file, report);
    // A missing name has no entry to point at, so the problem names the whole list and `why` tells
    // who needs it.
    auto needSprite = [&](const std::string& name, const std::string& why) {
        if (!sprites.contains(name)) report.Add(file, "sprites", "no sprite " + Quote(name) + " " + why);
    };
    auto needTemplate = [&](const std::string& name, const std::string& why) {
        if (!templates.contains(name))
            report.Add(file, "templates", "no template " + Quote(name) + " " + why);
    };
    // The name comes from the entry's position, not its id field, so a wrong id does not also
    // cause a false report of a missing sprite.
    for (std::size_t i = 0; i < config.Fruits().size(); ++i)
        needSprite("Fruit_" + std::to_string(i + 1), "for fruit kind " + std::to_string(i + 1) + " (" +
                                                         configFile + " " + At("fruitProperties", i) + ")");
    // Follows ALL_REWARD_TYPES, so a type left out of that array would not have its icon checked.
    for (RewardTypes type : ALL_REWARD_TYPES)
        needSprite("Icon_" + std::string(RewardTypeName(type)),
                   "for the reward type " + std::string(RewardTypeName(type)));
    for (std::size_t i = 0; i < config.Orders().size(); ++i) {
        const std::string cup = std::to_string(i + 1);
        const std::string why = "for cup " + cup + " (" + configFile + " " + At("orderProperties", i) + ")";
        needSprite("Thumbnail_Cup_" + cup, why);
        needTemplate("Order_" + cup, why);
    }
    needTemplate("Fruit", "for the fruit piece");
}

void ValidateSettings(const GameSettings& settings, const std::string& file, DataReport& report) {
    const std::string& url = settings.privacyPolicyUrl;
    // An empty address gets its own message and skips the format test. That test looks only at the
    // start of the text, in lower case, and for spaces.
    if (url.empty()) {
        report.Add(file, "privacyPolicyUrl", "missing; the settings popup opens this address");
    } else if ((!url.starts_with("https://") && !url.starts_with("http://")) ||
               url.find(' ') != std::string::npos) {
        report.Add(file, "privacyPolicyUrl", "must be a web address (https://…), found " + Quote(url));
    }
}

}  // namespace fruitcup
