// The cup collection in the driver: opening the collection popup the way the home screen's
// collection button does, and what its cards show.
#include "app/driver/Driver.h"
#include "game/board/LevelManager.h"
#include "game/board/Order.h"
#include "game/screens/CollectionScreens.h"
#include "game/screens/UIPopupCollection.h"
#include "game/ui/GameUI.h"

namespace fruitcup {

void RegisterCollectionCommands(Driver& driver) {
    driver.Register("collection", []() {
        ShowCollectionPopup();
        if (!GameUI::FindShown(UIPopupCollection::kTypeName))
            return Driver::Answer::Fail("the collection popup (UI/UIPopupCollection) could not be shown");
        return Driver::Answer::Ok();
    });
    // What each card of the shown collection popup says, in the popup's card order.
    driver.RegisterStateField("collectionCards", [] {
        const auto* popup =
            static_cast<const UIPopupCollection*>(GameUI::FindShown(UIPopupCollection::kTypeName));
        if (!popup) return engine::Json(nullptr);
        engine::Json cards = engine::Json::array();
        for (const auto& ref : popup->cardItems) {
            const UICardItem* card = ref.Get();
            if (!card || !card->Owner().ActiveSelf()) continue;
            cards.push_back({{"id", card->ID()}, {"unlocked", card->IsUnlock()}, {"inUse", card->IsUse()}});
        }
        return cards;
    });
    // The template each order on the board was made from ("Order_<cup>"), in the board's order.
    driver.RegisterStateField("orderTemplates", [] {
        engine::Json names = engine::Json::array();
        if (const LevelManager* board = LevelManager::TryInstance())
            for (const auto& ref : board->Orders())
                if (const Order* order = ref.Get()) names.push_back(order->Owner().Name());
        return names;
    });
}

}  // namespace fruitcup
