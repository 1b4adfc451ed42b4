// The cup collection: one card per cup of the designer's list, in list order, laid out in rows
// of `columns` cards `cellSize` apart (centred under the cards' parent). A press on an owned cup
// makes it the cup the orders are served in; a press on a locked cup does nothing. Made anew at
// every request; the close button, the back key and the backdrop close it.
//
// While the cup tutorial is not done, the popup asks for its select-cup guide 0.9 s after it opens
// (ScreenSeams::showSelectCupGuide); that guide's button calls OnCardItemGuideClick.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/screens/UICardItem.h"
#include "game/ui/Screen.h"
#include "game/ui/UIButton.h"

namespace fruitcup {

class UIPopupCollection final : public Screen<UIPopupCollection> {
    ENGINE_COMPONENT(UIPopupCollection)
  public:
    static constexpr ScreenTraits kTraits{.layer = 1, .fade = true, .destroyOnHide = true};

    engine::Ref<UIButton> buttonClose;
    /// The template's card first, then its copies, one per cup shown.
    std::vector<engine::Ref<UICardItem>> cardItems;
    int columns = 3;
    engine::Vec2 cellSize{190, 250};
    /// The line under the title; it gives way to the tutorial's caption while the new cup is
    /// pointed at (the two would lie on one another).
    engine::Ref<engine::Object> subtitle;

    SCREEN_FIELDS(buttonClose, cardItems, columns, cellSize, subtitle)
    template <class V>
    void ExtraFields(V& v) {
        v.Check("columns", columns >= 1, "should be 1 or more");
    }

    /// Fills one card per cup, shows the popup and, while the cup tutorial is not done, asks for
    /// the select-cup guide 0.4 + 0.5 s later.
    void Show() override;

    /// Shows or hides the line under the title (none in the template: nothing).
    void ShowSubtitle(bool shown);

    /// A press on a card: an owned cup becomes the one in use (SwapItem from the card in use);
    /// a locked cup changes nothing.
    void OnCardItemClick(UICardItem& cardItem);
    /// `fromItem` is shown owned and not in use, `toItem` owned and in use, and the orders use
    /// `toItem`'s cup from the next level on. The same card twice stays in use. `fromItem` may be
    /// none (no card showed the cup in use).
    void SwapItem(UICardItem* fromItem, UICardItem& toItem);
    /// The tutorial's forced choice: a press on the card of the cup just won (NewCupCard), and
    /// the day's features are checked when the popup closes (this replaces any other on-hide
    /// action).
    void OnCardItemGuideClick();

    /// The card that shows cup `id`, or none.
    [[nodiscard]] UICardItem* CardOf(int id) const;
    /// The card of the cup won last (the last one added to the collection), the one the cup
    /// tutorial points at and chooses; none while only the starting cup is owned.
    [[nodiscard]] UICardItem* NewCupCard() const;

    bool ListField(std::string_view field, std::vector<engine::Object*>& out) const override;

  protected:
    void Awake() override;

  private:
    /// The first card not showing a cup, or a new copy of the first card under its parent.
    UICardItem* FreeCard();
    void Place(UICardItem& card, int index, int count) const;

    engine::RoutineHandle guideCheck_;
};

}  // namespace fruitcup
