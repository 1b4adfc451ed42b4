// The texts a player reads, one table per language, looked up by a stable key.
//
// The project loads its language tables (engine/ui/TextTable.cpp reads the JSON form
// {"texts": {"key": "text", ...}}), names the fallback language (its source texts) and picks the
// language shown. A Text whose template names a `textKey` takes its words from the table when it
// wakes and again whenever the language changes (RelabelTexts); code asks with Tr(key).
//
//   engine::TextTable& table = engine::TextTable::Current();
//   table.Add("en", {{"home.play", "Play"}});
//   table.Add("de", {{"home.play", "Spielen"}});
//   table.SetFallback("en");
//   table.Use("de");                       // false (and nothing changes) for a language not added
//   engine::Tr("home.play");               // "Spielen"
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class Object;
class Text;

class TextTable {
  public:
    using Texts = std::map<std::string, std::string, std::less<>>;

    /// The table the running program uses.
    static TextTable& Current();

    /// Adds (or replaces) the texts of language `code`.
    void Add(std::string code, Texts texts);
    /// Reads the JSON form of one language's table; nullopt and `*error` when it is not that form.
    static std::optional<Texts> Parse(std::string_view json, std::string* error);
    /// The language whose text stands in for a key another language lacks.
    void SetFallback(std::string code) { fallback_ = std::move(code); }
    /// Shows language `code`; false (nothing changes) when no table of that code was added.
    bool Use(std::string_view code);
    void Clear();

    [[nodiscard]] const std::string& Language() const { return language_; }
    [[nodiscard]] const std::string& Fallback() const { return fallback_; }
    [[nodiscard]] bool HasLanguage(std::string_view code) const {
        return tables_.find(code) != tables_.end();
    }
    [[nodiscard]] std::vector<std::string> Languages() const;
    /// The table of `code` (nullptr when not added).
    [[nodiscard]] const Texts* TableOf(std::string_view code) const;
    /// The text of `key` in the language shown, else in the fallback, else the key itself.
    [[nodiscard]] const std::string& Get(std::string_view key) const;
    /// The text of `key` in language `code`, or nullptr.
    [[nodiscard]] const std::string* Find(std::string_view code, std::string_view key) const;
    /// Counts the language changes, so a label knows whether its words are current.
    [[nodiscard]] std::uint32_t Generation() const { return generation_; }

  private:
    std::map<std::string, Texts, std::less<>> tables_;
    std::string language_;
    std::string fallback_;
    std::uint32_t generation_ = 0;
    mutable std::string missing_;
};

/// The text of `key` in the language shown (TextTable::Get of the current table).
[[nodiscard]] const std::string& Tr(std::string_view key);

/// Sets the words of every Text below `root` whose template names a key, in the language shown.
void RelabelTexts(Object& root);
/// The same for every object of `scene`.
void RelabelTexts(Scene& scene);

/// The placeholders ("{0}", "{1}", …) a text holds, in the order they first appear, each once.
[[nodiscard]] std::vector<int> Placeholders(std::string_view text);

}  // namespace engine
