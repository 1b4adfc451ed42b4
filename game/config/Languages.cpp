/*
 * Turns a language code or system locale into one of the offered languages and keeps the engine's
 * shared text table filled with checked words. Loading parses the tables into a local map,
 * compares them with English, the screen templates and the quests, and replaces the shared
 * contents only if that run added no problem to the report. Switching language and formatting a
 * quest then read the shared table, so they need a successful load before them to find any words.
 * Codes are matched in lower case but returned in the spelling of kLanguages, which is also the
 * table's key and the stem of its file name.
 */
#include "game/config/Languages.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Template.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/TextTable.h"
#include "game/config/ConfigTypes.h"
#include "game/config/DataValidation.h"
#include "game/config/GameConfig.h"

namespace fruitcup {
namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for bytes outside ASCII.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string TableFile(std::string_view code) {
    return "lang/" + std::string(code) + ".json";
}

// An empty `out` marks the first item, so the separator goes only between items: 0 and 2 give
// "{0}, {2}".
std::string PlaceholderList(const std::vector<int>& p) {
    if (p.empty()) return "none";
    std::string out;
    for (int n : p) out += (out.empty() ? "{" : ", {") + std::to_string(n) + "}";
    return out;
}

// Every keyed text in a template: its key, its English words and where it is.
struct KeyedText {
    std::string key;
    std::string text;
    std::string where;
};

// Walks the tree depth first, with `where` holding the names passed on the way down, joined by
// "/". A node's own name is added only for what lies below it, so a textKey in a nameless object
// inside "Title" inside "Popup" is placed at "Popup/Title". Arrays and nameless objects pass the
// path on unchanged.
void CollectKeyed(const engine::Json& node, const std::string& where, std::vector<KeyedText>& out) {
    if (node.is_object()) {
        if (node.contains("textKey") && node["textKey"].is_string()) {
            // A missing or non-string text is recorded as empty, so the later comparison reports
            // it against any English entry that has words.
            const engine::Json* text = node.contains("text") ? &node["text"] : nullptr;
            out.push_back({node["textKey"].get<std::string>(),
                           text && text->is_string() ? text->get<std::string>() : std::string(), where});
        }
        std::string name =
            node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "";
        const std::string below = name.empty() ? where : (where.empty() ? name : where + "/" + name);
        for (auto it = node.begin(); it != node.end(); ++it) CollectKeyed(it.value(), below, out);
    } else if (node.is_array()) {
        for (const engine::Json& item : node) CollectKeyed(item, where, out);
    }
}

// The template files that may name keys: the screens, the pieces and the toast.
std::vector<std::string> TemplateFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    const std::filesystem::path root(engine::Resources::Root());
    for (const char* folder : {"UI", "Objects"}) {
        // The set sorts the names, so problems are reported in the same order whatever order the
        // file system lists the files in.
        std::set<std::string> names;
        // The error_code overloads keep a folder that cannot be opened from throwing; it just adds
        // no files. Subfolders are not entered.
        for (std::filesystem::directory_iterator it(root / folder, ec), end; !ec && it != end;
             it.increment(ec))
            if (it->path().extension() == ".json")
                names.insert(std::string(folder) + "/" + it->path().filename().string());
        files.insert(files.end(), names.begin(), names.end());
    }
    if (std::filesystem::exists(root / "ToastBehaviour.json", ec)) files.emplace_back("ToastBehaviour.json");
    return files;
}

}  // namespace

// Returns the spelling of the list, not the caller's: "PT-br" gives "pt-BR", which can then be
// used directly as a table key.
std::string SupportedLanguage(std::string_view code) {
    const std::string wanted = Lower(code);
    for (const LanguageInfo& l : kLanguages)
        if (Lower(l.code) == wanted) return l.code;
    return {};
}

std::string LanguageOfLocale(std::string_view locale) {
    // "de_DE.UTF-8@euro" -> "de", "DE"; "pt-BR" -> "pt", "BR".
    const std::size_t end = locale.find_first_of(".@");
    const std::string_view tag = locale.substr(0, end);
    const std::size_t cut = tag.find_first_of("_-");
    // When no separator was found, `cut` is npos and substr keeps the whole tag, so a bare "fr"
    // works like "fr_CA".
    const std::string language = Lower(tag.substr(0, cut));
    // "C" and "POSIX" are the standard locales that name no language; "C.UTF-8" also arrives here
    // as "c".
    if (language.empty() || language == "c" || language == "posix") return {};
    // The region has been cut off by now and a bare "pt" matches no entry of the list, so
    // Portuguese needs its own case.
    if (language == "pt") return "pt-BR";
    return SupportedLanguage(language);
}

// The caller's order decides, not that of kLanguages: "ja_JP", "de_DE", "fr" gives "de".
std::string PickLanguage(const std::vector<std::string>& preferred) {
    for (const std::string& p : preferred)
        if (std::string code = LanguageOfLocale(p); !code.empty()) return code;
    return kFallbackLanguage;
}

void LoadLanguages(const GameConfig* config, DataReport& report) {
    // The report may already hold problems from other checks; only those added after this count
    // may stop the tables from being installed.
    const std::size_t before = report.Count();
    std::map<std::string, engine::TextTable::Texts> tables;
    for (const LanguageInfo& l : kLanguages) {
        const std::string file = TableFile(l.code);
        std::optional<std::string> text = engine::Resources::ReadText(file);
        if (!text) {
            report.Add(file, "", std::string("the ") + l.name + " table cannot be read");
            // Carries on with the next language, so one run reports every table that fails to
            // load.
            continue;
        }
        std::string error;
        std::optional<engine::TextTable::Texts> texts = engine::TextTable::Parse(*text, &error);
        if (!texts) {
            report.Add(file, "", error);
            continue;
        }
        tables.emplace(l.code, std::move(*texts));
    }
    const auto en = tables.find(kFallbackLanguage);
    // Without English there is nothing to compare with, so all the cross-checks are skipped and
    // only the loading problems are reported.
    if (en != tables.end()) {
        // Each other language has every English key, with the same placeholders, and no key
        // English lacks (a misspelt key would never be shown).
        for (const auto& [code, texts] : tables) {
            if (code == kFallbackLanguage) continue;
            const std::string file = TableFile(code);
            for (const auto& [key, english] : en->second) {
                auto it = texts.find(key);
                if (it == texts.end()) {
                    report.Add(file, "texts." + key,
                               "missing in " + code + " (" + TableFile("en") + " has it)");
                    continue;
                }
                const std::vector<int> want = engine::Placeholders(english);
                const std::vector<int> have = engine::Placeholders(it->second);
                // Compared as sets, so a translation may reorder or repeat placeholders: "{1} {0}
                // {1}" matches "{0} {1}", while "{0}" alone does not.
                if (std::set<int>(want.begin(), want.end()) != std::set<int>(have.begin(), have.end()))
                    report.Add(file, "texts." + key,
                               "the " + code + " text has placeholders " + PlaceholderList(have) +
                                   " where English has " + PlaceholderList(want));
            }
            for (const auto& [key, words] : texts)
                if (!en->second.count(key))
                    report.Add(file, "texts." + key, "in " + code + " but not in " + TableFile("en"));
        }
        // English is the templates' and the configuration's own words.
        for (const std::string& file : TemplateFiles()) {
            std::optional<std::string> text = engine::Resources::ReadText(file);
            std::optional<engine::Json> json = text ? engine::ParseJson(*text) : std::nullopt;
            if (!json) continue;  // the screens' own check reports it
            std::vector<KeyedText> keyed;
            CollectKeyed(*json, "", keyed);
            for (const KeyedText& k : keyed) {
                auto it = en->second.find(k.key);
                if (it == en->second.end())
                    report.Add(file, k.where + ".textKey", "\"" + k.key + "\" is not in " + TableFile("en"));
                else if (it->second != k.text)
                    report.Add(TableFile("en"), "texts." + k.key,
                               "differs from the text of " + file + " (" + k.where + "): \"" + k.text + "\"");
            }
        }
        if (config) {
            for (const DailyQuestBase& q : config->DailyQuests()) {
                // Must be built the same way as in QuestFormat, which looks the words up under
                // this key.
                const std::string key = "quest." + std::to_string(q.id);
                auto it = en->second.find(key);
                if (it == en->second.end())
                    report.Add(TableFile("en"), "texts." + key,
                               "missing: quest " + std::to_string(q.id) + " needs it");
                else if (it->second != q.description)
                    report.Add(TableFile("en"), "texts." + key,
                               "differs from quest " + std::to_string(q.id) + "'s description in " +
                                   CONFIG_FILE + ": \"" + q.description + "\"");
            }
        }
    }
    // All or nothing: a single problem in any language leaves the shared table as it was before
    // the call.
    if (report.Count() != before || en == tables.end()) return;
    engine::TextTable& table = engine::TextTable::Current();
    // Copied before Clear, so that a reload can ask for the language that was on screen again.
    const std::string shown = table.Language();
    table.Clear();
    // The texts are moved out of the local map, so `en` must not be read after this loop.
    for (auto& [code, texts] : tables) table.Add(code, std::move(texts));
    table.SetFallback(kFallbackLanguage);
    if (!table.Use(shown)) (void)table.Use(kFallbackLanguage);
}

bool UseLanguage(std::string_view code) {
    engine::TextTable& table = engine::TextTable::Current();
    const std::string supported = SupportedLanguage(code);
    // Both parts can fail: the code may not be offered, or the table may refuse an offered one,
    // for instance when its words were never installed.
    bool ok = !supported.empty() && table.Use(supported);
    if (!ok) {
        engine::LogWarning("language: \"" + std::string(code) +
                           "\" is not one the game speaks; showing English");
        (void)table.Use(kFallbackLanguage);
    }
    // Runs after a refusal too, since the switch to English also changes the words. With no engine
    // there is no scene to relabel, but the language stays chosen.
    if (engine::Engine* e = engine::Engine::TryCurrent()) engine::RelabelTexts(e->scene);
    return ok;
}

// Looks in the shown language and then in English before calling Tr, so a key found in neither
// gives the configuration's own description. Quest 3 is looked up as "quest.3".
std::string QuestFormat(const DailyQuestBase& quest) {
    const std::string key = "quest." + std::to_string(quest.id);
    if (engine::TextTable::Current().Find(engine::TextTable::Current().Language(), key) ||
        engine::TextTable::Current().Find(kFallbackLanguage, key))
        return engine::Tr(key);
    return quest.description;
}

}  // namespace fruitcup
