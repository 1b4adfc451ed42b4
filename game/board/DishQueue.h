// The queue of dish slots: every slot with its dish, the slots unlocked for this level (the four
// base slots, then extra ones in unlock order), and the free slot a fruit goes to.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/board/ObjectPoint.h"

namespace fruitcup {

class DishQueue {
  public:
    /// Slots unlocked at the start of every level.
    static constexpr std::size_t BASE_QUEUE_SLOTS = 4;

    /// Takes every queue slot in slot order and the dish of each (same index; a missing entry
    /// leaves the slot without one).
    void SetSlots(std::vector<ObjectPoint*> slots, const std::vector<engine::Ref<engine::Object>>& dishes);
    /// Empties every slot, unlocks the first four only and shows exactly their dishes.
    void Reset();

    /// Every queue slot, locked or not, in slot order.
    [[nodiscard]] const std::vector<ObjectPoint*>& FruitPoints() const { return fruitPoints_; }
    /// The queue: the unlocked slots in queue order.
    [[nodiscard]] const std::vector<ObjectPoint*>& Queue() const { return fruitAvailablePoints_; }
    /// The first empty slot of the queue, or none.
    [[nodiscard]] ObjectPoint* GetEmptyQueuePoint() const;
    /// The first slot of the queue that holds a fruit, or none.
    [[nodiscard]] ObjectPoint* FirstHoldingFruit() const;
    /// Adds `slot` to the end of the queue and shows its dish. False when it is not a queue slot or
    /// is in the queue already.
    bool UnlockFruitQueuePoint(ObjectPoint& slot);
    /// The slots not in the queue, in slot order.
    [[nodiscard]] std::vector<ObjectPoint*> GetExtraFruitQueuePoints() const;
    /// The dish of `slot`, or none.
    [[nodiscard]] engine::Object* DishOf(const ObjectPoint* slot) const;
    /// Whether the slots and dishes make a queue a level can be played on; when not, `why` (if
    /// given) says what is missing.
    [[nodiscard]] bool Fits(std::string* why) const;

  private:
    std::vector<ObjectPoint*> fruitPoints_;
    std::vector<ObjectPoint*> fruitAvailablePoints_;
    std::vector<std::pair<ObjectPoint*, engine::Ref<engine::Object>>> availableDishes_;
    std::size_t dishCount_ = 0;
};

}  // namespace fruitcup
