/*
 * Fills the cup cards from the configured cup list and the player's collection, and moves the "in
 * use" mark when an owned cup is pressed. Show hides the existing cards, then takes one per cup
 * through FreeCard, which copies the first card when none is left, and Place sets it in its row. A
 * card's active flag is what marks it as taken, so both FreeCard and CardOf rely on it. The chosen
 * cup is kept in the session's collection.id.
 */
#include "game/screens/UIPopupCollection.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextTable.h"
#include "game/config/GameAssets.h"
#include "game/config/GameConfig.h"
#include "game/foundation/GameExtensions.h"
#include "game/foundation/GameHelper.h"
#include "game/screens/PopupParts.h"
#include "game/screens/ScreenSeams.h"
#include "game/session/GameManager.h"

namespace fruitcup {

void UIPopupCollection::Awake() {
    UILayer::Awake();
    Bind(buttonClose, &UIPopupCollection::Hide);
}

bool UIPopupCollection::ListField(std::string_view field, std::vector<engine::Object*>& out) const {
    if (field == "cardItems") return ListNodes(cardItems, out);
    return UILayer::ListField(field, out);
}

UICardItem* UIPopupCollection::FreeCard() {
    for (const auto& ref : cardItems)
        if (UICardItem* card = ref.Get(); card && !card->Owner().ActiveSelf()) {
            // Activated at once, as this marks the card taken: left hidden, the next call would
            // return the same card and two cups would share it.
            card->Owner().SetActive(true);
            return card;
        }
    UICardItem* first = cardItems.empty() ? nullptr : cardItems.front().Get();
    if (!first) return nullptr;
    engine::Object& src = first->Owner();
    engine::Object* copy = src.GetScene().Instantiate(src, src.Parent(), false);
    copy->SetName(src.Name());
    copy->SetActive(true);
    UICardItem* card = copy->GetComponent<UICardItem>();
    // Joins the list so that CardOf finds it and the next Show hides and reuses it.
    if (card) cardItems.emplace_back(card);
    return card;
}

// Rows are centred one by one, so a short last row sits in the middle. With 5 cups, 3 columns and
// cells of 190 x 250 there are 2 rows: index 0 lies at (-190, 125), and index 4 (row 1, column 1,
// 2 cards in its row) at (95, -125).
void UIPopupCollection::Place(UICardItem& card, int index, int count) const {
    engine::Transform& t = card.Owner().GetTransform();
    t.SetLocalRotation(engine::Quat::Identity());
    t.SetLocalScale({1, 1, 1});
    // At least 1, since the row sums below divide by it.
    const int perRow = std::max(columns, 1);
    const int rows = (count + perRow - 1) / perRow;
    const int row = index / perRow, column = index % perRow;
    const int inThisRow = std::min(perRow, count - row * perRow);
    const engine::Vec2 at{(static_cast<float>(column) - static_cast<float>(inThisRow - 1) / 2) * cellSize.x,
                          (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * cellSize.y};
    if (auto* rect = card.Owner().GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition(at);
    else
        t.SetLocalPosition({at.x, at.y, 0});
}

void UIPopupCollection::Show() {
    for (const auto& ref : cardItems)
        if (UICardItem* card = ref.Get()) card->Owner().SetActive(false);
    GameManager& session = GameManager::Instance();
    const Collection& collection = session.gameData().collection;
    const std::vector<OrderProperties>& cups = GameConfig::Current().Orders();
    const GameAssets& assets = GameAssets::Current();
    const int count = static_cast<int>(cups.size());
    for (int i = 0; i < count; ++i) {
        UICardItem* card = FreeCard();
        if (!card) {
            engine::LogError("the collection popup has no card to copy (cardItems)");
            break;
        }
        const int id = cups[static_cast<std::size_t>(i)].id;
        card->OnUpdate(id, assets.GetSprite(GameHelper::CreateText("Thumbnail_Cup_{0}", id)),
                       collection.IsUnlocked(id), id == collection.id,
                       [this](UICardItem& clicked) { OnCardItemClick(clicked); });
        popup::SetText(card->textReach, GameHelper::CreateText(engine::Tr("collection.reach"),
                                                               cups[static_cast<std::size_t>(i)].reach));
        Place(*card, i, count);
    }
    UILayer::Show();
    // A check left from an earlier Show is dropped, so that the guide is not asked for twice.
    guideCheck_.Stop();
    guideCheck_ = GameExtensions::Schedule(*this, 0.4f, [this] {
        // The tutorial flag is read here, 0.4 s after opening, not when Show runs; the second
        // delay does not test it again.
        if (GameManager::Instance().gameData().guide.collection) return;
        guideCheck_ = GameExtensions::Schedule(*this, 0.5f, [] {
            if (const auto& guide = ScreenSeams::Current().showSelectCupGuide) guide();
        });
    });
}

void UIPopupCollection::ShowSubtitle(bool shown) {
    if (engine::Object* o = subtitle.Get()) o->SetActive(shown);
}

UICardItem* UIPopupCollection::CardOf(int id) const {
    // Hidden cards are passed over: they may still hold the id of a cup shown earlier.
    for (const auto& ref : cardItems)
        if (UICardItem* card = ref.Get(); card && card->Owner().ActiveSelf() && card->ID() == id) return card;
    return nullptr;
}

UICardItem* UIPopupCollection::NewCupCard() const {
    const Collection& collection = GameManager::Instance().gameData().collection;
    if (collection.unlocked.size() < 2) return nullptr;
    return CardOf(collection.LastUnlockId());
}

void UIPopupCollection::OnCardItemClick(UICardItem& cardItem) {
    // Looked up before SwapItem changes the cup in use; afterwards the id would lead to the
    // pressed card.
    UICardItem* inUse = CardOf(GameManager::Instance().gameData().collection.id);
    if (!GameManager::Instance().gameData().collection.IsUnlocked(cardItem.ID())) return;  // locked
    SwapItem(inUse, cardItem);
}

void UIPopupCollection::SwapItem(UICardItem* fromItem, UICardItem& toItem) {
    // The old card is written first, so when both are the same card the second call leaves it in
    // use. Each card's own click action is handed back to it, which keeps it pressable.
    if (fromItem) fromItem->OnUpdate(fromItem->ID(), nullptr, true, false, fromItem->clickEvent);
    toItem.OnUpdate(toItem.ID(), nullptr, true, true, toItem.clickEvent);
    GameManager::Instance().gameData().collection.id = toItem.ID();
}

void UIPopupCollection::OnCardItemGuideClick() {
    if (UICardItem* card = NewCupCard()) OnCardItemClick(*card);
    onHide = [] {
        if (GameManager* session = GameManager::TryInstance();
            session && session->levelSeams.updateDailyFeatures)
            session->levelSeams.updateDailyFeatures();
    };
}

}  // namespace fruitcup
