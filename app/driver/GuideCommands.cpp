// Driver commands and state of the level tutorials and the idle hint: `level-shown` (what the end
// of the transition into a level runs) and the `hints` field of `state`.
#include <typeinfo>
#include <utility>

#include "app/driver/Driver.h"
#include "game/board/LevelManager.h"
#include "game/screens/UIGuide.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"

namespace fruitcup {
namespace {

engine::Json Point(engine::Vec3 p) {
    return engine::Json{{"x", engine::ToJsonValue(p.x)}, {"y", engine::ToJsonValue(p.y)}};
}

// Which guide group of the overlay shows, by its field name, or null.
engine::Json ShownGuide(const UIGuide& guide) {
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
        if (!session.levelSeams.checkHardAlertDisplay)
            return Driver::Answer::Fail("nothing is set to run when a level comes on screen");
        session.levelSeams.checkHardAlertDisplay();
        return Driver::Answer::Ok();
    });
    driver.RegisterStateField("hints", []() -> engine::Json {
        const LevelManager* board = LevelManager::TryInstance();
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
        if (guide && guide->IsActive()) {
            engine::Json g{{"shown", ShownGuide(*guide)}, {"swallowsTouches", guide->SwallowsTouches()}};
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
