// The board's side of the boosters (magnet, shuffle, extra cup, extra dish) and of the revive.
#include <algorithm>

#include "engine/physics/Physics2D.h"
#include "game/board/LevelManager.h"
#include "game/foundation/GameExtensions.h"
#include "game/foundation/ObjectPool.h"
#include "game/foundation/Pool.h"

namespace fruitcup {

// ---- magnet ----

bool LevelManager::CanUseMagnet() const {
    return !shuffleRoutine.Running() && !fruits.empty();
}

int LevelManager::Magnet() {
    if (!CanUseMagnet()) return 0;
    int budget = MAGNET_BUDGET;
    // MoveFruitToOrder takes the fruit out of `fruits` and may not touch `orders`; the order list
    // only changes when an order completes, which happens on a later frame.
    for (const auto& ref : orders) {
        Order* order = ref.Get();
        if (!order) continue;
        while (budget > 0 && order->ReadyForFill()) {
            auto it = std::find_if(fruits.begin(), fruits.end(), [order](const engine::Ref<Fruit>& f) {
                return f.Get() && f->IdOrder() == order->Id();
            });
            if (it == fruits.end()) break;
            Fruit& fruit = **it;
            fruit.Enable(true);
            EnableFruitInBackLayer(fruit);
            MoveFruitToOrder(fruit, *order, 0);
            --budget;
        }
        if (budget == 0 || fruits.empty()) break;
    }
    return MAGNET_BUDGET - budget;
}

// ---- shuffle ----

bool LevelManager::CanShuffle() const {
    if (shuffleRoutine.Running()) return false;
    return std::any_of(fruits.begin(), fruits.end(),
                       [](const engine::Ref<Fruit>& f) { return f.Get() && !f->IsEnable(); });
}

bool LevelManager::Shuffle() {
    if (!CanShuffle()) return false;
    shuffleRoutine = StartRoutine(ShuffleRoutine());
    return true;
}

engine::Vec3 LevelManager::RespawnPosition() const {
    if (const engine::Object* p = respawnPoint.Get()) return p->GetTransform().Position();
    return GetTransform().Position();
}

bool LevelManager::IsWantedOnScreen(int kind) const {
    return std::any_of(orders.begin(), orders.end(),
                       [kind](const engine::Ref<Order>& o) { return o.Get() && o->Id() == kind; });
}

void LevelManager::AimShuffle(const std::vector<FruitState>& places) {
    auto dealHits = [&] {
        for (std::size_t i = 0; i < fruits.size(); ++i)
            if (places[i].isEnable && fruits[i] && IsWantedOnScreen(fruits[i]->IdOrder())) return true;
        return false;
    };
    const bool anyWanted = std::any_of(fruits.begin(), fruits.end(), [this](const engine::Ref<Fruit>& f) {
        return f.Get() && IsWantedOnScreen(f->IdOrder());
    });
    const bool anyOpen =
        std::any_of(places.begin(), places.end(), [](const FruitState& s) { return s.isEnable; });
    // With no wanted kind on the board (or no uncovered place) no deal can do better: keep it.
    if (!anyWanted || !anyOpen) return;
    for (int deal = 1; deal < SHUFFLE_DEALS && !dealHits(); ++deal) GameExtensions::Shuffle(fruits);
    if (dealHits()) return;
    // Unlucky deals in a row: swap a wanted fruit into a random uncovered place, so the routine
    // is bounded however the board looks.
    std::size_t open = 0;
    for (const FruitState& s : places) open += s.isEnable ? 1 : 0;
    std::size_t pick = std::uniform_int_distribution<std::size_t>(0, open - 1)(GameExtensions::Random());
    std::size_t place = 0;
    for (; place < places.size(); ++place)
        if (places[place].isEnable && pick-- == 0) break;
    auto wanted = std::find_if(fruits.begin(), fruits.end(), [this](const engine::Ref<Fruit>& f) {
        return f.Get() && IsWantedOnScreen(f->IdOrder());
    });
    std::iter_swap(wanted, fruits.begin() + static_cast<std::ptrdiff_t>(place));
}

engine::Routine LevelManager::ShuffleRoutine() {
    shufflePlaces.clear();
    for (const auto& ref : fruits) shufflePlaces.push_back(ref.Get() ? FruitState(*ref) : FruitState());
    const engine::Vec3 respawn = RespawnPosition();
    GameExtensions::Shuffle(fruits);
    AimShuffle(shufflePlaces);
    for (std::size_t i = 0; i < fruits.size(); ++i) {
        Fruit* fruit = fruits[i].Get();
        engine::Object* parent = shufflePlaces[i].parent.Get();
        if (!fruit) continue;
        fruit->Owner().SetParent(parent, true);
        fruit->UpdateLayer(shufflePlaces[i].layer);
        fruit->Enable(true);
        GameExtensions::Reset(fruit->GetTransform(), Space::World);
        fruit->GetTransform().SetPosition(respawn);
    }
    shuffleLanded = 0;
    const std::size_t count = fruits.size();
    for (std::size_t i = 0; i < count; ++i) {
        Fruit* fruit = fruits[i].Get();
        engine::Object* parent = shufflePlaces[i].parent.Get();
        if (fruit) {
            const engine::Vec3 target =
                parent ? parent->GetTransform().Position() : fruit->GetTransform().Position();
            const bool enable = shufflePlaces[i].isEnable;
            engine::Ref<Fruit> f = fruit;
            fruit->MoveTo(0, target, [this, f, enable] {
                if (Fruit* landed = f.Get()) {
                    landed->Interactive(true);
                    landed->Enable(enable);
                }
                ++shuffleLanded;
            });
        } else {
            ++shuffleLanded;
        }
        if (i + 1 < count) co_await engine::WaitSeconds{SHUFFLE_SPACING};
    }
    co_await engine::WaitUntil([this, count] { return shuffleLanded >= count; });
    shuffleRoutine = {};
    // The deal may have left nothing to tap while the dishes are full.
    TrackGameLose();
}

// ---- extra cup and extra dish ----

bool LevelManager::AddExtraOrderPoint() {
    ObjectPoint* extra = extraOrderPoint.Get();
    if (!extra || idOrders.empty() || lastResult) return false;
    if (std::find(orderPoints.begin(), orderPoints.end(), extra) != orderPoints.end()) return false;
    orderPoints.push_back(extra);
    if (OrderLeft() > 0) CreateNewOrder(*extra);
    return true;
}

engine::Vec3 LevelManager::GetExtraOrderPosition() const {
    const ObjectPoint* extra = extraOrderPoint.Get();
    return extra ? extra->position() : engine::Vec3{};
}

bool LevelManager::UnlockFruitQueuePoint(ObjectPoint& objectPoint) {
    if (std::find(fruitPoints.begin(), fruitPoints.end(), &objectPoint) == fruitPoints.end()) return false;
    if (std::find(fruitAvailablePoints.begin(), fruitAvailablePoints.end(), &objectPoint) !=
        fruitAvailablePoints.end())
        return false;
    fruitAvailablePoints.push_back(&objectPoint);
    if (engine::Object* dish = DishOf(&objectPoint)) dish->SetActive(true);
    return true;
}

std::vector<ObjectPoint*> LevelManager::GetExtraFruitQueuePoints() const {
    std::vector<ObjectPoint*> extra;
    for (ObjectPoint* p : fruitPoints)
        if (std::find(fruitAvailablePoints.begin(), fruitAvailablePoints.end(), p) ==
            fruitAvailablePoints.end())
            extra.push_back(p);
    return extra;
}

// ---- revive ----

bool LevelManager::IsCovered(const Fruit& fruit) {
    const engine::Collider2D* own = fruit.AttachCollider();
    if (!own || !own->IsSwitchedOn()) return false;
    engine::Physics2D::OverlapColliderAll(*own, engine::Physics2D::LayerMask("Fruit"), backOverlaps);
    for (engine::Collider2D* c : backOverlaps) {
        const Fruit* above = FruitOf(c);
        if (above && above != &fruit && above->Layer() < fruit.Layer()) return true;
    }
    return false;
}

void LevelManager::DespawnTrailOf(const Fruit& fruit) {
    Pool* pool = ObjectPool::Get(trailParticle.Get(), ObjectPool::PARTICLES_GROUP);
    if (!pool) return;
    for (std::size_t i = pool->ActiveCount(); i-- > 0;) {
        engine::Object* trail = pool->ActiveAt(i);
        const FruitTrail* follower = trail ? trail->GetComponent<FruitTrail>() : nullptr;
        if (follower && follower->target.Get() == &fruit.Owner()) ObjectPool::Despawn(trail);
    }
}

bool LevelManager::Revive(EndEvent endEvent) {
    if (lastResult != false || fruits.empty()) return false;
    onEndEvent = std::move(endEvent);
    lastResult.reset();
    int missing = 0;
    for (const auto& ref : orders)
        if (const Order* o = ref.Get()) missing += Order::PIECES - o->TotalPieces();
    int n = std::min(missing, static_cast<int>(fruitAvailablePoints.size()));
    float delay = 0;
    int trades = 0;
    for (const auto& ref : orders) {
        Order* order = ref.Get();
        if (!order) continue;
        while (n > 0 && order->ReadyForFill()) {
            auto it = std::find_if(fruits.begin(), fruits.end(), [order](const engine::Ref<Fruit>& f) {
                return f.Get() && f->IdOrder() == order->Id();
            });
            if (it == fruits.end()) break;
            auto slot = std::find_if(fruitAvailablePoints.begin(), fruitAvailablePoints.end(),
                                     [](const ObjectPoint* p) { return p->GetObject<Fruit>() != nullptr; });
            if (slot == fruitAvailablePoints.end()) break;
            Fruit& boardFruit = **it;
            Fruit& queued = *(*slot)->GetObject<Fruit>();
            const FruitState place(boardFruit);
            const engine::Vec3 target = boardFruit.GetTransform().Position();

            // A fruit still on its way to the dish drops that flight, and with it its trail.
            if (queued.IsMoving()) DespawnTrailOf(queued);
            fruits.emplace_back(&queued);
            queued.Owner().SetParent(place.parent.Get(), true);
            // The layer is the place's from now on, so the covering test sees it while it flies.
            queued.UpdateLayer(place.layer);
            engine::Ref<Fruit> q = &queued;
            const bool enable = place.isEnable;
            const bool coveredNow = !enable && IsCovered(boardFruit);
            queued.MoveTo(0, target, [this, q, enable, coveredNow] {
                Fruit* landed = q.Get();
                if (!landed) return;
                landed->Interactive(true);
                landed->Enable(enable);
                GameExtensions::Reset(landed->GetTransform(), Space::Local);
                // What covered the place may have been tapped away during the flight, when this
                // fruit's collider was off and the uncovering rule could not see it.
                if (coveredNow && !IsCovered(*landed)) landed->Enable(true);
            });
            (*slot)->Detach();

            boardFruit.Enable(true);
            MoveFruitToOrder(boardFruit, *order, delay);
            --n;
            ++trades;
            delay += REVIVE_SPACING;
        }
        if (n == 0) break;
    }
    // With nothing traded no landing would ever look again: report the loss anew.
    if (trades == 0) TrackGameLose();
    return true;
}

}  // namespace fruitcup
