/*
 * Keeps one map of key to text per language code and answers lookups for the language shown. Parse
 * builds such a map from JSON without storing it; Add stores it, and Use then picks a language
 * that must already have been added. Adding, switching and clearing raise a generation counter, by
 * which a label can tell that its words are out of date. RelabelTexts then has the labels below an
 * object or in a scene take their words again.
 */
#include "engine/ui/TextTable.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/data/Json.h"
#include "engine/ui/Graphic.h"

namespace engine {

TextTable& TextTable::Current() {
    static TextTable table;
    return table;
}

void TextTable::Add(std::string code, Texts texts) {
    tables_.insert_or_assign(std::move(code), std::move(texts));
    // Raised whatever the code is, since the new texts may replace those of the language shown or
    // of the fallback.
    ++generation_;
}

std::optional<TextTable::Texts> TextTable::Parse(std::string_view json, std::string* error) {
    std::string parseError;
    std::optional<Json> doc = ParseJson(json, &parseError);
    auto fail = [&](std::string what) -> std::optional<Texts> {
        if (error) *error = std::move(what);
        return std::nullopt;
    };
    if (!doc) return fail(parseError);
    if (!doc->is_object() || !doc->contains("texts") || !(*doc)["texts"].is_object())
        return fail("a language table is an object with an object \"texts\"");
    Texts texts;
    const Json& entries = (*doc)["texts"];
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        // One entry that is not a string rejects the whole table, so the caller gets all the texts
        // or none.
        if (!it.value().is_string()) return fail("texts." + it.key() + " should be a text");
        texts.emplace(it.key(), it.value().get<std::string>());
    }
    return texts;
}

bool TextTable::Use(std::string_view code) {
    if (!HasLanguage(code)) return false;
    // Picking the language already shown succeeds but leaves the counter alone.
    if (language_ != code) {
        language_ = std::string(code);
        ++generation_;
    }
    return true;
}

void TextTable::Clear() {
    tables_.clear();
    language_.clear();
    fallback_.clear();
    ++generation_;
}

std::vector<std::string> TextTable::Languages() const {
    std::vector<std::string> codes;
    for (const auto& [code, texts] : tables_) codes.push_back(code);
    return codes;
}

const TextTable::Texts* TextTable::TableOf(std::string_view code) const {
    auto it = tables_.find(code);
    return it == tables_.end() ? nullptr : &it->second;
}

const std::string* TextTable::Find(std::string_view code, std::string_view key) const {
    const Texts* texts = TableOf(code);
    if (!texts) return nullptr;
    auto it = texts->find(key);
    return it == texts->end() ? nullptr : &it->second;
}

const std::string& TextTable::Get(std::string_view key) const {
    if (const std::string* t = Find(language_, key)) return *t;
    if (const std::string* t = Find(fallback_, key)) return *t;
    // Each miss rewrites this one buffer, so a reference to a missing key's text holds only until
    // the next miss.
    missing_.assign(key);
    return missing_;
}

const std::string& Tr(std::string_view key) {
    return TextTable::Current().Get(key);
}

void RelabelTexts(Object& root) {
    std::vector<Text*> texts;
    root.GetComponentsInChildren(texts, true);
    for (Text* t : texts) t->Relabel();
}

void RelabelTexts(Scene& scene) {
    const std::vector<Object*> roots = scene.Roots();
    for (Object* root : roots) RelabelTexts(*root);
}

std::vector<int> Placeholders(std::string_view text) {
    std::vector<int> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        std::size_t j = i + 1;
        int n = 0;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') n = n * 10 + (text[j++] - '0');
        // Needs at least one digit and then a closing brace, so "{}" and "{a}" are passed over.
        // "{1} of {0}, {1}" gives 1, 0.
        if (j == i + 1 || j >= text.size() || text[j] != '}') continue;
        if (std::find(found.begin(), found.end(), n) == found.end()) found.push_back(n);
        i = j;
    }
    return found;
}

}  // namespace engine
