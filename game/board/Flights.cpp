/*
 * Starts a fruit's flight to an order or a dish and finishes it on landing. Each start takes the
 * fruit off the board at once, so the board's uncovering step has to run before these calls.
 * Flights to an order end in OnFruitLanded, which fills the order and puts the fruit away; a fruit
 * sent to a dish stays there as a child of the slot. Landing steps hold handles, since objects may
 * go while a fruit is in the air.
 */
#include "game/board/Flights.h"

#include "game/foundation/ObjectPool.h"
#include "game/foundation/Pool.h"

namespace fruitcup {

void Flights::Connect(Board& board, Landed onLanded) {
    board_ = &board;
    onLanded_ = onLanded;
}

void Flights::SetEffects(engine::Object* trail, engine::Object* impact) {
    trail_ = trail;
    impact_ = impact;
}

void Flights::MoveFruitToOrder(Fruit& fruit, Order& order, float delay) {
    order.AddFruit();
    if (board_) board_->Remove(fruit);
    engine::Object* trail = CreateTrailParticle(fruit.Owner());
    fruit.Owner().SetParent(nullptr, true);
    engine::Ref<Fruit> f = &fruit;
    engine::Ref<Order> o = &order;
    engine::Ref<engine::Object> t = trail;
    fruit.MoveTo(delay, order.FillPosition(), [this, f, o, t] { OnFruitLanded(f.Get(), o.Get(), t.Get()); });
}

void Flights::MoveFruitToQueue(Fruit& fruit, ObjectPoint& slot, float delay) {
    if (board_) board_->Remove(fruit);
    // Attaching before the flight holds the slot from now on, so another fruit sent off meanwhile
    // does not get the same one.
    slot.Attach(fruit);
    engine::Ref<engine::Object> t = CreateTrailParticle(fruit.Owner());
    fruit.Owner().SetParent(&slot.Owner(), true);
    fruit.MoveTo(delay, slot.position(), [this, t] {
        if (engine::Object* trail = t.Get()) ObjectPool::Despawn(trail);
        if (onLanded_) onLanded_();
    });
}

// The dish slot is not touched here, so freeing it is left to the caller. The null trail means
// that the landing has none to put away.
void Flights::MoveFruitToQueueWithoutTrail(Fruit& fruit, Order& order) {
    order.AddFruit();
    if (board_) board_->Remove(fruit);
    fruit.Owner().SetParent(nullptr, true);
    engine::Ref<Fruit> f = &fruit;
    engine::Ref<Order> o = &order;
    fruit.MoveTo(0, order.FillPosition(), [this, f, o] { OnFruitLanded(f.Get(), o.Get(), nullptr); });
}

// Each argument may be null when its object has gone, and each is handled separately. The landing
// step runs in every case.
void Flights::OnFruitLanded(Fruit* fruit, Order* order, engine::Object* trail) {
    if (order) {
        order->Fill();
        if (engine::Object* impact = impact_.Get()) {
            const engine::Vec3 at =
                order->fillPoint ? order->fillPoint->GetTransform().Position() : order->FillPosition();
            ObjectPool::Spawn(impact, at, engine::Quat::Identity(), ObjectPool::PARTICLES_GROUP);
        }
    }
    if (fruit) ObjectPool::Despawn(&fruit->Owner());
    if (trail) ObjectPool::Despawn(trail);
    if (onLanded_) onLanded_();
}

engine::Object* Flights::CreateTrailParticle(engine::Object& target) {
    engine::Object* templ = trail_.Get();
    if (!templ) return nullptr;
    engine::Object* trail = ObjectPool::Spawn(templ, target.GetTransform().Position(),
                                              engine::Quat::Identity(), ObjectPool::PARTICLES_GROUP);
    if (!trail) return nullptr;
    // A template without a FruitTrail still spawns, but its effect stays where the fruit started
    // and DespawnTrailOf does not find it.
    if (FruitTrail* follower = trail->GetComponent<FruitTrail>()) follower->target = &target;
    return trail;
}

void Flights::DespawnTrailOf(const Fruit& fruit) {
    Pool* pool = ObjectPool::Get(trail_.Get(), ObjectPool::PARTICLES_GROUP);
    if (!pool) return;
    // Counting down means that taking entry i out of the active list does not disturb the lower
    // indices still to be visited.
    for (std::size_t i = pool->ActiveCount(); i-- > 0;) {
        engine::Object* trail = pool->ActiveAt(i);
        const FruitTrail* follower = trail ? trail->GetComponent<FruitTrail>() : nullptr;
        if (follower && follower->target.Get() == &fruit.Owner()) ObjectPool::Despawn(trail);
    }
}

}  // namespace fruitcup
