// The boosters over the board, the order line and the dish queue: the magnet, the shuffle and the
// revive's trades. (The extra cup and the extra dish belong to the order line and the dish queue.)
//
// Timing: the magnet's fruits leave at once; the shuffle gathers the fruits at the respawn point
// and sends one back every 0.025 s, ending when the last has landed; the revive's board fruits
// leave for their orders 0.2 s apart while the traded dish fruits fly into their places.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "game/board/Board.h"
#include "game/board/DishQueue.h"
#include "game/board/Flights.h"
#include "game/board/InlineCallback.h"
#include "game/board/OrderLine.h"

namespace fruitcup {

class Boosters {
  public:
    /// Fruits one magnet sends at most.
    static constexpr int MAGNET_BUDGET = 3;
    /// Seconds of game time between two fruits sent out of the shuffle's heap.
    static constexpr float SHUFFLE_SPACING = 0.025f;
    /// Seconds between two board fruits sent to their orders by a revive.
    static constexpr float REVIVE_SPACING = 0.2f;
    /// Deals a shuffle makes before it moves a wanted kind into an uncovered place itself.
    static constexpr int SHUFFLE_DEALS = 8;

    /// What runs when a shuffle has ended (its last fruit landed).
    using Settled = InlineCallback<void(), 16>;

    /// Takes the parts the boosters work on, the component that hosts the shuffle's routine (its
    /// routines stop with it) and the step run when a shuffle ends.
    void Connect(Board& board, OrderLine& orderLine, DishQueue& dishQueue, Flights& flights,
                 engine::Component& host, Settled onShuffled);
    /// Forgets a running shuffle (its routine is stopped by the host's clear).
    void Clear();

    /// True when no shuffle runs and at least one fruit lies on the board.
    [[nodiscard]] bool CanUseMagnet() const;
    /// Sends up to three fruits of the kinds the ready orders want, covered ones included, straight
    /// from the board to their orders, all at once; returns how many (none when CanUseMagnet is
    /// false).
    int Magnet();
    /// True when no shuffle runs and at least one fruit on the board is covered.
    [[nodiscard]] bool CanShuffle() const;
    /// Deals the board's kinds anew over the same places, gathering the fruits at `respawn` first;
    /// false (nothing done) when CanShuffle is false.
    bool Shuffle(engine::Vec3 respawn);
    /// True from Shuffle until its last fruit has landed (or the board was cleared).
    [[nodiscard]] bool ShuffleRunning() const { return shuffleRoutine_.Running(); }
    /// Trades dish fruits for board fruits that the orders on screen want, at most one per missing
    /// fruit and per queue slot; returns how many trades it made.
    int Revive();

  private:
    engine::Routine ShuffleRoutine(engine::Vec3 respawn);

    Board* board_ = nullptr;
    OrderLine* orderLine_ = nullptr;
    DishQueue* dishQueue_ = nullptr;
    Flights* flights_ = nullptr;
    engine::Component* host_ = nullptr;
    Settled onShuffled_;
    engine::RoutineHandle shuffleRoutine_;
    std::vector<Board::FruitState> shufflePlaces_;
    std::size_t shuffleLanded_ = 0;
};

}  // namespace fruitcup
