/*
 * Moves fruits in bulk between the board, the dish queue and the orders. The magnet and the revive
 * do all their picking within one call and leave the travelling to the flights, while the shuffle
 * is a routine that spans many frames and counts landings to know when it is over. Connect must
 * come first, as it sets the shared pointers together, and a running shuffle blocks both the
 * magnet and a second shuffle.
 */
#include "game/board/Boosters.h"

#include <algorithm>

#include "game/foundation/GameExtensions.h"

namespace fruitcup {

void Boosters::Connect(Board& board, OrderLine& orderLine, DishQueue& dishQueue, Flights& flights,
                       engine::Component& host, Settled onShuffled) {
    board_ = &board;
    orderLine_ = &orderLine;
    dishQueue_ = &dishQueue;
    flights_ = &flights;
    host_ = &host;
    onShuffled_ = onShuffled;
}

void Boosters::Clear() {
    shuffleRoutine_ = {};
    shufflePlaces_.clear();
    shuffleLanded_ = 0;
}

// ---- magnet ----

bool Boosters::CanUseMagnet() const {
    return board_ && !shuffleRoutine_.Running() && !board_->empty();
}

int Boosters::Magnet() {
    if (!CanUseMagnet()) return 0;
    int budget = MAGNET_BUDGET;
    // Sending a fruit takes it off the board and leaves the order list alone; that list only
    // changes when an order completes, which happens on a later frame.
    for (const auto& ref : orderLine_->Orders()) {
        Order* order = ref.Get();
        if (!order) continue;
        // The flight takes the fruit off the board before the next pass, so FirstOfKind cannot
        // return the same one twice. If the first order takes two fruits, the next can take one
        // more.
        while (budget > 0 && order->ReadyForFill()) {
            Fruit* fruit = board_->FirstOfKind(order->Id());
            if (!fruit) break;
            fruit->Enable(true);
            // This must run before the flight starts, because the uncovering test needs the fruit
            // still in its place and MoveFruitToOrder removes it.
            board_->EnableFruitInBackLayer(*fruit);
            flights_->MoveFruitToOrder(*fruit, *order, 0);
            --budget;
        }
        if (budget == 0 || board_->empty()) break;
    }
    return MAGNET_BUDGET - budget;
}

// ---- shuffle ----

bool Boosters::CanShuffle() const {
    return board_ && !shuffleRoutine_.Running() && board_->HasCovered();
}

bool Boosters::Shuffle(engine::Vec3 respawn) {
    if (!CanShuffle() || !host_) return false;
    shuffleRoutine_ = host_->StartRoutine(ShuffleRoutine(respawn));
    return true;
}

engine::Routine Boosters::ShuffleRoutine(engine::Vec3 respawn) {
    board_->TakePlaces(shufflePlaces_);
    board_->Redeal(
        shufflePlaces_, [this](int kind) { return orderLine_->IsWantedOnScreen(kind); }, SHUFFLE_DEALS);
    const auto& fruits = board_->Fruits();
    for (std::size_t i = 0; i < fruits.size(); ++i) {
        Fruit* fruit = fruits[i].Get();
        engine::Object* parent = shufflePlaces_[i].parent.Get();
        if (!fruit) continue;
        fruit->Owner().SetParent(parent, true);
        fruit->UpdateLayer(shufflePlaces_[i].layer);
        // Place i belongs to the fruit at index i after the deal. Its real covered state waits
        // until the landing below.
        fruit->Enable(true);
        GameExtensions::Reset(fruit->GetTransform(), Space::World);
        fruit->GetTransform().SetPosition(respawn);
    }
    shuffleLanded_ = 0;
    const std::size_t count = fruits.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The list is the board's live one and can shrink during the waits, so the index is tested
        // against its present size while count stays fixed.
        Fruit* fruit = i < fruits.size() ? fruits[i].Get() : nullptr;
        engine::Object* parent = shufflePlaces_[i].parent.Get();
        if (fruit) {
            const engine::Vec3 target =
                parent ? parent->GetTransform().Position() : fruit->GetTransform().Position();
            const bool enable = shufflePlaces_[i].isEnable;
            engine::Ref<Fruit> f = fruit;
            // The handle is resolved again at landing. A fruit gone by then is skipped but still
            // counted, otherwise the final wait would not end.
            fruit->MoveTo(0, target, [this, f, enable] {
                if (Fruit* landed = f.Get()) {
                    landed->Interactive(true);
                    landed->Enable(enable);
                }
                ++shuffleLanded_;
            });
        } else {
            ++shuffleLanded_;
        }
        // No wait follows the last fruit: four fruits leave over 3 x 0.025 = 0.075 s.
        if (i + 1 < count) co_await engine::WaitSeconds{SHUFFLE_SPACING};
    }
    co_await engine::WaitUntil([this, count] { return shuffleLanded_ >= count; });
    // The handle is emptied before the callback, so that code run from it no longer sees a shuffle
    // in progress.
    shuffleRoutine_ = {};
    if (onShuffled_) onShuffled_();
}

// ---- revive ----

int Boosters::Revive() {
    if (!board_) return 0;
    // With five pieces missing and four unlocked slots, at most four trades are made.
    int n = std::min(orderLine_->MissingPieces(), static_cast<int>(dishQueue_->Queue().size()));
    float delay = 0;
    int trades = 0;
    for (const auto& ref : orderLine_->Orders()) {
        Order* order = ref.Get();
        if (!order) continue;
        while (n > 0 && order->ReadyForFill()) {
            Fruit* boardFruit = board_->FirstOfKind(order->Id());
            if (!boardFruit) break;
            ObjectPoint* slot = dishQueue_->FirstHoldingFruit();
            if (!slot) break;
            Fruit& queued = *slot->GetObject<Fruit>();
            // A fruit still on its way to the dish drops that flight, and with it its trail.
            if (queued.IsMoving()) flights_->DespawnTrailOf(queued);
            // Trade needs the leaving fruit still on the board, so it comes before
            // MoveFruitToOrder. Detaching the slot afterwards lets FirstHoldingFruit move on to
            // the next one.
            board_->Trade(*boardFruit, queued);
            slot->Detach();
            boardFruit->Enable(true);
            flights_->MoveFruitToOrder(*boardFruit, *order, delay);
            --n;
            ++trades;
            delay += REVIVE_SPACING;
        }
        if (n == 0) break;
    }
    return trades;
}

}  // namespace fruitcup
