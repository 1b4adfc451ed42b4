// Every text of every screen template (and of the toast strip) fits its box in every language, at 9:16 and
// 9:21: each template is laid out on a 720-unit-wide canvas of that shape (the safe area the whole screen),
// each text the player reads there (the keyed labels, and the words the code writes into its
// labels: titles, quest descriptions, the warning, the cup's level, the language names) is set in
// the game's own fonts as the desktop draws it, and a line wider than its box, or more lines than
// its box is high, fails naming the screen, the field and the language.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backends/sdl/Fonts.h"
#include "engine/backends/sdl/TextCache.h"
#include "engine/data/Json.h"
#include "engine/data/Template.h"
#include "engine/ui/TextTable.h"
#include "engine/ui/UiTypes.h"
#include "game/config/DataValidation.h"
#include "game/config/Languages.h"
#include "game/foundation/GameHelper.h"

#include "tests/common/ResourceRoot.h"

namespace fruitcup {
namespace {

namespace fs = std::filesystem;
using engine::Json;

const fs::path kData = FRUITCUP_TEST_DATA_DIR;

Json ReadJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return Json::parse(s.str(), nullptr, false);
}

engine::Vec2 Vec(const Json& rt, const char* key, engine::Vec2 fallback) {
    if (!rt.contains(key)) return fallback;
    return {rt[key].value("x", fallback.x), rt[key].value("y", fallback.y)};
}

// A box's size from its parent's, as RectTransform lays it out: the anchors' share of the parent
// plus sizeDelta (or the edges' offsets).
engine::Vec2 BoxSize(const Json& rt, engine::Vec2 parent) {
    const engine::Vec2 aMin = Vec(rt, "anchorMin", {0.5f, 0.5f}), aMax = Vec(rt, "anchorMax", {0.5f, 0.5f});
    engine::Vec2 delta = Vec(rt, "sizeDelta", {100, 100});
    if (rt.contains("offsetMin") || rt.contains("offsetMax")) {
        const engine::Vec2 lo = Vec(rt, "offsetMin", {0, 0}), hi = Vec(rt, "offsetMax", {0, 0});
        delta = {hi.x - lo.x, hi.y - lo.y};
    }
    return {(aMax.x - aMin.x) * parent.x + delta.x, (aMax.y - aMin.y) * parent.y + delta.y};
}

struct Label {
    std::string where;  // the object's path in the template
    engine::Vec2 box;
    Json text;  // the Text component
};

void CollectLabels(const Json& node, const std::string& path, engine::Vec2 parent, std::vector<Label>& out) {
    const std::string where = path.empty() ? node.value("name", "") : path + "/" + node.value("name", "");
    engine::Vec2 box = parent;
    const Json* text = nullptr;
    if (node.contains("components"))
        for (const Json& c : node["components"]) {
            if (c.value("type", "") == "RectTransform") box = BoxSize(c, parent);
            if (c.value("type", "") == "Text") text = &c;
        }
    if (text) out.push_back({where, box, *text});
    if (node.contains("children"))
        for (const Json& child : node["children"]) CollectLabels(child, where, box, out);
}

// The words the code writes into a template's label, by screen and object path ending; each
// language's words are made from its table.
struct CodeText {
    const char* screen;
    const char* ending;
    std::function<std::vector<std::string>()> words;
};

std::vector<std::string> Keys(std::initializer_list<const char*> keys) {
    std::vector<std::string> out;
    for (const char* k : keys) out.push_back(engine::Tr(k));
    return out;
}

const std::vector<CodeText>& CodeTexts() {
    static const std::vector<CodeText> texts = {
        {"UISkinClaimed", "/TextTitle",
         [] {
             return Keys({"cup_claimed.awaits", "cup_claimed.unlocked"});
         }},
        {"UIPopupWarning", "/Description", [] { return Keys({"warning.quit_text"}); }},
        {"ToastBehaviour", "/Message",
         [] {
             return Keys({"toast.not_enough_coin", "toast.lives_refilled"});
         }},
        {"UIPopupCollection", "/TextReach",
         [] { return std::vector{GameHelper::CreateText(engine::Tr("collection.reach"), 40)}; }},
        {"UIGamePlay", "/Level/Text", [] { return std::vector{engine::Tr("hud.level_prefix") + "40"}; }},
        {"UIPopupSettings", "/ButtonLanguage/Label",
         [] {
             std::vector<std::string> names;
             for (const LanguageInfo& l : kLanguages) names.emplace_back(l.name);
             return names;
         }},
        {"UIPopupDailyQuest", "/TextDescription",
         [] {
             std::vector<std::string> quests;
             const int numbers[] = {1, 1, 3, 5, 10, 1, 3, 7};
             for (int id = 1; id <= 8; ++id)
                 quests.push_back(
                     GameHelper::CreateText(engine::Tr("quest." + std::to_string(id)), numbers[id - 1]));
             return quests;
         }},
        {"UIQuestNotice", "/TextDescription",
         [] {
             std::vector<std::string> quests;
             for (int id = 1; id <= 8; ++id)
                 quests.push_back(GameHelper::CreateText(engine::Tr("quest." + std::to_string(id)), 10));
             return quests;
         }},
    };
    return texts;
}

engine::FontFamily Family(const Json& t) {
    return t.value("fontFamily", "Sans") == "Display" ? engine::FontFamily::Display
                                                      : engine::FontFamily::Sans;
}
engine::FontStyle Style(const Json& t) {
    return t.value("fontStyle", "Regular") == "Bold" ? engine::FontStyle::Bold : engine::FontStyle::Regular;
}

class TextFit : public ::testing::Test {
  protected:
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    engine::Fonts fonts;
    std::unique_ptr<engine::TextCache> cache;

    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(surface);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_TRUE(renderer) << SDL_GetError();
        std::string error;
        ASSERT_TRUE(fonts.Load(kData.string(), error)) << error;
        cache = std::make_unique<engine::TextCache>(renderer, fonts);
        DataReport report;
        {
            test::ResourceRoot root(kData.string());
            LoadLanguages(nullptr, report);
        }
        ASSERT_TRUE(report.Ok()) << report.Text();
    }
    void TearDown() override {
        (void)UseLanguage(kFallbackLanguage);
        cache.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    // Why `words` does not fit `label` (empty when it does).
    std::string Misfit(const Label& label, const std::string& words) {
        const Json& t = label.text;
        const int size = t.value("fontSize", 14);
        const bool wrap = t.value("wrap", true);
        const int outline = static_cast<int>(std::lround(t.value("outlineWidth", 0.0)));
        const int width = static_cast<int>(std::floor(label.box.x));
        const engine::TextCache::Block* block =
            cache->Get(Family(t), Style(t), size, wrap ? std::max(1, width) : 0, outline, words);
        if (!block) return "its font cannot be had";
        constexpr float kSlack = 2;  // units of rounding in the drawing
        for (const auto& line : block->lines)
            if (static_cast<float>(line.width) > label.box.x + kSlack)
                return "a line " + std::to_string(line.width) + " wide runs out of its box " +
                       std::to_string(width) + " wide";
        const float spacing = static_cast<float>(t.value("lineSpacing", 1.0));
        const float height =
            static_cast<float>(block->lineSkip) * spacing * static_cast<float>(block->lines.size() - 1) +
            static_cast<float>(block->lineHeight);
        if (block->lines.size() > 1 && height > label.box.y + kSlack)
            return std::to_string(block->lines.size()) + " lines, " +
                   std::to_string(static_cast<int>(height)) + " high, are cut by a box " +
                   std::to_string(static_cast<int>(label.box.y)) + " high";
        return {};
    }
};

TEST_F(TextFit, EveryTextOfEveryScreenFitsInEveryLanguageAt9x16And9x21) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kData / "UI"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    files.push_back(kData / "ToastBehaviour.json");  // the toast strip, over every screen
    ASSERT_GT(files.size(), 15u);
    int checked = 0;
    for (const engine::Vec2 canvas : {engine::Vec2{720, 1280}, engine::Vec2{720, 1680}}) {
        const std::string shape = canvas.y > 1300 ? "9:21" : "9:16";
        for (const fs::path& file : files) {
            const Json tree = ReadJson(file);
            ASSERT_TRUE(tree.is_object()) << file;
            const std::string screen = file.stem().string();
            std::vector<Label> labels;
            CollectLabels(tree, "", canvas, labels);
            for (const LanguageInfo& l : kLanguages) {
                ASSERT_TRUE(UseLanguage(l.code));
                for (const Label& label : labels) {
                    std::vector<std::string> words;
                    if (const std::string key = label.text.value("textKey", ""); !key.empty())
                        words.push_back(engine::Tr(key));
                    for (const CodeText& c : CodeTexts())
                        if (screen == c.screen && label.where.ends_with(c.ending))
                            for (std::string& w : c.words()) words.push_back(std::move(w));
                    for (const std::string& w : words) {
                        ++checked;
                        const std::string why = Misfit(label, w);
                        EXPECT_TRUE(why.empty()) << screen << ", field " << label.where << ", " << l.code
                                                 << " at " << shape << ": \"" << w << "\": " << why;
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

}  // namespace
}  // namespace fruitcup
