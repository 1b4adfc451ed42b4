// The order line: the kinds still to come, the order points, the orders on screen with their
// arrivals and completions, and the progress the HUD shows.
//
// Timing: begin orders stand in place and are ready at once; a new order slides in from the in
// point and is ready when it arrives; a completed order slides out to the out point while the next
// pending order takes its point.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/board/InlineCallback.h"
#include "game/board/ObjectPoint.h"
#include "game/board/Order.h"
#include "game/config/ConfigTypes.h"

namespace fruitcup {

class OrderLine {
  public:
    /// A level with this many orders is a hard level.
    static constexpr int HARD_LEVEL_ORDERS = 34;

    /// A new order has slid onto its point and asked for its fruits.
    using Arrived = InlineCallback<void(Order&), 16>;
    /// The last order of the level has slid out.
    using LastOrderOut = InlineCallback<void(), 16>;
    /// The progress value, (pending + on-screen orders) / orders of the level.
    using ProgressChanged = InlineCallback<void(float), 16>;

    /// Takes the order points in scene order, the extra cup point (none: there is no extra cup)
    /// and the points orders come in from and go out to (none: they stay where they are).
    void SetPoints(std::vector<ObjectPoint*> orderPoints, ObjectPoint* extraPoint, engine::Object* inPoint,
                   engine::Object* outPoint);
    /// Takes the steps run on an arrival, after the last order went out, and on every progress.
    void SetHandlers(Arrived onArrived, LastOrderOut onLastOrderOut, ProgressChanged onProgress);
    /// The template orders are spawned from (none: CreateOrder spawns nothing).
    void SetOrderTemplate(const engine::Object* orderTemplate) { orderTemplate_ = orderTemplate; }
    /// Forgets the orders on screen and the pending kinds, and takes the extra cup point away.
    void Clear();

    /// Fills the pending kinds for `levelBase` (round robin over its kinds, shuffled), takes its
    /// order count for the progress and sets whether the level is hard.
    void CreateRandomOrders(const LevelBase& levelBase);
    /// Puts one order on every order point, in place and ready.
    void CreateBeginOrder();
    /// Spawns order `idOrder` for `orderPoint` (placed there when `syncOrderPos`) and registers it.
    Order* CreateOrder(int idOrder, ObjectPoint& orderPoint, bool syncOrderPos);
    /// Brings the next pending order onto `orderPoint`, sliding in from the in point; the arrival
    /// step runs when it gets there.
    void CreateNewOrder(ObjectPoint& orderPoint);
    /// Completion step of every order: slides `order` out (reporting the last one when it is out)
    /// and brings the next pending one to its point; with none, or an order not on screen, only
    /// refreshes the progress.
    void OnOrderFilled(Order* order);
    /// Adds the extra cup point for the rest of the level and brings the next pending order to it.
    /// False when there is no level, no such point, or it was added.
    bool AddExtraOrderPoint();
    /// World position of the extra cup point (the origin when there is none).
    [[nodiscard]] engine::Vec3 GetExtraOrderPosition() const;

    /// The first order on screen of kind `id` that may take a fruit, or none.
    [[nodiscard]] Order* GetOrderReadyForFill(int id) const;
    /// True when an order on screen is of kind `kind`.
    [[nodiscard]] bool IsWantedOnScreen(int kind) const;
    /// Fruits the orders on screen still miss: the sum of 3 − fruits sent.
    [[nodiscard]] int MissingPieces() const;
    /// Orders of the level not yet on screen.
    [[nodiscard]] int OrderLeft() const { return static_cast<int>(idOrders_.size() - idOrdersHead_); }
    /// The kinds still to come, front first.
    [[nodiscard]] std::span<const int> PendingOrders() const {
        return std::span<const int>(idOrders_).subspan(idOrdersHead_);
    }
    /// True when a level's kinds were made (they stay, used up, until the next Clear).
    [[nodiscard]] bool HasLevel() const { return !idOrders_.empty(); }
    /// The orders on screen, in creation order.
    [[nodiscard]] const std::vector<engine::Ref<Order>>& Orders() const { return orders_; }
    /// The order points in use: the base ones, then the extra one while it is added.
    [[nodiscard]] const std::vector<ObjectPoint*>& OrderPoints() const { return orderPoints_; }
    /// The order points without the extra one.
    [[nodiscard]] std::size_t BaseOrderPointCount() const;
    /// True when the level's kinds were made for 34 orders.
    [[nodiscard]] bool IsHardLevel() const { return isHardLevel_; }
    /// The last progress value reported (1 when a level starts).
    [[nodiscard]] float LastProgress() const { return lastProgress_; }

  private:
    std::vector<ObjectPoint*> orderPoints_;
    engine::Ref<ObjectPoint> extraPoint_;
    engine::Ref<engine::Object> inPoint_;
    engine::Ref<engine::Object> outPoint_;
    const engine::Object* orderTemplate_ = nullptr;
    Arrived onArrived_;
    LastOrderOut onLastOrderOut_;
    ProgressChanged onProgress_;

    std::vector<engine::Ref<Order>> orders_;
    std::vector<int> idOrders_;  // the pending kinds; the front is at idOrdersHead_
    std::size_t idOrdersHead_ = 0;
    int orderNumber_ = 0;
    bool isHardLevel_ = false;
    float lastProgress_ = 0;
};

}  // namespace fruitcup
