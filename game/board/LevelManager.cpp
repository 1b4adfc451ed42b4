/*
 * Runs a level on the board from its build to its end. On creation it gathers the slots from the
 * scene and connects the board, order line, dish queue, flights and boosters, whose callbacks lead
 * back here. A load clears the board, checks the level, fills the pools, and then makes the orders
 * before the fruits. In play a tap sends a fruit to a ready order or else to a dish, and landings
 * and arrivals lead to the check for a loss. The stored end callback is taken out when an end is
 * reported, so a revive has to bring a new one.
 */
#include "game/board/LevelManager.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/data/Template.h"
#include "engine/runtime/Engine.h"
#include "game/audio/AudioManager.h"
#include "game/config/Constant.h"
#include "game/config/GameAssets.h"
#include "game/config/GameConfig.h"
#include "game/foundation/GameExtensions.h"
#include "game/foundation/GameHelper.h"
#include "game/foundation/ObjectPool.h"
#include "game/foundation/Pool.h"

namespace fruitcup {
namespace {

// Depth first in sibling order, skipping switched-off objects and everything below them. The
// scene is gathered while it is being activated, so the objects' own flags are what counts.
template <class T>
void Gather(engine::Object* node, std::vector<T*>& out) {
    // The null test lets an unset container simply give an empty list.
    if (!node || !node->ActiveSelf() || node->IsDestroyed()) return;
    node->GetComponents(out);
    // Child order becomes slot order, and dishes are paired with slots by index. With the second
    // slot switched off, the third gets index 1 and the dish at index 1.
    for (engine::Object* child : node->Children()) Gather(child, out);
}

// The check and the build both take the name from here, so the template checked is the one used:
// cup 3 gives "Order_3".
std::string OrderTemplateName(int cupId) {
    return GameHelper::CreateText("Order_{0}", cupId);
}

}  // namespace

// ---- creation ----

void LevelManager::Awake() {
    // The base class settles which manager is the instance, so it runs before the test below.
    Singleton::Awake();
    if (TryInstance() != this) return;  // a duplicate: it is on its way out
    mainCamera = engine::Camera::Main();

    std::vector<ObjectPoint*> orderPoints;
    std::vector<ObjectPoint*> fruitPoints;
    std::vector<CircleLayout*> circleLayouts;
    Gather(orderPointContainer.Get(), orderPoints);
    Gather(fruitPointContainer.Get(), fruitPoints);
    Gather(layout.Get(), circleLayouts);

    if (!trailParticle && !trailParticlePath.empty())
        trailParticle = const_cast<engine::Object*>(engine::Resources::LoadTemplate(trailParticlePath));
    if (!impactParticle && !impactParticlePath.empty())
        impactParticle = const_cast<engine::Object*>(engine::Resources::LoadTemplate(impactParticlePath));

    board_.SetLayers(std::move(circleLayouts));
    dishQueue_.SetSlots(std::move(fruitPoints), dishes);
    orderLine_.SetPoints(std::move(orderPoints), extraOrderPoint.Get(), orderInPoint.Get(),
                         orderOutPoint.Get());
    orderLine_.SetHandlers([this](Order& order) { OnOrderArrived(order); }, [this] { OnGameEnd(true); },
                           [this](float progress) { onProgressChanged.Invoke(progress); });
    // This callback type holds at most 16 bytes, so with 8-byte pointers a lambda can capture
    // `this` and one more.
    flights_.Connect(board_, [this] { TrackGameLose(); });
    flights_.SetEffects(trailParticle.Get(), impactParticle.Get());
    // The deal may have left nothing to tap while the dishes are full.
    boosters_.Connect(board_, orderLine_, dishQueue_, flights_, *this, [this] { TrackGameLose(); });

    // Comes last because it calls into the parts connected above.
    Clear();
}

// ---- clearing ----

void LevelManager::Clear() {
    // A showing hand goes with the level; the hint itself ends here for good.
    RecordLastInteractive();
    // Only after the call above, which needs the suggestion to know that a hand is showing.
    suggestion.reset();
    Enable(false);
    orderLine_.Clear();
    board_.Clear();
    dishQueue_.Reset();
    // Dropped without being called: a level cleared midway reports neither a win nor a loss.
    onEndEvent = nullptr;
    boosters_.Clear();
}

void LevelManager::Enable(bool enable) {
    if (!enable) {
        // This also ends a running shuffle, whose routine is hosted on this component.
        StopAllRoutines();
        ObjectPool::DespawnPoolGroup(ObjectPool::OBJECTS_GROUP);
        ObjectPool::DespawnPoolGroup(ObjectPool::PARTICLES_GROUP);
        if (engine::Object* g = graphic.Get()) g->SetActive(false);
    } else {
        if (engine::Object* g = graphic.Get()) g->SetActive(true);
    }
}

// ---- level build ----

bool LevelManager::Fits(const LevelBase& base, int cupId, const GameAssets& templates,
                        std::string* why) const {
    auto refuse = [why](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    const int n = base.orderNumber;
    const std::size_t points = BaseOrderPointCount();
    if (points == 0) return refuse("the scene has no order point");
    // The sign is tested first, since a negative count cast to an unsigned type would be huge and
    // pass as enough.
    if (n < 0 || static_cast<std::size_t>(n) < points)
        return refuse("it has " + std::to_string(n) + " orders, fewer than the " + std::to_string(points) +
                      " order points");
    const std::size_t slots = SlotCount();
    // Every piece of every order needs a place in the layout. Were PIECES 3, 20 orders would need
    // 60 slots.
    if (slots < static_cast<std::size_t>(n) * Order::PIECES)
        return refuse("its " + std::to_string(n) + " orders need " +
                      std::to_string(std::int64_t{n} * Order::PIECES) + " fruit slots, the layout has " +
                      std::to_string(slots));
    if (!dishQueue_.Fits(why)) return false;
    const GameConfig& config = GameConfig::Current();
    // There is at least one kind and never more kinds than orders: with 3 orders, 5 colours count
    // as 3 and 0 colours as 1.
    const int kinds = std::clamp(std::min(base.colorNumber, n), 1, std::max(n, 1));
    if (static_cast<std::size_t>(kinds) > config.Fruits().size())
        return refuse("it uses " + std::to_string(kinds) + " fruit kinds, the configuration has " +
                      std::to_string(config.Fruits().size()));
    const engine::Object* fruit = templates.GetObject("Fruit");
    if (!fruit || !fruit->GetComponent<Fruit>())
        return refuse("there is no template \"Fruit\" with a Fruit on it");
    const std::string orderName = OrderTemplateName(cupId);
    const engine::Object* order = templates.GetObject(orderName);
    if (!order || !order->GetComponent<Order>())
        return refuse("there is no template \"" + orderName + "\" with an Order on it for the cup in use");
    if (!trailParticle) return refuse("the trail effect template is missing");
    if (!impactParticle) return refuse("the impact effect template is missing");
    if (!orderInPoint || !orderOutPoint) return refuse("the order in or out point is missing");
    return true;
}

bool LevelManager::LoadLevel(const LevelBase& level, int cupId, const GameAssets& templates,
                             EndEvent endEvent) {
    // The old level goes even when the new one is refused. In that case `endEvent` is not stored
    // and never runs.
    Clear();
    // Clear leaves the last result alone. An old loss kept here would let Revive go ahead on a
    // cleared board.
    lastResult.reset();
    std::string why;
    if (!Fits(level, cupId, templates, &why)) {
        engine::LogError("the level cannot be built on this board: " + why);
        return false;
    }
    Enable(true);
    const engine::Object* orderTemplate = templates.GetObject(OrderTemplateName(cupId));
    board_.SetFruitTemplate(templates.GetObject("Fruit"));
    orderLine_.SetOrderTemplate(orderTemplate);
    // Play spawns orders and effects as it goes. Parking as many as the level can ever have out
    // at once before the first frame keeps play free of copies, and so of heap allocation: each
    // point has at most its order, one sliding in and one sliding out; each fruit at most one
    // trail and one impact.
    const std::size_t fruitsInLevel = static_cast<std::size_t>(level.orderNumber) * Order::PIECES;
    // The added 1 is for the extra order point: 3 base points give 3 * 4 = 12 orders.
    WarmPool(orderTemplate, ObjectPool::OBJECTS_GROUP, 3 * (BaseOrderPointCount() + 1));
    WarmPool(trailParticle.Get(), ObjectPool::PARTICLES_GROUP, fruitsInLevel);
    WarmPool(impactParticle.Get(), ObjectPool::PARTICLES_GROUP, fruitsInLevel);
    onEndEvent = std::move(endEvent);
    // Orders come first, because the fruits are dealt from the kinds of the pending orders.
    CreateRandomOrders(level);
    const auto pendingKinds = PendingOrders();
    std::vector<int> pending(pendingKinds.begin(), pendingKinds.end());
    CreateFruitByLayout(pending, CreateLayout());
    // Room for every flight of the level, and for as many fruits flying back from the dishes as
    // there are dishes, made now rather than in the middle of play.
    board_.PrepareFlights();
    board_.ReserveReturns(FruitPoints().size());
    CreateBeginOrder();
    OnOrderFilled(nullptr);
    // Clear does not touch the play time, so the last level's value stays readable until a new
    // level is built.
    timePlay = 0;
    return true;
}

void LevelManager::WarmPool(const engine::Object* templ, std::string_view group, std::size_t wanted) {
    Pool* pool = ObjectPool::Get(templ, group);
    // A pool that already has enough parked, as after an earlier level, needs no work.
    if (!pool || pool->InactiveCount() >= wanted) return;
    warming.clear();
    // All of them are taken out before any goes back. Returning each one at once would let the
    // same object serve every turn, and the pool would not grow.
    for (std::size_t i = 0; i < wanted; ++i)
        if (engine::Object* o = ObjectPool::Spawn(templ, group)) warming.push_back(o);
    for (engine::Object* o : warming) ObjectPool::Despawn(o);
    warming.clear();
}

void LevelManager::SetLayoutAdjust(engine::Vec3 position) {
    if (engine::Object* l = layout.Get()) l->GetTransform().SetPosition(position);
}

engine::Vec3 LevelManager::PinTopPosition() const {
    engine::Object* p = pinTopPoint.Get();
    return p ? p->GetTransform().Position() : engine::Vec3{};
}

// ---- play loop ----

void LevelManager::Update() {
    if (IsGameEnded()) return;
    timePlay += GetScene().GetTime().deltaTime;
    if (suggestion) CheckSuggestDisplayed();
    const engine::Input& input = engine::Engine::Current().input;
    // A tap on the UI belongs to the UI, and during a shuffle the fruits are being dealt anew.
    if (input.PointerDown() && !GameHelper::IsPointerOverUI(input.PointerPosition()) && !ShuffleRunning()) {
        Fruit* fruit = Raycast();
        if (!fruit) return;
        if (Order* order = GetOrderReadyForFill(fruit->IdOrder())) {
            // Called while the fruit still lies on the board, since the move takes it off.
            EnableFruitInBackLayer(*fruit);
            MoveFruitToOrder(*fruit, *order, 0);
        } else {
            ObjectPoint* slot = GetEmptyQueuePoint();
            if (!slot) return;  // nothing fits and the queue is full: the tap does nothing
            EnableFruitInBackLayer(*fruit);
            MoveFruitToQueue(*fruit, *slot, 0);
        }
        AudioManager::Instance().PlaySound("Pickup");
        // Only a tap that moved a fruit restarts the wait for the hint; the early returns above
        // skip this.
        RecordLastInteractive();
    }
}

Fruit* LevelManager::Raycast() {
    engine::Camera* camera = mainCamera.Get();
    // The handle reads as none once its camera is gone, so the main camera is looked up again.
    if (!camera) camera = (mainCamera = engine::Camera::Main()).Get();
    if (!camera) return nullptr;
    return board_.UncoveredAt(camera->ScreenToWorldPoint(engine::Engine::Current().input.PointerPosition()));
}

void LevelManager::OnOrderArrived(Order& order) {
    // Dishes are emptied into the order first, so the loss check judges the queue as it is left.
    TrackFruitFromQueueToOrder(order);
    TrackGameLose();
}

void LevelManager::TrackFruitFromQueueToOrder(Order& order) {
    // Waiting fruits leave one after another in queue order: the first after one spacing, the
    // second after two.
    float delay = QUEUE_PULL_SPACING;
    for (ObjectPoint* slot : dishQueue_.Queue()) {
        // An order counts a fruit when it is sent, not when it lands, so this stops as soon as
        // enough are on their way.
        if (!order.ReadyForFill()) break;
        if (slot->IsEmpty()) continue;
        Fruit* fruit = slot->GetObject<Fruit>();
        if (!fruit || fruit->IdOrder() != order.Id()) continue;
        // A fruit still in the air turns towards the order at once and keeps the trail it has.
        if (fruit->IsMoving()) {
            MoveFruitToQueueWithoutTrail(*fruit, order);
        } else {
            MoveFruitToOrder(*fruit, order, delay);
        }
        // The slot is free for the next tap even while its fruit waits out the delay.
        slot->Detach();
        delay += QUEUE_PULL_SPACING;
    }
}

// A loss needs every order on screen to be ready, no uncovered fruit of a wanted kind, and a full
// queue without one. With orders for kinds 2 and 5, no uncovered 2 or 5, and dishes holding 1, 1,
// 3 and 4, the level is lost; a 5 in a dish would keep it going.
void LevelManager::TrackGameLose() {
    // With no order on screen nothing can be stuck (the win, or a board being cleared).
    if (Orders().empty()) return;
    for (const auto& ref : Orders()) {
        const Order* order = ref.Get();
        if (!order) continue;
        if (!order->ReadyForFill()) return;
        if (board_.HasUncoveredOfKind(order->Id())) return;
        for (const ObjectPoint* slot : dishQueue_.Queue()) {
            // A free dish can still take a fruit and so uncover others.
            if (slot->IsEmpty()) return;
            if (const Fruit* queued = slot->GetObject<Fruit>(); queued && queued->IdOrder() == order->Id())
                return;
        }
    }
    OnGameEnd(false);
}

void LevelManager::OnGameEnd(bool result) {
    // Several landings can find the board stuck; only the first one gets past this line.
    if (!onEndEvent) return;
    // The hand does not stay over the level's end; the wait goes on after a revive.
    if (suggestion && suggestion->displayed) {
        suggestion->displayed = false;
        if (hints.hideGuide) hints.hideGuide();
    }
    // The callback is moved out and the result stored before the call, so that it can call Revive
    // or LoadLevel: both store a new end event, which clearing afterwards would wipe.
    EndEvent callback = std::move(onEndEvent);
    onEndEvent = nullptr;
    lastResult = result;
    callback(result);
}

// Ends the level without a result and leaves the board standing. With no end event, the hint and
// the guides stay away too.
void LevelManager::Abandon() {
    guideCheck_.Stop();
    if (suggestion && suggestion->displayed) {
        suggestion->displayed = false;
        if (hints.hideGuide) hints.hideGuide();
    }
    onEndEvent = nullptr;
}

// ---- hints and alerts ----

float LevelManager::Now() const {
    return static_cast<float>(GetScene().GetTime().time);
}

void LevelManager::CheckHardAlertDisplay() {
    // A check still waiting from an earlier call would bring up the guide a second time.
    guideCheck_.Stop();
    if (!IsHardLevel()) {
        CheckGuideShouldDisplay();
        return;
    }
    if (hints.showAlert) hints.showAlert();
    guideCheck_ =
        GameExtensions::Schedule(*this, HARD_ALERT_GUIDE_DELAY, [this] { CheckGuideShouldDisplay(); });
}

void LevelManager::CheckGuideShouldDisplay() {
    if (!onEndEvent) return;  // no level in play (none loaded, or its end already reported)
    const GuideProgress progress = hints.progress ? hints.progress() : GuideProgress{};
    if (progress.level == Constant::SHUFFLE_APPEAR_LEVEL) {
        if (!progress.shuffle && hints.showShuffleGuide) hints.showShuffleGuide();
    } else if (progress.level == Constant::MAGNET_APPEAR_LEVEL) {
        if (!progress.magnet && hints.showMagnetGuide) hints.showMagnetGuide();
    } else if (progress.level == 1 && !progress.intro) {
        Fruit* fruit = FindFruitMatch();
        if (!fruit) {
            engine::LogWarning(
                "no uncovered fruit fits an order on screen: level 1 is played without its guide");
            return;
        }
        if (!hints.showMatchGuide) return;
        // A handle rather than a pointer, because the fruit may be gone by the time the player
        // follows the guide.
        engine::Ref<Fruit> chosen = fruit;
        hints.showMatchGuide(fruit->GetTransform().Position(), [this, chosen] { OnMatchGuide(chosen); });
    }
}

void LevelManager::OnMatchGuide(const engine::Ref<Fruit>& chosen) {
    Fruit* fruit = chosen.Get();
    // The fruit must still lie uncovered on the board (a pooled piece could have been dealt
    // again as another one by now).
    const auto& onBoard = Fruits();
    const bool lying = fruit && fruit->IsEnable() && !fruit->IsMoving() &&
                       std::any_of(onBoard.begin(), onBoard.end(),
                                   [fruit](const engine::Ref<Fruit>& f) { return f.Get() == fruit; });
    // The order is looked up again, since the one matched when the guide appeared may have been
    // filled meanwhile.
    Order* order = lying && onEndEvent ? GetOrderReadyForFill(fruit->IdOrder()) : nullptr;
    if (!order) {
        engine::LogWarning("the guided fruit has no ready order to go to: the player plays on unguided");
        return;
    }
    EnableFruitInBackLayer(*fruit);
    MoveFruitToOrder(*fruit, *order, 0);
    suggestion.emplace(suggestSpacing, Now());
}

// Goes order by order, so the first order with an uncovered fruit of its kind decides. With orders
// for 4 and 2 and only a 2 uncovered, that 2 is returned.
Fruit* LevelManager::FindFruitMatch() const {
    for (const auto& orderRef : Orders()) {
        const Order* order = orderRef.Get();
        if (!order) continue;
        for (const auto& fruitRef : Fruits()) {
            Fruit* fruit = fruitRef.Get();
            if (fruit && fruit->IsEnable() && fruit->IdOrder() == order->Id()) return fruit;
        }
    }
    return nullptr;
}

void LevelManager::CheckSuggestDisplayed() {
    if (!suggestion || !suggestion->active || !onEndEvent) return;
    Suggestion& s = *suggestion;
    // With a spacing of 5 and the last move at 12, the hand can show from 17 on.
    if (s.displayed || Now() - s.lastActive < s.spacing) return;
    const Fruit* fruit = FindFruitMatch();
    if (!fruit) return;  // asked again next frame
    // When the hook refuses the position, the hint stays unshown and is tried again next frame.
    if (hints.setCursorPosition && !hints.setCursorPosition(fruit->GetTransform().Position())) return;
    s.displayed = true;
}

void LevelManager::RecordLastInteractive() {
    if (!suggestion) return;
    suggestion->lastActive = Now();
    if (!suggestion->displayed) return;
    suggestion->displayed = false;
    if (hints.hideGuide) hints.hideGuide();
}

// ---- boosters and revive ----

engine::Vec3 LevelManager::RespawnPosition() const {
    if (const engine::Object* p = respawnPoint.Get()) return p->GetTransform().Position();
    return GetTransform().Position();
}

bool LevelManager::AddExtraOrderPoint() {
    // Refused once an end is reported, until a revive or a new level clears the result.
    if (lastResult) return false;
    return orderLine_.AddExtraOrderPoint();
}

bool LevelManager::Revive(EndEvent endEvent) {
    // An empty result also differs from false, so only a reported loss passes, not a level still
    // in play or a win.
    if (lastResult != false || IsGameEnded()) return false;
    // Stored before the trades, because the check below may report a loss to it before this method
    // returns.
    onEndEvent = std::move(endEvent);
    lastResult.reset();
    // With nothing traded no landing would ever look again: report the loss anew.
    if (boosters_.Revive() == 0) TrackGameLose();
    return true;
}

}  // namespace fruitcup
