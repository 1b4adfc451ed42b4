/*
 * Deals a level's shuffled queue of kinds out to the order points and keeps the orders on the
 * board in orders_. CreateRandomOrders fills the queue and CreateBeginOrder puts the first orders
 * straight onto their points. After that a completed order reports to OnOrderFilled, which sends
 * it out and, while kinds remain, has CreateNewOrder slide the next one into the freed slot.
 * idOrdersHead_ marks the next kind to take, so the queue is consumed without erasing. SetPoints
 * has to run before CreateBeginOrder, which creates nothing from an empty point list.
 */
#include "game/board/OrderLine.h"

#include <algorithm>

#include "game/foundation/GameExtensions.h"
#include "game/foundation/ObjectPool.h"

namespace fruitcup {

void OrderLine::SetPoints(std::vector<ObjectPoint*> orderPoints, ObjectPoint* extraPoint,
                          engine::Object* inPoint, engine::Object* outPoint) {
    orderPoints_ = std::move(orderPoints);
    orderPoints_.reserve(orderPoints_.size() + 1);
    extraPoint_ = extraPoint;
    inPoint_ = inPoint;
    outPoint_ = outPoint;
}

void OrderLine::SetHandlers(Arrived onArrived, LastOrderOut onLastOrderOut, ProgressChanged onProgress) {
    onArrived_ = onArrived;
    onLastOrderOut_ = onLastOrderOut;
    onProgress_ = onProgress;
}

void OrderLine::Clear() {
    // Drops references only: the order objects are not despawned here. Taking the extra point out
    // of the list lets AddExtraOrderPoint add it again.
    orders_.clear();
    if (ObjectPoint* extra = extraPoint_.Get()) std::erase(orderPoints_, extra);
    // Nothing is pending on a cleared board either, so the lose screen never shows a stale count.
    idOrders_.clear();
    idOrdersHead_ = 0;
}

void OrderLine::CreateRandomOrders(const LevelBase& levelBase) {
    const int n = levelBase.orderNumber;
    const int c = levelBase.colorNumber;
    std::vector<int> list;
    list.reserve(static_cast<std::size_t>(std::max(n, 0)));
    int k = 0;
    for (int i = 0; i < n; ++i) {
        // Cycles through 1..c: n = 7 and c = 3 give 1,2,3,1,2,3,1, so the kinds differ in count by
        // at most one. With c at 0 or below, each entry is kind 1.
        k = k + 1 > c ? 1 : k + 1;
        list.push_back(k);
    }
    GameExtensions::Shuffle(list);
    idOrders_ = std::move(list);
    idOrdersHead_ = 0;
    orderNumber_ = n;
    isHardLevel_ = n == HARD_LEVEL_ORDERS;
}

void OrderLine::CreateBeginOrder() {
    for (ObjectPoint* point : orderPoints_) {
        if (!point->IsEmpty()) point->Detach();
        if (idOrdersHead_ >= idOrders_.size()) return;
        const int kind = idOrders_[idOrdersHead_++];
        if (Order* order = CreateOrder(kind, *point, true)) order->Request();
    }
}

Order* OrderLine::CreateOrder(int idOrder, ObjectPoint& orderPoint, bool syncOrderPos) {
    if (!orderTemplate_) return nullptr;
    Order* order = ObjectPool::Spawn<Order>(orderTemplate_, engine::Vec3{}, engine::Quat::Identity(),
                                            ObjectPool::OBJECTS_GROUP);
    if (!order) return nullptr;
    if (syncOrderPos) order->GetTransform().SetPosition(orderPoint.position());
    order->Initialise(idOrder, orderPoint, [this](Order& done) { OnOrderFilled(&done); });
    orders_.emplace_back(order);
    return order;
}

void OrderLine::CreateNewOrder(ObjectPoint& orderPoint) {
    if (idOrdersHead_ >= idOrders_.size()) return;
    const int kind = idOrders_[idOrdersHead_++];
    Order* order = CreateOrder(kind, orderPoint, false);
    if (!order) return;
    if (engine::Object* in = inPoint_.Get()) order->GetTransform().SetPosition(in->GetTransform().Position());
    // A Ref, because the order may be destroyed before the slide ends; the callback then does
    // nothing.
    engine::Ref<Order> o = order;
    order->MoveTo(orderPoint.position(), [this, o] {
        Order* arrived = o.Get();
        if (!arrived) return;
        arrived->Request();
        if (onArrived_) onArrived_(*arrived);
    });
}

void OrderLine::OnOrderFilled(Order* order) {
    // The null test keeps a null order from matching a Ref whose order is gone.
    auto it = std::find_if(orders_.begin(), orders_.end(),
                           [order](const engine::Ref<Order>& r) { return order && r.Get() == order; });
    if (it != orders_.end()) {
        // Removed before it slides out, so the lookups and MissingPieces no longer see it, and an
        // empty orders_ below means no other order is on the board.
        orders_.erase(it);
        const engine::Vec3 out =
            outPoint_ ? outPoint_->GetTransform().Position() : order->GetTransform().Position();
        engine::Ref<Order> o = order;
        if (OrderLeft() > 0 || !orders_.empty()) {
            order->MoveTo(out, [o] {
                if (Order* done = o.Get()) ObjectPool::Despawn(&done->Owner());
            });
            if (OrderLeft() > 0)
                if (ObjectPoint* point = order->Point()) CreateNewOrder(*point);
        } else {
            order->MoveTo(out, [this, o] {
                if (Order* done = o.Get()) ObjectPool::Despawn(&done->Owner());
                if (onLastOrderOut_) onLastOrderOut_();
            });
        }
    }
    const float left = static_cast<float>(OrderLeft()) + static_cast<float>(orders_.size());
    // With 10 orders and 9 still queued or on the board this gives 0.9; a level of zero orders
    // reports 0.
    lastProgress_ = orderNumber_ > 0 ? left / static_cast<float>(orderNumber_) : 0.0f;
    if (onProgress_) onProgress_(lastProgress_);
}

bool OrderLine::AddExtraOrderPoint() {
    ObjectPoint* extra = extraPoint_.Get();
    if (!extra || !HasLevel()) return false;
    if (std::find(orderPoints_.begin(), orderPoints_.end(), extra) != orderPoints_.end()) return false;
    orderPoints_.push_back(extra);
    // With the queue used up the point is still added and the result is true, but no order comes
    // to it.
    if (OrderLeft() > 0) CreateNewOrder(*extra);
    return true;
}

engine::Vec3 OrderLine::GetExtraOrderPosition() const {
    const ObjectPoint* extra = extraPoint_.Get();
    return extra ? extra->position() : engine::Vec3{};
}

// Searches in spawn order, so the older of two matching cups is served first; cups still sliding
// are passed over.
Order* OrderLine::GetOrderReadyForFill(int id) const {
    for (const auto& ref : orders_)
        if (Order* o = ref.Get(); o && o->Id() == id && o->ReadyForFill()) return o;
    return nullptr;
}

bool OrderLine::IsWantedOnScreen(int kind) const {
    return std::any_of(orders_.begin(), orders_.end(),
                       [kind](const engine::Ref<Order>& o) { return o.Get() && o->Id() == kind; });
}

int OrderLine::MissingPieces() const {
    int missing = 0;
    // Goes by fruits sent, not landed: a cup with 2 sent and 1 landed lacks 1.
    for (const auto& ref : orders_)
        if (const Order* o = ref.Get()) missing += Order::PIECES - o->TotalPieces();
    return missing;
}

std::size_t OrderLine::BaseOrderPointCount() const {
    const ObjectPoint* extra = extraPoint_.Get();
    return static_cast<std::size_t>(std::count_if(orderPoints_.begin(), orderPoints_.end(),
                                                  [extra](ObjectPoint* p) { return p != extra; }));
}

}  // namespace fruitcup
