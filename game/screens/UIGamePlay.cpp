/*
 * Runs the controls and counters drawn over the board during a level. Start binds the buttons,
 * frames the board, places the extra-order and dish buttons at the board's points and subscribes
 * to progress and coins, while Show resets the display from the player's record. Both boosters
 * share one path driven by a table, and the extra cup and dishes go through offers whose callbacks
 * change the board. Progress arrives as the share still left: a routine eases the bar towards it
 * while the percent shows the share done. Going home abandons the level first and clears it under
 * the transition.
 */
#include "game/screens/UIGamePlay.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextTable.h"
#include "game/board/LevelManager.h"
#include "game/board/ObjectPoint.h"
#include "game/config/Constant.h"
#include "game/foundation/GameExtensions.h"
#include "game/screens/PopupParts.h"
#include "game/screens/ScreenSeams.h"
#include "game/screens/UIPopupExtra.h"
#include "game/screens/UIPopupWarning.h"
#include "game/services/Analytics.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"

namespace fruitcup {
namespace {

GameData& Record() {
    return GameManager::Instance().gameData();
}
// Reads the record anew on each call, so a handler that may change the level has to keep the
// number beforehand, as OnButtonReplayClick does.
int Level() {
    return Record().level;
}

// For a Ref to an Object both overloads match and the language prefers this plain function, so the
// template's Owner() is asked of components only.
void SetActive(const engine::Ref<engine::Object>& object, bool active) {
    if (engine::Object* o = object.Get()) o->SetActive(active);
}
template <class C>
void SetActive(const engine::Ref<C>& component, bool active) {
    if (C* c = component.Get()) c->Owner().SetActive(active);
}

// Writes `value` followed by `suffix` into the label, in place: the label's text keeps its
// buffer, so a running count allocates nothing.
void WriteNumber(const engine::Ref<engine::Text>& label, long long value, std::string_view suffix = {},
                 std::string_view prefix = {}) {
    engine::Text* t = label.Get();
    if (!t) return;
    char buffer[48];
    char* end = buffer;
    end = std::copy(prefix.begin(), prefix.end(), end);
    end = std::to_chars(end, buffer + 32, value).ptr;
    end = std::copy(suffix.begin(), suffix.end(), end);
    t->SetText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

// Puts a control at world point `at` (its own z kept when `keepZ`). A control's rectangle places
// it from its anchored position, so that moves with it: the controls placed over the board have
// their anchors at the centre of a parent that fills the screen, where the anchored position is
// the local position.
void PlaceAt(engine::Object& control, engine::Vec3 at, bool keepZ) {
    engine::Transform& t = control.GetTransform();
    if (keepZ) at.z = t.Position().z;
    // The world position goes in first, because the anchored position below is read back from the
    // local position that results.
    t.SetPosition(at);
    if (auto* rect = control.GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition({t.LocalPosition().x, t.LocalPosition().y});
}

// 3t² − 2t³: flat at both ends.
float EaseInOut(float t) {
    // For t = 0.25 this gives 0.0625 * 2.5 = 0.15625, for 0.5 exactly 0.5, and 0 and 1 map to
    // themselves.
    return t * t * (3.0f - 2.0f * t);
}

// Nearest whole number, halves to the even neighbour.
long long RoundHalfEven(float value) {
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    return std::llrint(static_cast<double>(value));
}

// What the HUD has of each booster: its controls, the board's checks and actions, the extras
// offer that refills it and the name its button is reported with.
struct HudBooster {
    // Controls are named by pointer to member, so one constant table serves whichever HUD object
    // applies it with this->*.
    engine::Ref<UIButton> UIGamePlay::*button;
    engine::Ref<engine::Text> UIGamePlay::*number;
    engine::Ref<engine::Object> UIGamePlay::*countBadge;
    engine::Ref<engine::Object> UIGamePlay::*adBadge;
    bool (*canUse)(const LevelManager&);
    void (*use)(LevelManager&);
    void (UIPopupExtra::*offer)(UIPopupExtra::Action);
    std::string_view buttonName;
};

// In the order of Booster.
constexpr HudBooster kHudBoosters[] = {
    {&UIGamePlay::buttonMagnet, &UIGamePlay::textMagnetNumber, &UIGamePlay::magnetCount,
     &UIGamePlay::magnetIconAd, [](const LevelManager& board) { return board.CanUseMagnet(); },
     [](LevelManager& board) { board.Magnet(); }, &UIPopupExtra::ShowExtraMagnet, "buttonMagnet"},
    {&UIGamePlay::buttonShuffle, &UIGamePlay::textShuffleNumber, &UIGamePlay::shuffleCount,
     &UIGamePlay::shuffleIconAd, [](const LevelManager& board) { return board.CanShuffle(); },
     [](LevelManager& board) { board.Shuffle(); }, &UIPopupExtra::ShowExtraShuffle, "buttonShuffle"},
};

// The enumerator's value is the index, so a new Booster needs its row in the table before it is
// passed here.
const HudBooster& HudOf(Booster booster) {
    return kHudBoosters[static_cast<std::size_t>(booster)];
}

}  // namespace

void UIGamePlay::Start() {
    UILayer::Start();
    // The first frame: the controls' handlers, then the board's framing under this screen.
    Bind(buttonHome, &UIGamePlay::OnButtonHomeClick);
    Bind(buttonSettings, &UIGamePlay::OnButtonSettingsClick);
    Bind(buttonAddOrder, &UIGamePlay::OnButtonAddOrderClick);
    Bind(buttonReplay, &UIGamePlay::OnButtonReplayClick);
    Bind(buttonMagnet, &UIGamePlay::OnButtonMagnetClick);
    Bind(buttonShuffle, &UIGamePlay::OnButtonShuffleClick);
    for (const auto& [toggle, which] : popup::kSwitches<UIGamePlay>)
        Bind(this->*toggle, popup::SwitchHandler(which));

    // Without a board the buttons are still bound, but nothing is placed and no progress is
    // followed.
    if (LevelManager* board = LevelManager::TryInstance()) {
        const engine::Vec3 top = board->PinTopPosition();
        const engine::Vec3 bottom = pinBotPoint.Get() ? pinBotPoint->GetTransform().Position() : top;
        // Hands the board the midpoint of the two pins: a top at y = 6 and a bottom at y = -4 give
        // y = 1. Without a bottom pin both ends are the top, so the midpoint is the top itself.
        board->SetLayoutAdjust({(top.x + bottom.x) * 0.5f, (top.y + bottom.y) * 0.5f, 0});
        if (UIButton* add = buttonAddOrder.Get()) PlaceAt(add->Owner(), board->GetExtraOrderPosition(), true);
        // One dish button per lockable slot: the template's first, then copies of it.
        std::vector<UIButton*> dishes;
        for (const auto& ref : buttonAddDishes)
            if (UIButton* b = ref.Get()) dishes.push_back(b);
        if (!dishes.empty()) {
            GameExtensions::DeactivateObjectInList(dishes);
            // Kept as a pointer to the button, not a reference into the list, so it stays valid if
            // the list grows in the loop.
            UIButton* templ = dishes.front();
            engine::Transform* parentTransform = templ->GetTransform().Parent();
            engine::Object* parent = parentTransform ? &parentTransform->Owner() : nullptr;
            dishSlots_ = board->GetExtraFruitQueuePoints();
            for (std::size_t i = 0; i < dishSlots_.size(); ++i) {
                UIButton* button = GameExtensions::CloneObjectInList(dishes, *templ, parent);
                PlaceAt(button->Owner(), dishSlots_[i]->GetTransform().Position(), false);
                button->GetTransform().SetLocalScale({1, 1, 1});
                // The index is captured, not the button. OnButtonAddDishClick uses it for both
                // buttonAddDishes and dishSlots_, so entry i of each must belong to the same slot.
                Bind(button, [i](UIGamePlay& hud) { hud.OnButtonAddDishClick(i); });
            }
            // The field takes over the list as the loop left it, so Show and the dish clicks work
            // on the same buttons that were placed here.
            buttonAddDishes.assign(dishes.begin(), dishes.end());
        }
        progressChanged_ = board->onProgressChanged.Subscribe([this](float p) { UpdateProgress(p); });
    }
    coinChanged_ = GameManager::Instance().onCoinChanged.Subscribe([this](int coin) { OnCoinChanged(coin); });
    setUp_ = true;
}

// Both subscribed handlers capture this, so the subscriptions are given up before the base class
// takes the screen down; the session or the board could otherwise call into a destroyed HUD.
void UIGamePlay::OnDestroy() {
    coinChanged_ = {};
    progressChanged_ = {};
    UILayer::OnDestroy();
}

void UIGamePlay::Show() {
    UILayer::Show();
    // Goes with the "Idle" animation played below: flag and picture both say closed, so the next
    // press on the settings button plays "FadeIn".
    displaySettings_ = false;
    // A level starts on a full bar: a move still running from the level before ends here.
    fillRoutine_.Stop();
    if (engine::Image* fill = fillMask.Get()) fill->SetFillAmount(1);
    // The extra-order and dish buttons are hidden once their offer is granted, so each showing has
    // to bring them back.
    SetActive(buttonAddOrder, true);
    const int level = Level();
    SetActive(buttonMagnet, level >= Constant::MAGNET_APPEAR_LEVEL);
    SetActive(buttonShuffle, level >= Constant::SHUFFLE_APPEAR_LEVEL);
    WriteNumber(textCoin, Record().currencies.coin);
    WriteNumber(textPercent, 0, "%");
    WriteNumber(textLevel, level, {}, engine::Tr("hud.level_prefix"));
    if (UIButton* replay = buttonReplay.Get()) replay->SetInteractable(GameManager::Instance().Replayable);
    for (const auto& dish : buttonAddDishes) SetActive(dish, true);
    popup::ShowSwitches(*this);
    if (engine::Animator* a = layoutSettings.Get()) a->Play("Idle");
    UpdateBooster(Booster::Shuffle);
    UpdateBooster(Booster::Magnet);
}

// The button's object is returned even on levels where Show has hidden the button; null only when
// there is no button.
engine::Object* UIGamePlay::ShuffleGatheringPoint() const {
    UIButton* shuffle = buttonShuffle.Get();
    return shuffle ? &shuffle->Owner() : nullptr;
}

void UIGamePlay::ShowAlert() {
    if (engine::Animator* a = alert.Get()) a->Play("FadeIn");
}

// Outside the booster's own tutorial level a count of 0 shows the ad badge and a count of 3 the
// number badge. On the level where the booster first appears neither shows, whatever the count.
void UIGamePlay::UpdateBooster(Booster booster) {
    const HudBooster& hud = HudOf(booster);
    const BoosterRules& rules = RulesOf(booster);
    const int count = Record().currencies.*rules.count;
    const bool tutorial = Level() == rules.appearLevel;
    WriteNumber(this->*hud.number, count);
    SetActive(this->*hud.adBadge, count == 0 && !tutorial);
    SetActive(this->*hud.countBadge, count > 0 && !tutorial);
}

void UIGamePlay::OnBoosterClick(Booster booster) {
    const HudBooster& hud = HudOf(booster);
    LevelManager& board = LevelManager::Instance();
    // A refusal by the board ends the press here: nothing is spent, offered or reported.
    if (!hud.canUse(board)) return;
    GameManager& session = GameManager::Instance();
    // Kept before the booster acts, so the report names the level on which the button was pressed.
    const int level = Level();
    switch (session.UseBooster(booster, [&board, &hud] { hud.use(board); })) {
        case BoosterUse::Free:
            return;  // the tutorial's use is not reported
        case BoosterUse::Spent:
            UpdateBooster(booster);
            break;
        case BoosterUse::NoneLeft:
            if (UIPopupExtra* offer = GameUI::Get<UIPopupExtra>()) {
                (offer->*hud.offer)([this, booster] {
                    // The refill comes first because UpdateBooster reads the count back from the
                    // record.
                    GameManager::Instance().RefillBooster(booster);
                    UpdateBooster(booster);
                });
            }
            // The press is still reported below, whether or not the offer could be shown.
            break;
    }
    Analytics::AttributionClick(0, level, hud.buttonName);
}

void UIGamePlay::OnButtonAddOrderClick() {
    if (UIPopupExtra* offer = GameUI::Get<UIPopupExtra>()) {
        offer->ShowExtraCup([this] {
            // Runs only when the offer calls back, so a press alone leaves both the button and the
            // board as they were. The report below is made at the press, without waiting for the
            // outcome.
            SetActive(buttonAddOrder, false);
            LevelManager::Instance().AddExtraOrderPoint();
        });
    }
    Analytics::AttributionClick(0, Level(), "buttonExtraCup");
}

void UIGamePlay::OnButtonAddDishClick(std::size_t index) {
    if (UIPopupExtra* offer = GameUI::Get<UIPopupExtra>()) {
        offer->ShowExtraDish([this, index] {
            // Each list is checked by itself, since the index was captured in Start and the lists
            // are separate.
            if (index < buttonAddDishes.size()) SetActive(buttonAddDishes[index], false);
            if (index < dishSlots_.size()) LevelManager::Instance().UnlockFruitQueuePoint(*dishSlots_[index]);
        });
    }
    Analytics::AttributionClick(0, Level(), "buttonExtraDish");
}

void UIGamePlay::OnButtonReplayClick() {
    // Once the level has ended its outcome stands, and a late press must not load it again.
    if (LevelManager::Instance().IsGameEnded()) return;
    GameManager& session = GameManager::Instance();
    const int level = Level();
    session.LoadLevel();
    // Cleared after the load: Show copies this flag onto the button, so if the load shows the HUD
    // again while the flag is still true, the button would come back on. Setting both here leaves
    // it off.
    session.Replayable = false;
    if (UIButton* replay = buttonReplay.Get()) replay->SetInteractable(false);
    Analytics::AttributionClick(0, level, "buttonReplay");
}

void UIGamePlay::OnButtonHomeClick() {
    GameManager& session = GameManager::Instance();
    // During free-life time leaving costs nothing, so there is no warning. Otherwise one life
    // goes, but only when the warning calls back; if the warning cannot be shown, the player stays
    // in the level.
    if (session.InFreeLiveTime()) {
        GoBackHome();
        return;
    }
    if (UIPopupWarning* warning = GameUI::Get<UIPopupWarning>()) {
        warning->AreYouSureToQuit([this] {
            GameManager::Instance().LiveModifier(-1);
            GoBackHome();
        });
    }
}

void UIGamePlay::GoBackHome() {
    // The level is given up now: a fruit still flying does not end it under the cover.
    LevelManager::Instance().Abandon();
    // The daily features are checked when the cover lifts.
    popup::Transition(
        [this] {
            // The HUD is hidden and the board cleared before the link runs, since showHome expects
            // an empty board.
            Hide();
            LevelManager::Instance().Clear();
            if (const auto& home = ScreenSeams::Current().showHome) home();
        },
        [] { popup::ArrivedHome(); });
}

void UIGamePlay::OnButtonSettingsClick() {
    const bool wasOpen = displaySettings_;
    displaySettings_ = !displaySettings_;
    if (engine::Animator* a = layoutSettings.Get()) a->Play(wasOpen ? "FadeOut" : "FadeIn");
}

void UIGamePlay::OnCoinChanged(int coin) {
    WriteNumber(textCoin, coin);
}

void UIGamePlay::SetPercent(float remaining) {
    // The bar holds what is left and the label what is done: a remaining share of 0.25 reads
    // "75%".
    WriteNumber(textPercent, RoundHalfEven((1.0f - remaining) * 100.0f), "%");
}

void UIGamePlay::UpdateProgress(float progress) {
    // Written as a negation so that a value that is not a number also lands here and gives a full
    // bar instead of starting a move.
    if (!(progress < 1.0f)) {
        if (engine::Image* fill = fillMask.Get()) fill->SetFillAmount(1);
        return;
    }
    // Only one move may write the bar and the label. The new one starts from the fill now on
    // screen, so progress that arrives in mid-move does not make the bar jump.
    fillRoutine_.Stop();
    fillRoutine_ = StartRoutine(FillRoutine(progress));
}

// Without an image the move starts from 1 and still drives the percent label. The starting percent
// is written at once, and the bar begins to move on the next frame.
engine::Routine UIGamePlay::FillRoutine(float progress) {
    engine::Image* fill = fillMask.Get();
    const float start = fill ? fill->FillAmount() : 1.0f;
    float elapsed = 0;
    if (fill) fill->SetFillAmount(start);
    SetPercent(start);
    co_await engine::NextFrame{};
    for (;;) {
        elapsed += GetScene().GetTime().deltaTime;
        // The last step writes the exact target, so frame lengths and rounding leave no remainder
        // in the bar or the label.
        if (elapsed >= FILL_SECONDS) {
            SetPercent(progress);
            if (fill) fill->SetFillAmount(progress);
            co_return;
        }
        // Doubling the time makes the curve reach its end after half a second, and the clamp holds
        // it there. In a move from 1.0 to 0.6 that is still running at 0.25 s, t and e are both
        // 0.5, the bar stands at 0.8 and the label reads "20%".
        const float t = std::clamp(2.0f * elapsed, 0.0f, 1.0f);
        const float e = std::clamp(EaseInOut(t), 0.0f, 1.0f);
        const float now = start + e * (progress - start);
        if (fill) fill->SetFillAmount(now);
        SetPercent(now);
        co_await engine::NextFrame{};
    }
}

bool UIGamePlay::ListField(std::string_view field, std::vector<engine::Object*>& out) const {
    // After Start this lists the buttons made for the board's slots too, not just those the
    // template came with.
    if (field == "buttonAddDishes") return ListNodes(buttonAddDishes, out);
    return UILayer::ListField(field, out);
}

}  // namespace fruitcup
