// Driver commands for the screens: which are shown, pressing a screen's button or toggle the way
// a touch on its centre would (through the UI event system, so whatever covers it takes the
// touch instead), and the device's back key.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/driver/Driver.h"
#include "engine/core/Object.h"
#include "engine/events/Event.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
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

// The control of type C held in field `field` of the shown screen `screenName`, and the screen
// pixel at its centre; an error message instead when there is none.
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
    engine::Object* node = screen->FieldObject(field);
    if (!node) {
        std::string fields;
        for (const auto& [name, ref] : screen->FieldObjects())
            if (ref.Get() && ref.Get()->template GetComponent<C>())
                fields += (fields.empty() ? "" : ", ") + name;
        t.error = std::string(screenName) + " has no field " + std::string(field) + " (its " + kind +
                  " fields: " + (fields.empty() ? "none" : fields) + ")";
        return t;
    }
    t.control = node->GetComponent<C>();
    if (!t.control) {
        t.error = std::string(screenName) + "." + std::string(field) + " holds no " + kind;
        return t;
    }
    engine::Canvas::ForceUpdateCanvases();
    const engine::RectTransform* rect = node->GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = node->GetComponentInParent<engine::Canvas>();
    if (!rect || !canvas) {
        t.error = std::string(screenName) + "." + std::string(field) + " is not on a canvas";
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
    driver.Register("back", [&driver]() {
        driver.Backend().BackKey();
        return Driver::Answer::Ok();
    });
}

}  // namespace fruitcup
