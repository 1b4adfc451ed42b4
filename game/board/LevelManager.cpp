#include "game/board/LevelManager.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Template.h"
#include "engine/physics/Physics2D.h"
#include "game/audio/AudioManager.h"
#include "game/config/GameAssets.h"
#include "game/config/GameConfig.h"
#include "game/foundation/GameExtensions.h"
#include "game/foundation/GameHelper.h"
#include "game/foundation/ObjectPool.h"
#include "game/session/GameManager.h"

namespace fruitcup {
namespace {

// Depth first in sibling order, skipping switched-off objects and everything below them. The
// scene is gathered while it is being activated, so the objects' own flags are what counts.
template <class T>
void Gather(engine::Object* node, std::vector<T*>& out) {
    if (!node || !node->ActiveSelf() || node->IsDestroyed()) return;
    node->GetComponents(out);
    for (engine::Object* child : node->Children()) Gather(child, out);
}

template <class T>
void EraseRef(std::vector<engine::Ref<T>>& list, const T* item) {
    auto it =
        std::find_if(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return r.Get() == item; });
    if (it != list.end()) list.erase(it);
}

std::string OrderTemplateName() {
    return GameHelper::CreateText("Order_{0}", GameManager::Instance().gameData().collection.id);
}

int FruitLayerMask() {
    static const int mask = engine::Physics2D::LayerMask("Fruit");
    return mask;
}

}  // namespace

LevelManager::FruitState::FruitState(const Fruit& fruit)
    : parent(fruit.Owner().Parent()), isEnable(fruit.IsEnable()), layer(fruit.Layer()) {}

LevelManager::LevelManager(const LevelManager& other)
    : Singleton(other),
      suggestSpacing(other.suggestSpacing),
      layout(other.layout),
      pinTopPoint(other.pinTopPoint),
      graphic(other.graphic),
      fruitPointContainer(other.fruitPointContainer),
      dishes(other.dishes),
      orderInPoint(other.orderInPoint),
      orderOutPoint(other.orderOutPoint),
      orderPointContainer(other.orderPointContainer),
      extraOrderPoint(other.extraOrderPoint),
      respawnPoint(other.respawnPoint),
      trailParticlePath(other.trailParticlePath),
      impactParticlePath(other.impactParticlePath),
      trailParticle(other.trailParticle),
      impactParticle(other.impactParticle) {}

// ---- creation ----

void LevelManager::Awake() {
    Singleton::Awake();
    if (TryInstance() != this) return;  // a duplicate: it is on its way out
    mainCamera = engine::Camera::Main();

    orderPoints.clear();
    fruitPoints.clear();
    circleLayouts.clear();
    Gather(orderPointContainer.Get(), orderPoints);
    Gather(fruitPointContainer.Get(), fruitPoints);
    Gather(layout.Get(), circleLayouts);

    availableDishes.clear();
    for (std::size_t i = 0; i < fruitPoints.size(); ++i)
        availableDishes.emplace_back(fruitPoints[i],
                                     i < dishes.size() ? dishes[i] : engine::Ref<engine::Object>());

    if (!trailParticle && !trailParticlePath.empty())
        trailParticle = const_cast<engine::Object*>(engine::Resources::LoadTemplate(trailParticlePath));
    if (!impactParticle && !impactParticlePath.empty())
        impactParticle = const_cast<engine::Object*>(engine::Resources::LoadTemplate(impactParticlePath));

    Clear();
}

// ---- clearing ----

void LevelManager::Clear() {
    Enable(false);
    orders.clear();
    fruits.clear();
    if (ObjectPoint* extra = extraOrderPoint.Get()) std::erase(orderPoints, extra);
    for (ObjectPoint* p : fruitPoints) p->Detach();
    onEndEvent = nullptr;
    shuffleRoutine = {};
    shufflePlaces.clear();
    shuffleLanded = 0;
    // Nothing is pending on a cleared board either, so the lose screen never shows a stale count.
    idOrders.clear();
    idOrdersHead = 0;
    fruitAvailablePoints.assign(
        fruitPoints.begin(),
        fruitPoints.begin() + static_cast<std::ptrdiff_t>(std::min(fruitPoints.size(), BASE_QUEUE_SLOTS)));
    for (auto& [point, dish] : availableDishes)
        if (engine::Object* d = dish.Get())
            d->SetActive(std::find(fruitAvailablePoints.begin(), fruitAvailablePoints.end(), point) !=
                         fruitAvailablePoints.end());
}

void LevelManager::Enable(bool enable) {
    if (!enable) {
        StopAllRoutines();
        ObjectPool::DespawnPoolGroup(ObjectPool::OBJECTS_GROUP);
        ObjectPool::DespawnPoolGroup(ObjectPool::PARTICLES_GROUP);
        if (engine::Object* g = graphic.Get()) g->SetActive(false);
    } else {
        if (engine::Object* g = graphic.Get()) g->SetActive(true);
    }
}

// ---- level build ----

std::size_t LevelManager::SlotCount() const {
    std::size_t n = 0;
    for (const CircleLayout* c : circleLayouts) n += c->Owner().ChildCount();
    return n;
}

std::size_t LevelManager::BaseOrderPointCount() const {
    ObjectPoint* extra = extraOrderPoint.Get();
    return static_cast<std::size_t>(std::count_if(orderPoints.begin(), orderPoints.end(),
                                                  [extra](ObjectPoint* p) { return p != extra; }));
}

bool LevelManager::Fits(int level, std::string* why) const {
    auto refuse = [&](const std::string& text) {
        if (why) *why = "level " + std::to_string(level) + " cannot be built on this board: " + text;
        return false;
    };
    const GameConfig& config = GameConfig::Current();
    const LevelBase& base = config.GetLevelData(level);
    const int n = base.orderNumber;
    const std::size_t points = BaseOrderPointCount();
    if (points == 0) return refuse("the scene has no order point");
    if (n < 0 || static_cast<std::size_t>(n) < points)
        return refuse("it has " + std::to_string(n) + " orders, fewer than the " + std::to_string(points) +
                      " order points");
    const std::size_t slots = SlotCount();
    if (slots < static_cast<std::size_t>(n) * Order::PIECES)
        return refuse("its " + std::to_string(n) + " orders need " +
                      std::to_string(std::int64_t{n} * Order::PIECES) + " fruit slots, the layout has " +
                      std::to_string(slots));
    if (fruitPoints.size() < BASE_QUEUE_SLOTS)
        return refuse("the scene has " + std::to_string(fruitPoints.size()) + " queue slots, at least " +
                      std::to_string(BASE_QUEUE_SLOTS) + " are needed");
    if (dishes.size() < fruitPoints.size())
        return refuse("there are " + std::to_string(fruitPoints.size()) + " queue slots but only " +
                      std::to_string(dishes.size()) + " dishes");
    for (std::size_t i = 0; i < fruitPoints.size(); ++i)
        if (!dishes[i]) return refuse("queue slot " + std::to_string(i) + " has no dish");
    const int kinds = std::clamp(std::min(base.colorNumber, n), 1, std::max(n, 1));
    if (static_cast<std::size_t>(kinds) > config.Fruits().size())
        return refuse("it uses " + std::to_string(kinds) + " fruit kinds, the configuration has " +
                      std::to_string(config.Fruits().size()));
    const GameAssets& assets = GameAssets::Current();
    const engine::Object* fruit = assets.GetObject("Fruit");
    if (!fruit || !fruit->GetComponent<Fruit>())
        return refuse("there is no template \"Fruit\" with a Fruit on it");
    const std::string orderName = OrderTemplateName();
    const engine::Object* order = assets.GetObject(orderName);
    if (!order || !order->GetComponent<Order>())
        return refuse("there is no template \"" + orderName + "\" with an Order on it for the cup in use");
    if (!trailParticle) return refuse("the trail effect template is missing");
    if (!impactParticle) return refuse("the impact effect template is missing");
    if (!orderInPoint || !orderOutPoint) return refuse("the order in or out point is missing");
    return true;
}

bool LevelManager::LoadLevel(int level, EndEvent endEvent) {
    Clear();
    lastResult.reset();
    std::string why;
    if (!Fits(level, &why)) {
        engine::LogError(why);
        return false;
    }
    Enable(true);
    // Play spawns orders and effects as it goes. Parking as many as the level can ever have out
    // at once before the first frame keeps play free of copies, and so of heap allocation: each
    // point has at most its order, one sliding in and one sliding out; each fruit at most one
    // trail and one impact.
    const std::size_t fruitsInLevel =
        static_cast<std::size_t>(GameConfig::Current().GetLevelData(level).orderNumber) * Order::PIECES;
    WarmPool(GameAssets::Current().GetObject(OrderTemplateName()), ObjectPool::OBJECTS_GROUP,
             3 * (BaseOrderPointCount() + 1));
    WarmPool(trailParticle.Get(), ObjectPool::PARTICLES_GROUP, fruitsInLevel);
    WarmPool(impactParticle.Get(), ObjectPool::PARTICLES_GROUP, fruitsInLevel);
    onEndEvent = std::move(endEvent);
    CreateRandomOrders(GameConfig::Current().GetLevelData(level));
    std::vector<int> pending(idOrders.begin() + static_cast<std::ptrdiff_t>(idOrdersHead), idOrders.end());
    CreateFruitByLayout(pending, CreateLayout());
    // Room for every flight of the level, made now rather than in the middle of play.
    for (const auto& f : fruits) f->PrepareFlight();
    CreateBeginOrder();
    OnOrderFilled(nullptr);
    timePlay = 0;
    return true;
}

void LevelManager::WarmPool(const engine::Object* templ, std::string_view group, std::size_t wanted) {
    Pool* pool = ObjectPool::Get(templ, group);
    if (!pool || pool->InactiveCount() >= wanted) return;
    warming.clear();
    for (std::size_t i = 0; i < wanted; ++i)
        if (engine::Object* o = ObjectPool::Spawn(templ, group)) warming.push_back(o);
    for (engine::Object* o : warming) ObjectPool::Despawn(o);
    warming.clear();
}

void LevelManager::CreateRandomOrders(const LevelBase& levelBase) {
    const int n = levelBase.orderNumber;
    const int c = levelBase.colorNumber;
    std::vector<int> list;
    list.reserve(static_cast<std::size_t>(std::max(n, 0)));
    int k = 0;
    for (int i = 0; i < n; ++i) {
        k = k + 1 > c ? 1 : k + 1;
        list.push_back(k);
    }
    GameExtensions::Shuffle(list);
    idOrders = std::move(list);
    idOrdersHead = 0;
    isHardLevel = n == HARD_LEVEL_ORDERS;
}

LevelManager::LayerMap LevelManager::CreateLayout() const {
    LayerMap map;
    for (std::size_t i = 0; i < circleLayouts.size(); ++i) {
        const engine::Object& node = circleLayouts[i]->Owner();
        if (node.ChildCount() == 0) continue;
        map.push_back({static_cast<int>(i) + 1, node.Children()});
    }
    return map;
}

void LevelManager::CreateFruitByLayout(const std::vector<int>& orderKinds, LayerMap map) {
    fruits.clear();
    std::vector<int> kinds;
    kinds.reserve(orderKinds.size() * Order::PIECES);
    for (int kind : orderKinds)
        for (int i = 0; i < Order::PIECES; ++i) kinds.push_back(kind);
    GameExtensions::Shuffle(kinds);

    bool enable = true;
    std::size_t layer = 0;  // the first layer entry still in the map
    std::size_t slot = 0;   // the first slot still in that layer's list
    for (int kind : kinds) {
        if (layer < map.size() && slot >= map[layer].slots.size()) {
            ++layer;
            slot = 0;
            enable = false;
        }
        if (layer >= map.size()) {
            engine::LogError("the board ran out of fruit slots while dealing the level");
            return;
        }
        CreateFruit(kind, map[layer].layer, enable, *map[layer].slots[slot]);
        ++slot;
    }
}

void LevelManager::CreateFruit(int idOrder, int layer, bool enable, engine::Object& parent) {
    const engine::Object* templ = GameAssets::Current().GetObject("Fruit");
    if (!templ) return;
    Fruit* fruit = ObjectPool::Spawn<Fruit>(templ, &parent.GetTransform(), ObjectPool::OBJECTS_GROUP);
    if (!fruit) return;
    fruit->Initialise(idOrder, layer);
    GameExtensions::Reset(fruit->GetTransform(), Space::Local);
    fruit->Enable(enable);
    fruits.emplace_back(fruit);
}

void LevelManager::CreateBeginOrder() {
    for (ObjectPoint* point : orderPoints) {
        if (!point->IsEmpty()) point->Detach();
        if (idOrdersHead >= idOrders.size()) return;
        int kind = idOrders[idOrdersHead++];
        if (Order* order = CreateOrder(kind, *point, true)) order->Request();
    }
}

Order* LevelManager::CreateOrder(int idOrder, ObjectPoint& orderPoint, bool syncOrderPos) {
    const engine::Object* templ = GameAssets::Current().GetObject(OrderTemplateName());
    if (!templ) return nullptr;
    Order* order =
        ObjectPool::Spawn<Order>(templ, engine::Vec3{}, engine::Quat::Identity(), ObjectPool::OBJECTS_GROUP);
    if (!order) return nullptr;
    if (syncOrderPos) order->GetTransform().SetPosition(orderPoint.position());
    order->Initialise(idOrder, orderPoint, [this](Order& done) { OnOrderFilled(&done); });
    orders.emplace_back(order);
    return order;
}

void LevelManager::SetLayoutAdjust(engine::Vec3 position) {
    if (engine::Object* l = layout.Get()) l->GetTransform().SetPosition(position);
}

engine::Vec3 LevelManager::PinTopPosition() const {
    engine::Object* p = pinTopPoint.Get();
    return p ? p->GetTransform().Position() : engine::Vec3{};
}

engine::Object* LevelManager::DishOf(const ObjectPoint* point) const {
    for (auto& [p, dish] : availableDishes)
        if (p == point) return dish.Get();
    return nullptr;
}

// ---- play loop ----

void LevelManager::Update() {
    if (IsGameEnded()) return;
    timePlay += GetScene().GetTime().deltaTime;
    const engine::Input& input = engine::Engine::Current().input;
    if (input.PointerDown() && !GameHelper::IsPointerOverUI(input.PointerPosition()) &&
        !shuffleRoutine.Running()) {
        Fruit* fruit = Raycast();
        if (!fruit) return;
        if (Order* order = GetOrderReadyForFill(fruit->IdOrder())) {
            EnableFruitInBackLayer(*fruit);
            MoveFruitToOrder(*fruit, *order, 0);
        } else {
            ObjectPoint* slot = GetEmptyQueuePoint();
            if (!slot) return;  // nothing fits and the queue is full: the tap does nothing
            EnableFruitInBackLayer(*fruit);
            MoveFruitToQueue(*fruit, *slot, 0);
        }
        AudioManager::Instance().PlaySound("Pickup");
    }
}

Fruit* LevelManager::FruitOf(const engine::Collider2D* collider) {
    return collider ? collider->Owner().GetComponent<Fruit>() : nullptr;
}

Fruit* LevelManager::Raycast() {
    engine::Camera* camera = mainCamera.Get();
    if (!camera) camera = (mainCamera = engine::Camera::Main()).Get();
    if (!camera) return nullptr;
    const engine::Vec2 world = camera->ScreenToWorldPoint(engine::Engine::Current().input.PointerPosition());
    engine::Physics2D::OverlapPointAll(world, pointHits);
    for (engine::Collider2D* c : pointHits)
        if (Fruit* f = FruitOf(c); f && f->IsEnable()) return f;
    return nullptr;
}

Order* LevelManager::GetOrderReadyForFill(int id) const {
    for (const auto& ref : orders)
        if (Order* o = ref.Get(); o && o->Id() == id && o->ReadyForFill()) return o;
    return nullptr;
}

ObjectPoint* LevelManager::GetEmptyQueuePoint() const {
    for (ObjectPoint* p : fruitAvailablePoints)
        if (p->IsEmpty()) return p;
    return nullptr;
}

void LevelManager::EnableFruitInBackLayer(Fruit& fruit) {
    const engine::Collider2D* own = fruit.AttachCollider();
    if (!own) return;
    const int mask = FruitLayerMask();
    engine::Physics2D::OverlapColliderAll(*own, mask, overlaps);
    for (engine::Collider2D* c : overlaps) {
        Fruit* under = FruitOf(c);
        if (!under) continue;
        engine::Physics2D::OverlapColliderAll(*c, mask, backOverlaps);
        bool covered = false;
        for (engine::Collider2D* above : backOverlaps) {
            if (above == own) continue;
            const Fruit* f = FruitOf(above);
            if (f && f->Layer() < under->Layer()) {
                covered = true;
                break;
            }
        }
        if (!covered) under->Enable(true);
    }
}

void LevelManager::RemoveFruit(const Fruit& fruit) {
    EraseRef(fruits, &fruit);
}

void LevelManager::MoveFruitToOrder(Fruit& fruit, Order& order, float delay) {
    order.AddFruit();
    RemoveFruit(fruit);
    engine::Object* trail = CreateTrailParticle(fruit.Owner());
    fruit.Owner().SetParent(nullptr, true);
    engine::Ref<Fruit> f = &fruit;
    engine::Ref<Order> o = &order;
    engine::Ref<engine::Object> t = trail;
    fruit.MoveTo(delay, order.FillPosition(), [this, f, o, t] { OnFruitLanded(f.Get(), o.Get(), t.Get()); });
}

void LevelManager::MoveFruitToQueue(Fruit& fruit, ObjectPoint& objectPoint, float delay) {
    RemoveFruit(fruit);
    objectPoint.Attach(fruit);
    engine::Ref<engine::Object> t = CreateTrailParticle(fruit.Owner());
    fruit.Owner().SetParent(&objectPoint.Owner(), true);
    fruit.MoveTo(delay, objectPoint.position(), [this, t] {
        if (engine::Object* trail = t.Get()) ObjectPool::Despawn(trail);
        TrackGameLose();
    });
}

void LevelManager::MoveFruitToQueueWithoutTrail(Fruit& fruit, Order& order) {
    order.AddFruit();
    RemoveFruit(fruit);
    fruit.Owner().SetParent(nullptr, true);
    engine::Ref<Fruit> f = &fruit;
    engine::Ref<Order> o = &order;
    fruit.MoveTo(0, order.FillPosition(), [this, f, o] { OnFruitLanded(f.Get(), o.Get(), nullptr); });
}

void LevelManager::OnFruitLanded(Fruit* fruit, Order* order, engine::Object* trail) {
    if (order) {
        order->Fill();
        if (engine::Object* impact = impactParticle.Get()) {
            engine::Vec3 at =
                order->fillPoint ? order->fillPoint->GetTransform().Position() : order->FillPosition();
            ObjectPool::Spawn(impact, at, engine::Quat::Identity(), ObjectPool::PARTICLES_GROUP);
        }
    }
    if (fruit) ObjectPool::Despawn(&fruit->Owner());
    if (trail) ObjectPool::Despawn(trail);
    TrackGameLose();
}

void LevelManager::TrackFruitFromQueueToOrder(Order& order) {
    float delay = QUEUE_PULL_SPACING;
    for (ObjectPoint* slot : fruitAvailablePoints) {
        if (!order.ReadyForFill()) break;
        if (slot->IsEmpty()) continue;
        Fruit* fruit = slot->GetObject<Fruit>();
        if (!fruit || fruit->IdOrder() != order.Id()) continue;
        if (fruit->IsMoving()) {
            MoveFruitToQueueWithoutTrail(*fruit, order);
        } else {
            MoveFruitToOrder(*fruit, order, delay);
        }
        slot->Detach();
        delay += QUEUE_PULL_SPACING;
    }
}

engine::Object* LevelManager::CreateTrailParticle(engine::Object& target) {
    engine::Object* templ = trailParticle.Get();
    if (!templ) return nullptr;
    engine::Object* trail = ObjectPool::Spawn(templ, target.GetTransform().Position(),
                                              engine::Quat::Identity(), ObjectPool::PARTICLES_GROUP);
    if (!trail) return nullptr;
    if (FruitTrail* follower = trail->GetComponent<FruitTrail>()) follower->target = &target;
    return trail;
}

void LevelManager::OnOrderFilled(Order* order) {
    if (order && std::any_of(orders.begin(), orders.end(),
                             [order](const engine::Ref<Order>& r) { return r.Get() == order; })) {
        EraseRef(orders, order);
        const engine::Vec3 out =
            orderOutPoint ? orderOutPoint->GetTransform().Position() : order->GetTransform().Position();
        engine::Ref<Order> o = order;
        if (OrderLeft() > 0 || !orders.empty()) {
            order->MoveTo(out, [o] {
                if (Order* done = o.Get()) ObjectPool::Despawn(&done->Owner());
            });
            if (OrderLeft() > 0)
                if (ObjectPoint* point = order->Point()) CreateNewOrder(*point);
        } else {
            order->MoveTo(out, [this, o] {
                if (Order* done = o.Get()) ObjectPool::Despawn(&done->Owner());
                OnGameEnd(true);
            });
        }
    }
    const GameConfig& config = GameConfig::Current();
    const int orderNumber = config.GetLevelData(GameManager::Instance().gameData().level).orderNumber;
    const float left = static_cast<float>(OrderLeft()) + static_cast<float>(orders.size());
    lastProgress = orderNumber > 0 ? left / static_cast<float>(orderNumber) : 0.0f;
    onProgressChanged.Invoke(lastProgress);
}

void LevelManager::CreateNewOrder(ObjectPoint& orderPoint) {
    if (idOrdersHead >= idOrders.size()) return;
    const int kind = idOrders[idOrdersHead++];
    Order* order = CreateOrder(kind, orderPoint, false);
    if (!order) return;
    if (engine::Object* in = orderInPoint.Get())
        order->GetTransform().SetPosition(in->GetTransform().Position());
    engine::Ref<Order> o = order;
    order->MoveTo(orderPoint.position(), [this, o] {
        Order* arrived = o.Get();
        if (!arrived) return;
        arrived->Request();
        TrackFruitFromQueueToOrder(*arrived);
        TrackGameLose();
    });
}

void LevelManager::TrackGameLose() {
    // With no order on screen nothing can be stuck (the win, or a board being cleared).
    if (orders.empty()) return;
    for (const auto& ref : orders) {
        const Order* order = ref.Get();
        if (!order) continue;
        if (!order->ReadyForFill()) return;
        for (const auto& f : fruits)
            if (const Fruit* fruit = f.Get(); fruit && fruit->IsEnable() && fruit->IdOrder() == order->Id())
                return;
        for (const ObjectPoint* slot : fruitAvailablePoints) {
            if (slot->IsEmpty()) return;
            if (const Fruit* queued = slot->GetObject<Fruit>(); queued && queued->IdOrder() == order->Id())
                return;
        }
    }
    OnGameEnd(false);
}

void LevelManager::OnGameEnd(bool result) {
    if (!onEndEvent) return;
    EndEvent callback = std::move(onEndEvent);
    onEndEvent = nullptr;
    lastResult = result;
    callback(result);
}

// ---- data ----

void LevelManager::ReadFields(engine::FieldReader& reader) {
    reader.Field("suggestSpacing", suggestSpacing);
    reader.Reference("layout", layout);
    reader.Reference("pinTopPoint", pinTopPoint);
    reader.Reference("graphic", graphic);
    reader.Reference("fruitPointContainer", fruitPointContainer);
    reader.References("dishes", dishes);
    reader.Reference("orderInPoint", orderInPoint);
    reader.Reference("orderOutPoint", orderOutPoint);
    reader.Reference("orderPointContainer", orderPointContainer);
    reader.Reference("extraOrderPoint", extraOrderPoint);
    reader.Reference("respawnPoint", respawnPoint);
    reader.Field("trailParticle", trailParticlePath);
    reader.Field("impactParticle", impactParticlePath);
    for (const char* name : {"trailParticle", "impactParticle"}) {
        std::string path;
        reader.Field(name, path);
        if (!path.empty() && !engine::Resources::ReadText(path + ".json"))
            reader.Report(name, "no template file \"" + path + ".json\"");
    }
}

void LevelManager::RemapReferences(const engine::CloneMap& map) {
    map.Remap(layout);
    map.Remap(pinTopPoint);
    map.Remap(graphic);
    map.Remap(fruitPointContainer);
    for (auto& d : dishes) map.Remap(d);
    map.Remap(orderInPoint);
    map.Remap(orderOutPoint);
    map.Remap(orderPointContainer);
    map.Remap(extraOrderPoint);
    map.Remap(respawnPoint);
}

}  // namespace fruitcup
