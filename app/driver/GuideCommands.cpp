// Driver commands and state of the level tutorials and the idle hint: `level-shown` (what the end
// of the transition into a level runs), `guide-over` (the cup tutorial's steps over a control)
// and the `hints` field of `state`.
#include <typeinfo>
#include <utility>

#include "app/driver/Driver.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/board/LevelManager.h"
#include "game/screens/UIGuide.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"

namespace fruitcup {
namespace {

// Two command handlers and one state callback, all looking up the singletons and screens they need
// at the moment they are called, so no game state is kept here between calls. `guide-over`
// resolves a screen's field to a live node with a rectangle, then gives the guide that rectangle
// and a callback that presses the node. `hints` takes the opposite direction: it reads the board
// and the guide through TryInstance and Registered and writes null for whichever is absent.
engine::Json Point(engine::Vec3 p) {
    return engine::Json{{"x", engine::ToJsonValue(p.x)}, {"y", engine::ToJsonValue(p.y)}};
}

// Which guide group of the overlay shows, by its field name, or null.
engine::Json ShownGuide(const UIGuide& guide) {
    // The order matters because the first active entry is the one named. If the hand and the match
    // group are both active the answer is "match"; "hint" comes out only when none of the five
    // groups before it is active.
    const std::pair<const char*, const engine::Ref<engine::Object>*> groups[] = {
        {"match", &guide.guideMatch},           {"magnet", &guide.guideMagnet},
        {"shuffle", &guide.guideShuffle},       {"selectCup", &guide.guideSelectCup},
        {"collection", &guide.guideCollection}, {"hint", &guide.cursorHand}};
    for (const auto& [name, ref] : groups)
        if (const engine::Object* o = ref->Get(); o && o->ActiveInHierarchy()) return name;
    return nullptr;
}

}  // namespace

void RegisterGuideCommands(Driver& driver) {
    driver.Register("level-shown", []() {
        GameManager& session = GameManager::Instance();
        // The seam may be unset, so it is tested first and the command fails rather than calling
        // an empty callable.
        if (!session.levelSeams.checkHardAlertDisplay)
            return Driver::Answer::Fail("nothing is set to run when a level comes on screen");
        session.levelSeams.checkHardAlertDisplay();
        return Driver::Answer::Ok();
    });
    // The cup tutorial's two steps over a control of a shown screen, as the new-cup screen and the
    // collection open them; the guide's button then presses that control.
    driver.Register("guide-over", [](std::string_view args) {
        CommandArgs a(args);
        const auto step = a.Word();
        const auto screenName = a.Word();
        const auto field = a.Word();
        // The null tests stand before the comparisons, so `*step` is read only when a first word
        // exists.
        if (!step || !screenName || !field || !a.AtEnd() || (*step != "collection" && *step != "select-cup"))
            return Driver::Answer::Fail("guide-over takes collection|select-cup SCREEN FIELD");
        const UILayer* screen = GameUI::FindShown(*screenName);
        if (!screen) return Driver::Answer::Fail("no shown screen " + std::string(*screenName));
        engine::Object* node = screen->FieldObject(*field);
        const auto* target = node ? node->GetComponent<engine::RectTransform>() : nullptr;
        if (!target)
            return Driver::Answer::Fail(std::string(*screenName) + " has no field " + std::string(*field) +
                                        " with a rectangle");
        UIGuide* guide = GameUI::Get<UIGuide>();
        if (!guide) return Driver::Answer::Fail("the tutorial guide (UI/UIGuide) cannot be made");
        // The press comes from the guide's button, possibly many frames later, so the callback
        // holds a Ref and asks it again then. A node that is gone by that time makes the press do
        // nothing.
        engine::Ref<engine::Object> covered = node;
        auto press = [covered] {
            // This fires onClick directly, with no raycast and no check that the button is
            // interactable. The command demands only a rectangle, so a field without a Button is
            // accepted and its press does nothing.
            if (engine::Object* o = covered.Get())
                if (engine::Button* b = o->GetComponent<engine::Button>()) b->onClick.Invoke();
        };
        if (*step == "collection") {
            guide->ShowCollectionGuide(*target, press);
        } else {
            guide->ShowSelectCupGuide(*target, press);
        }
        return Driver::Answer::Ok();
    });
    driver.RegisterStateField("hints", []() -> engine::Json {
        const LevelManager* board = LevelManager::TryInstance();
        // Without a board the whole field is null, even if a guide is on screen.
        if (!board) return nullptr;
        engine::Json out{{"guideCheckPending", board->GuideCheckPending()}};
        if (const auto& s = board->GetSuggestion()) {
            out["suggestion"] = {{"active", s->active},
                                 {"displayed", s->displayed},
                                 {"spacing", engine::ToJsonValue(s->spacing)},
                                 {"lastActive", engine::ToJsonValue(s->lastActive)}};
        } else {
            out["suggestion"] = nullptr;
        }
        const auto* guide = dynamic_cast<const UIGuide*>(GameUI::Registered(typeid(UIGuide)));
        // A guide that is registered but not active is reported as null, the same as one that does
        // not exist.
        if (guide && guide->IsActive()) {
            engine::Json g{{"shown", ShownGuide(*guide)}, {"swallowsTouches", guide->SwallowsTouches()}};
            // "hand" and "match" are present only while their objects are active, so a reader must
            // test for the key. The values are world positions with z left out, not screen pixels.
            if (const engine::Object* hand = guide->cursorHand.Get(); hand && hand->ActiveInHierarchy())
                g["hand"] = Point(hand->GetTransform().Position());
            if (const engine::Object* m = guide->guideMatch.Get(); m && m->ActiveInHierarchy())
                g["match"] = Point(m->GetTransform().Position());
            out["guide"] = std::move(g);
        } else {
            out["guide"] = nullptr;
        }
        return out;
    });
}

}  // namespace fruitcup
