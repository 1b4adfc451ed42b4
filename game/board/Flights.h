// Fruits on their way off the board: to an order, to a dish, or from a dish on to an order, each
// with its trail effect, and the impact effect where a fruit lands in its order.
//
// Every landing in an order and every arrival in a dish ends with the landing step given to
// Connect (the board checks for a loss there).
#pragma once

#include <cstddef>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/board/Board.h"
#include "game/board/Fruit.h"
#include "game/board/InlineCallback.h"
#include "game/board/ObjectPoint.h"
#include "game/board/Order.h"

namespace fruitcup {

class Flights {
  public:
    /// What runs after every landing and arrival.
    using Landed = InlineCallback<void(), 16>;

    /// Takes the board that fruits leave from and the step run after each landing.
    void Connect(Board& board, Landed onLanded);
    /// Takes the trail and impact effect templates (either may be none: no such effect).
    void SetEffects(engine::Object* trail, engine::Object* impact);

    /// Takes `fruit` off the board and flies it to `order` after `delay` seconds; the order counts
    /// it at once and fills when it lands.
    void MoveFruitToOrder(Fruit& fruit, Order& order, float delay);
    /// Takes `fruit` off the board into dish slot `slot` (held at once) and flies it there after
    /// `delay` seconds.
    void MoveFruitToQueue(Fruit& fruit, ObjectPoint& slot, float delay);
    /// Sends a fruit still flying to its dish straight on to `order`, with no new trail.
    void MoveFruitToQueueWithoutTrail(Fruit& fruit, Order& order);
    /// Spawns a trail effect that follows `target`.
    engine::Object* CreateTrailParticle(engine::Object& target);
    /// Puts away the trail effect that follows `fruit`, if any.
    void DespawnTrailOf(const Fruit& fruit);

  private:
    void OnFruitLanded(Fruit* fruit, Order* order, engine::Object* trail);

    Board* board_ = nullptr;
    Landed onLanded_;
    engine::Ref<engine::Object> trail_;
    engine::Ref<engine::Object> impact_;
};

}  // namespace fruitcup
