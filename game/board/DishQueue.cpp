/*
 * Keeps the full list of slots, each paired with its dish, and beside it the shorter list of
 * unlocked slots that play works on. SetSlots fills the first and leaves the second as it was, so
 * Reset has to follow before the queue is used. A dish is shown when its slot joins the queue, and
 * Reset hides those of slots outside it.
 */
#include "game/board/DishQueue.h"

#include <algorithm>

#include "game/board/Fruit.h"

namespace fruitcup {

void DishQueue::SetSlots(std::vector<ObjectPoint*> slots,
                         const std::vector<engine::Ref<engine::Object>>& dishes) {
    fruitPoints_ = std::move(slots);
    // The pair list below has one entry per slot even when dishes are missing, so the number given
    // is kept apart for Fits to compare.
    dishCount_ = dishes.size();
    availableDishes_.clear();
    for (std::size_t i = 0; i < fruitPoints_.size(); ++i)
        availableDishes_.emplace_back(fruitPoints_[i],
                                      i < dishes.size() ? dishes[i] : engine::Ref<engine::Object>());
    // UnlockFruitQueuePoint refuses duplicates, so the queue never outgrows the slot list and
    // unlocking a slot does not reallocate.
    fruitAvailablePoints_.reserve(fruitPoints_.size());
}

void DishQueue::Reset() {
    for (ObjectPoint* p : fruitPoints_) p->Detach();
    // With six slots the first four are taken. With three, the smaller bound keeps the end
    // iterator inside the list.
    fruitAvailablePoints_.assign(
        fruitPoints_.begin(),
        fruitPoints_.begin() + static_cast<std::ptrdiff_t>(std::min(fruitPoints_.size(), BASE_QUEUE_SLOTS)));
    // Going over all the pairs also hides the dishes of extra slots unlocked in an earlier level.
    for (auto& [point, dish] : availableDishes_)
        if (engine::Object* d = dish.Get())
            d->SetActive(std::find(fruitAvailablePoints_.begin(), fruitAvailablePoints_.end(), point) !=
                         fruitAvailablePoints_.end());
}

ObjectPoint* DishQueue::GetEmptyQueuePoint() const {
    for (ObjectPoint* p : fruitAvailablePoints_)
        if (p->IsEmpty()) return p;
    return nullptr;
}

ObjectPoint* DishQueue::FirstHoldingFruit() const {
    for (ObjectPoint* p : fruitAvailablePoints_)
        if (p->GetObject<Fruit>() != nullptr) return p;
    return nullptr;
}

bool DishQueue::UnlockFruitQueuePoint(ObjectPoint& slot) {
    if (std::find(fruitPoints_.begin(), fruitPoints_.end(), &slot) == fruitPoints_.end()) return false;
    if (std::find(fruitAvailablePoints_.begin(), fruitAvailablePoints_.end(), &slot) !=
        fruitAvailablePoints_.end())
        return false;
    // Appending keeps unlock order, which may differ from slot order, and the searches for an
    // empty or a filled slot follow it.
    fruitAvailablePoints_.push_back(&slot);
    if (engine::Object* dish = DishOf(&slot)) dish->SetActive(true);
    return true;
}

std::vector<ObjectPoint*> DishQueue::GetExtraFruitQueuePoints() const {
    std::vector<ObjectPoint*> extra;
    for (ObjectPoint* p : fruitPoints_)
        if (std::find(fruitAvailablePoints_.begin(), fruitAvailablePoints_.end(), p) ==
            fruitAvailablePoints_.end())
            extra.push_back(p);
    return extra;
}

engine::Object* DishQueue::DishOf(const ObjectPoint* slot) const {
    for (auto& [p, dish] : availableDishes_)
        if (p == slot) return dish.Get();
    return nullptr;
}

// The tests run in order and the first failure is the one reported. Five slots with four dishes
// fail on the count; five with five, the third of them empty, give "queue slot 2 has no dish",
// counted from 0.
bool DishQueue::Fits(std::string* why) const {
    auto refuse = [why](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    if (fruitPoints_.size() < BASE_QUEUE_SLOTS)
        return refuse("the scene has " + std::to_string(fruitPoints_.size()) + " queue slots, at least " +
                      std::to_string(BASE_QUEUE_SLOTS) + " are needed");
    if (dishCount_ < fruitPoints_.size())
        return refuse("there are " + std::to_string(fruitPoints_.size()) + " queue slots but only " +
                      std::to_string(dishCount_) + " dishes");
    for (std::size_t i = 0; i < availableDishes_.size(); ++i)
        if (!availableDishes_[i].second) return refuse("queue slot " + std::to_string(i) + " has no dish");
    return true;
}

}  // namespace fruitcup
