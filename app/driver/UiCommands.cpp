// Driver commands for the screens: which are shown, what a player sees of a screen's fields,
// pressing a screen's button or toggle (or an entry of a list field) the way a touch on its
// centre would (through the UI event system, so whatever covers it takes the touch instead), the
// device's back key, and whether a screen is the one in front.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/driver/Driver.h"
#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/events/Event.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/ui/GameUI.h"

namespace fruitcup {
namespace {

std::string ShownList() {
    std::vector<UILayer*> shown;
    GameUI::ActiveLayers(shown);
    std::string text;
    for (UILayer* l : shown) text += (text.empty() ? "" : ", ") + std::string(l->TypeName());
    return text.empty() ? "none" : text;
}

// One field that a screen's template names: a reference ({"ref": …}) or a list of them.
struct ScreenField {
    std::string name;
    bool list = false;
    engine::Object* node = nullptr;      // a plain field's node; none when it is gone
    std::vector<engine::Object*> items;  // a list field's entries; none for one that is gone
};

// The node at `path` (from the template's root) in the live screen whose root is `root`.
engine::Object* AtPath(engine::Object& root, const std::string& path) {
    if (path.empty() || path == ".") return &root;
    return root.Find(path);
}

bool IsRef(const engine::Json& value) {
    if (!value.is_object()) return false;
    auto ref = value.find("ref");
    return ref != value.end() && ref->is_string();
}

// Every field the template of `screen` names, in the template's order, resolved to the live
// screen: a plain field through the screen's own reference to it, a list field through the
// screen's ListField when it keeps that list, else by the entries' paths. False, with the
// reason in `error`, when the template cannot be read.
bool TemplateFields(const UILayer& screen, std::vector<ScreenField>& out, std::string& error) {
    const std::string typeName(screen.TypeName());
    const std::string file = "UI/" + typeName + ".json";
    std::optional<std::string> text = engine::Resources::ReadText(file);
    engine::Json templ = text ? engine::ParseJson(*text).value_or(engine::Json()) : engine::Json();
    const engine::Json* component = nullptr;
    if (templ.is_object() && templ.contains("components") && templ["components"].is_array())
        for (const engine::Json& c : templ["components"])
            if (!component && c.is_object() && c.value("type", std::string()) == typeName) component = &c;
    if (!component) {
        error = "the template " + file + " of " + typeName + " cannot be read";
        return false;
    }
    // The screen sits on its template's root (GameUI loads no other kind), so paths start there.
    engine::Object& root = screen.Owner();
    out.clear();
    for (auto it = component->begin(); it != component->end(); ++it) {
        const engine::Json& value = it.value();
        ScreenField field;
        field.name = it.key();
        if (IsRef(value)) {
            bool kept = false;
            for (const auto& [name, ref] : screen.FieldObjects())
                if (name == field.name) {
                    field.node = ref.Get();
                    kept = true;
                }
            if (!kept) field.node = AtPath(root, value["ref"].get<std::string>());
        } else if (value.is_array()) {
            bool refs = !value.empty();
            for (const engine::Json& entry : value) refs = refs && IsRef(entry);
            field.list = true;
            if (!screen.ListField(field.name, field.items)) {
                field.items.clear();
                if (!refs) continue;  // not a list of references, and the screen keeps none by that name
                for (const engine::Json& entry : value)
                    field.items.push_back(AtPath(root, entry["ref"].get<std::string>()));
            }
        } else {
            continue;
        }
        out.push_back(std::move(field));
    }
    return true;
}

// What a player sees of `node`: whether it shows, and the state of its label, button, toggle,
// slider and filled image; null when the node is gone.
engine::Json Seen(const engine::Object* node) {
    if (!node) return nullptr;
    engine::Json seen = {{"active", node->ActiveInHierarchy()}};
    if (const auto* label = node->GetComponent<engine::Text>()) seen["text"] = label->GetText();
    if (const auto* button = node->GetComponent<engine::Button>())
        seen["interactable"] = button->IsInteractable();
    if (const auto* toggle = node->GetComponent<engine::Toggle>()) seen["isOn"] = toggle->IsOn();
    if (const auto* slider = node->GetComponent<engine::Slider>()) seen["value"] = slider->Value();
    if (const auto* image = node->GetComponent<engine::Image>();
        image && image->Type() == engine::ImageType::Filled)
        seen["fill"] = image->FillAmount();
    return seen;
}

// A field as written in a command: a name, and for a list's entry an index ("slots[2]").
struct NamedField {
    std::string_view name;
    std::optional<std::size_t> index;
    bool ok = false;
};

NamedField ParseFieldName(std::string_view text) {
    NamedField named;
    auto open = text.find('[');
    if (open == std::string_view::npos) {
        named.name = text;
        named.ok = text.find(']') == std::string_view::npos;
        return named;
    }
    named.name = text.substr(0, open);
    std::string_view digits = text.substr(open + 1);
    if (named.name.empty() || digits.size() < 2 || digits.back() != ']') return named;
    digits.remove_suffix(1);
    for (char c : digits)
        if (c < '0' || c > '9') return named;
    std::size_t index = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return named;
    named.index = index;
    named.ok = true;
    return named;
}

// The fields of `screen` that hold a C, for error messages: "buttonPlay, slots[0..2]".
template <class C>
std::string ControlFields(const UILayer& screen) {
    std::vector<ScreenField> fields;
    std::string ignored;
    if (!TemplateFields(screen, fields, ignored)) {
        fields.clear();
        for (const auto& [name, ref] : screen.FieldObjects()) fields.push_back({name, false, ref.Get(), {}});
    }
    auto holds = [](const engine::Object* node) { return node && node->GetComponent<C>(); };
    std::string text;
    for (const ScreenField& f : fields) {
        std::string entry;
        if (!f.list && holds(f.node)) entry = f.name;
        if (f.list) {
            bool any = false;
            for (const engine::Object* item : f.items) any = any || holds(item);
            if (any)
                entry = f.name +
                        (f.items.size() == 1 ? "[0]" : "[0.." + std::to_string(f.items.size() - 1) + "]");
        }
        if (!entry.empty()) text += (text.empty() ? "" : ", ") + entry;
    }
    return text.empty() ? "none" : text;
}

// The node that `named` names in the shown screen `screen`, or an error message.
engine::Object* FieldNode(const UILayer& screen, std::string_view screenName, std::string_view written,
                          const NamedField& named, const char* kind, std::string& error) {
    if (!named.index)
        if (engine::Object* node = screen.FieldObject(named.name)) return node;
    const std::string label = std::string(screenName) + "." + std::string(named.name);
    std::vector<ScreenField> fields;
    if (!TemplateFields(screen, fields, error) && named.index) return nullptr;
    const ScreenField* field = nullptr;
    for (const ScreenField& f : fields)
        if (f.name == named.name) field = &f;
    if (!field) {
        error = std::string(screenName) + " has no field " + std::string(named.name) + " (its " + kind +
                " fields: " +
                (std::string_view(kind) == "button" ? ControlFields<engine::Button>(screen)
                                                    : ControlFields<engine::Toggle>(screen)) +
                ")";
        return nullptr;
    }
    if (!named.index) {
        error = field->list
                    ? label + " is a list field: name an entry, like " + std::string(named.name) + "[0]"
                    : label + " is gone";
        return nullptr;
    }
    if (!field->list) {
        error = label + " is not a list field";
        return nullptr;
    }
    if (*named.index >= field->items.size()) {
        error = label + " has " + std::to_string(field->items.size()) +
                (field->items.size() == 1 ? " entry" : " entries") + ": there is no " + std::string(written);
        return nullptr;
    }
    engine::Object* node = field->items[*named.index];
    if (!node) error = std::string(screenName) + "." + std::string(written) + " is gone";
    return node;
}

// The control of type C held in field `field` (or entry `field[I]` of a list field) of the shown
// screen `screenName`, and the screen pixel at its centre; an error message instead when there
// is none.
template <class C>
struct Target {
    C* control = nullptr;
    engine::Vec2 centre{};
    std::string error;
};

template <class C>
Target<C> FindTarget(std::string_view command, std::string_view args, const char* kind) {
    Target<C> t;
    CommandArgs a(args);
    const std::string_view screenName = a.Word().value_or("");
    const std::string_view field = a.Word().value_or("");
    if (screenName.empty() || field.empty() || !a.AtEnd()) {
        t.error = std::string(command) + " takes a screen type and a field, like: " + std::string(command) +
                  " UIHome " + (std::string_view(kind) == "button" ? "buttonPlay" : "toggleSound");
        return t;
    }
    UILayer* screen = GameUI::FindShown(screenName);
    if (!screen) {
        t.error = "no shown screen " + std::string(screenName) + " (shown: " + ShownList() + ")";
        return t;
    }
    NamedField named = ParseFieldName(field);
    if (!named.ok) {
        t.error = std::string(command) +
                  " takes a field name, or a list field's entry by its index from 0, like slots[2]: " +
                  std::string(field) + " is neither";
        return t;
    }
    engine::Object* node = FieldNode(*screen, screenName, field, named, kind, t.error);
    if (!node) return t;
    const std::string label = std::string(screenName) + "." + std::string(field);
    t.control = node->GetComponent<C>();
    if (!t.control) {
        t.error = label + " holds no " + kind;
        return t;
    }
    engine::Canvas::ForceUpdateCanvases();
    const engine::RectTransform* rect = node->GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = node->GetComponentInParent<engine::Canvas>();
    if (!rect || !canvas) {
        t.error = label + " is not on a canvas";
        t.control = nullptr;
        return t;
    }
    t.centre = canvas->WorldToScreen(rect->WorldCenter());
    return t;
}

// The topmost UI object under `at` ("" when none, or when UI input is off).
std::string TopName(engine::Vec2 at) {
    engine::EventSystem* events = engine::EventSystem::Current();
    if (!events) return {};
    std::vector<engine::Object*> hits;
    events->RaycastAll(at, hits);
    return hits.empty() ? std::string() : hits.front()->Name();
}

// A touch on `at`: down, one frame, up, one frame.
void Touch(Driver& driver, engine::Vec2 at) {
    driver.Backend().PointerDown(at);
    driver.Backend().RunFrames(1);
    driver.Backend().PointerUp(at);
    driver.Backend().RunFrames(1);
}

bool OnScreen(Driver& driver, engine::Vec2 p) {
    const auto& s = driver.GetEngine().platform.screen;
    return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(s.width) && p.y <= static_cast<float>(s.height);
}

engine::Json Pixel(engine::Vec2 p) {
    return {{"x", p.x}, {"y", p.y}};
}

// The shown screen drawn in front of the others: the highest layer's group is drawn last, and in
// a group its last child (a screen shown goes to the end of its group), whatever order the stack
// lists them in. None when no screen is shown.
UILayer* FrontScreen() {
    std::vector<UILayer*> shown;
    GameUI::ActiveLayers(shown);
    UILayer* front = nullptr;
    std::pair<int, std::size_t> frontKey{};
    for (UILayer* l : shown) {
        const std::pair<int, std::size_t> key{l->Traits().layer, l->Owner().SiblingIndex()};
        if (!front || key >= frontKey) {
            front = l;
            frontKey = key;
        }
    }
    return front;
}

}  // namespace

void RegisterUiCommands(Driver& driver) {
    driver.RegisterStateField("screens", [] {
        engine::Json list = engine::Json::array();
        std::vector<UILayer*> shown;
        GameUI::ActiveLayers(shown);
        for (UILayer* l : shown) list.push_back(std::string(l->TypeName()));
        return list;
    });
    driver.RegisterStateField("interactable", [] { return GameUI::IsInteractable(); });

    driver.Register("click", [&driver](std::string_view args) {
        Target<engine::Button> t = FindTarget<engine::Button>("click", args, "button");
        if (!t.control) return Driver::Answer::Fail(t.error);
        if (!OnScreen(driver, t.centre)) return Driver::Answer::Fail("the button's centre is off the screen");
        std::string hit = TopName(t.centre);
        int clicks = 0;
        engine::ScopedSubscription counting = t.control->onClick.Subscribe([&clicks] { ++clicks; });
        Touch(driver, t.centre);
        return Driver::Answer::Ok({{"clicked", clicks > 0},
                                   {"hit", hit.empty() ? engine::Json(nullptr) : engine::Json(hit)},
                                   {"at", Pixel(t.centre)},
                                   {"frame", driver.GetEngine().time.frameCount}});
    });
    driver.Register("toggle", [&driver](std::string_view args) {
        Target<engine::Toggle> t = FindTarget<engine::Toggle>("toggle", args, "toggle");
        if (!t.control) return Driver::Answer::Fail(t.error);
        if (!OnScreen(driver, t.centre)) return Driver::Answer::Fail("the toggle's centre is off the screen");
        std::string hit = TopName(t.centre);
        engine::Ref<engine::Toggle> toggle = t.control;
        int changes = 0;
        engine::ScopedSubscription counting =
            t.control->onValueChanged.Subscribe([&changes](bool) { ++changes; });
        Touch(driver, t.centre);
        engine::Json isOn = toggle ? engine::Json(toggle->IsOn()) : engine::Json(nullptr);
        return Driver::Answer::Ok({{"toggled", changes > 0},
                                   {"isOn", isOn},
                                   {"hit", hit.empty() ? engine::Json(nullptr) : engine::Json(hit)},
                                   {"at", Pixel(t.centre)},
                                   {"frame", driver.GetEngine().time.frameCount}});
    });
    driver.Register("ui", [](std::string_view args) {
        CommandArgs a(args);
        const std::string_view screenName = a.Word().value_or("");
        if (screenName.empty() || !a.AtEnd())
            return Driver::Answer::Fail("ui takes a screen type, like: ui UIHome");
        UILayer* screen = GameUI::FindShown(screenName);
        if (!screen)
            return Driver::Answer::Fail("no shown screen " + std::string(screenName) +
                                        " (shown: " + ShownList() + ")");
        std::vector<ScreenField> fields;
        std::string error;
        if (!TemplateFields(*screen, fields, error)) return Driver::Answer::Fail(error);
        engine::Json seen = engine::Json::object();
        for (const ScreenField& f : fields) {
            if (!f.list) {
                seen[f.name] = Seen(f.node);
                continue;
            }
            engine::Json items = engine::Json::array();
            for (const engine::Object* item : f.items) items.push_back(Seen(item));
            seen[f.name] = {{"items", std::move(items)}};
        }
        return Driver::Answer::Ok({{"screen", std::string(screenName)}, {"fields", std::move(seen)}});
    });
    driver.Register("on-top", [&driver](std::string_view args) {
        CommandArgs a(args);
        const std::string_view screenName = a.Word().value_or("");
        if (screenName.empty() || !a.AtEnd())
            return Driver::Answer::Fail("on-top takes a screen type, like: on-top UIHome");
        if (!GameUI::FindShown(screenName))
            return Driver::Answer::Fail(std::string(screenName) + " is not shown (shown: " + ShownList() +
                                        ")");
        UILayer* front = FrontScreen();
        if (front && front->TypeName() != screenName)
            return Driver::Answer::Fail(std::string(screenName) +
                                        " is not on top: " + std::string(front->TypeName()) +
                                        " is in front of it (shown: " + ShownList() + ")");
        return Driver::Answer::Ok(
            {{"screen", std::string(screenName)}, {"frame", driver.GetEngine().time.frameCount}});
    });
    driver.Register("back", [&driver]() {
        driver.Backend().BackKey();
        return Driver::Answer::Ok();
    });
}

}  // namespace fruitcup
