// The board controller: the face that the session, the screens, the driver and the simulator call.
// It builds a level and runs the play loop (taps, pulling dish fruits into arriving orders, the
// loss and win rules, the one report of the level's end) over the board's parts:
//   Board      the fruits in their layer slots: dealing, covering and uncovering (Board.h)
//   OrderLine  the pending kinds, the order points, arrivals and completions (OrderLine.h)
//   DishQueue  the dish slots, their dishes and unlocks (DishQueue.h)
//   Flights    fruits on their way to orders and dishes, with their effects (Flights.h)
//   Boosters   the magnet, the shuffle and the revive's trades (Boosters.h)
// Everything a level needs from the session (its record, the cup, the templates, the end
// callback) is handed to LoadLevel; the board reads nothing of the session itself.
//
// Scene fields (on the "Board" object of data/scenes/Main.json), handed to the parts at creation:
//   "suggestSpacing": number               idle seconds before the hint shows
//   "layout": {"ref"}                      root of the board layout; the layer containers lie below
//   "pinTopPoint": {"ref"}                 top anchor of the board area
//   "graphic": {"ref"}                     visual root, shown while a level is loaded
//   "fruitPointContainer": {"ref"}         parent of every queue slot (ObjectPoint)
//   "dishes": [{"ref"}…]                   the dish of each queue slot, same order as the slots
//   "orderInPoint", "orderOutPoint": {"ref"}   where new orders come from and finished ones go
//   "orderPointContainer": {"ref"}         parent of the base order points (ObjectPoint)
//   "extraOrderPoint": {"ref"}             the extra cup point (an ObjectPoint)
//   "trailParticle", "impactParticle": "Objects/…"   resource paths of the effect templates
//   "respawnPoint": {"ref"}                where the shuffle gathers the fruits before dealing them
//                                          (the shuffle button's place; the board's own place if unset)
//
// Hints and alerts: when a level has come on screen (the end of the transition into it) the session
// calls CheckHardAlertDisplay: a hard level brings the HUD's banner in and runs the tutorial check
// 3 s later (a routine of the board, so a clear in between drops it); any other level runs the
// check at once. The check starts the guide of levels 1, 2 and 3 while its flag is unset. The
// guided first tap of level 1 starts the idle hint: from then on, whenever the player has sent
// no fruit for `suggestSpacing` seconds, a hand points at a fruit that fits an order on screen;
// the next accepted tap hides it, and the next clear drops the hint for good. The board shows
// nothing itself: it asks the screens through `hints`.
//
// Timing of the play loop: a tapped fruit leaves at once; queued fruits pulled into an arriving
// order leave 0.3 s apart, the first after 0.3 s; an order reports completion 0.4 s after its fill
// has risen; the win is reported when the last order has slid out.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/events/Event.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"
#include "game/board/Board.h"
#include "game/board/BoardLayout.h"
#include "game/board/Boosters.h"
#include "game/board/DishQueue.h"
#include "game/board/Flights.h"
#include "game/board/Fruit.h"
#include "game/board/ObjectPoint.h"
#include "game/board/Order.h"
#include "game/board/OrderLine.h"
#include "game/config/ConfigTypes.h"
#include "game/foundation/Singleton.h"

namespace fruitcup {

class GameAssets;

class LevelManager final : public Singleton<LevelManager, engine::CloneableComponent<LevelManager>> {
    ENGINE_COMPONENT(LevelManager)
  public:
    /// Where a fruit lies on the board, for fruits that trade places.
    using FruitState = Board::FruitState;
    /// The slots of one layer, in child order.
    using LayerSlots = Board::LayerSlots;
    /// Layer number → slots, lowest layer first; made for one build and then dropped.
    using LayerMap = Board::LayerMap;
    /// The one-shot level-end callback: true for a win, false for a loss.
    using EndEvent = std::function<void(bool)>;

    /// Queue slots every level starts with.
    static constexpr std::size_t BASE_QUEUE_SLOTS = DishQueue::BASE_QUEUE_SLOTS;
    /// Fruits one magnet sends at most.
    static constexpr int MAGNET_BUDGET = Boosters::MAGNET_BUDGET;
    /// Seconds of game time between two fruits sent out of the shuffle's heap.
    static constexpr float SHUFFLE_SPACING = Boosters::SHUFFLE_SPACING;
    /// Seconds between two board fruits sent to their orders by a revive.
    static constexpr float REVIVE_SPACING = Boosters::REVIVE_SPACING;
    /// Deals a shuffle makes before it moves a wanted kind into an uncovered place itself.
    static constexpr int SHUFFLE_DEALS = Boosters::SHUFFLE_DEALS;
    /// Seconds between queued fruits pulled into an arriving order (and before the first).
    static constexpr float QUEUE_PULL_SPACING = 0.3f;
    /// A level with this many orders is a hard level.
    static constexpr int HARD_LEVEL_ORDERS = OrderLine::HARD_LEVEL_ORDERS;
    /// Seconds of game time from a hard level's banner to its tutorial check.
    static constexpr float HARD_ALERT_GUIDE_DELAY = 3.0f;

    /// The idle-hint timer.
    struct Suggestion {
        /// Set when the timer is made; the timer does nothing while it is false.
        bool active = false;
        /// True while the hand shows.
        bool displayed = false;
        /// Idle seconds before the hand shows.
        float spacing = 0;
        /// Game time (scaled, since the app started) of the last accepted tap or of the making.
        float lastActive = 0;
        Suggestion() = default;
        Suggestion(float spacing_, float now) : active(true), spacing(spacing_), lastActive(now) {}
    };

    /// What the tutorial check needs to know of the player: the level played and the guides done.
    /// The default (no level, every guide done) shows nothing.
    struct GuideProgress {
        int level = 0;
        bool intro = true;
        bool magnet = true;
        bool shuffle = true;
    };

    /// What the hints ask of the screens and the session; each is filled in code by the screens
    /// (InstallGuide), and an empty one is skipped.
    struct Hints {
        /// The player's level and guide flags, read at each check.
        std::function<GuideProgress()> progress;
        /// The HUD's hard-level banner comes in.
        std::function<void()> showAlert;
        /// The level-1 guide over world point `at`; `match` runs when its button is pressed.
        std::function<void(engine::Vec3 at, std::function<void()> match)> showMatchGuide;
        std::function<void()> showMagnetGuide;
        std::function<void()> showShuffleGuide;
        /// The idle hint: the hand alone at world point `at`, letting every touch through. False
        /// when the hand cannot show now (a popup lies over the board): it is asked again next
        /// frame.
        std::function<bool(engine::Vec3 at)> setCursorPosition;
        /// The guide screen hides.
        std::function<void()> hideGuide;
    };
    Hints hints;

    // ---- designer-set ----
    float suggestSpacing = 5;
    engine::Ref<engine::Object> layout;
    engine::Ref<engine::Object> pinTopPoint;
    engine::Ref<engine::Object> graphic;
    engine::Ref<engine::Object> fruitPointContainer;
    std::vector<engine::Ref<engine::Object>> dishes;
    engine::Ref<engine::Object> orderInPoint;
    engine::Ref<engine::Object> orderOutPoint;
    engine::Ref<engine::Object> orderPointContainer;
    engine::Ref<ObjectPoint> extraOrderPoint;
    engine::Ref<engine::Object> respawnPoint;
    std::string trailParticlePath;
    std::string impactParticlePath;
    /// The effect templates; taken from the paths at creation unless set before.
    engine::Ref<engine::Object> trailParticle;
    engine::Ref<engine::Object> impactParticle;

    /// The scene fields listed at the top of this file; the effect templates are set in code. A
    /// copy takes these only.
    template <class V>
    void Fields(V& v) {
        v("suggestSpacing", suggestSpacing);
        v("layout", layout);
        v("pinTopPoint", pinTopPoint);
        v("graphic", graphic);
        v("fruitPointContainer", fruitPointContainer);
        v("dishes", dishes);
        v("orderInPoint", orderInPoint);
        v("orderOutPoint", orderOutPoint);
        v("orderPointContainer", orderPointContainer);
        v("extraOrderPoint", extraOrderPoint);
        v("respawnPoint", respawnPoint);
        v("trailParticle", trailParticlePath, engine::ReadWith(&engine::ReadTemplatePath));
        v("impactParticle", impactParticlePath, engine::ReadWith(&engine::ReadTemplatePath));
        v("trailParticleTemplate", trailParticle, engine::SetInCode);
        v("impactParticleTemplate", impactParticle, engine::SetInCode);
    }

    // ---- for the screens ----
    /// Raised with every progress value handed to the HUD: (pending + on-screen orders) / orders.
    engine::Event<float> onProgressChanged;

    // ---- level build ----
    /// Clears the board and builds the level of record `level` with the cup `cupId`, spawning from
    /// `templates` ("Fruit" and "Order_<cupId>"), and keeps `endEvent` as the one-shot end
    /// callback. Refuses a level that does not fit the scene (see Fits): the reason goes to the
    /// developer log, the board stays cleared, and false is returned.
    bool LoadLevel(const LevelBase& level, int cupId, const GameAssets& templates, EndEvent endEvent);
    /// Whether `level` with cup `cupId` and `templates` can be built on this scene; when not,
    /// `why` (if given) says what is missing, in words that follow "cannot be built on this
    /// board: ".
    [[nodiscard]] bool Fits(const LevelBase& level, int cupId, const GameAssets& templates,
                            std::string* why = nullptr) const;
    /// Empties and hides the board: every routine stopped, every pooled piece and effect put away,
    /// the queue back to its four base slots, the end callback dropped.
    void Clear();
    /// Shows the board; or stops its routines, puts its pooled objects away and hides it.
    void Enable(bool enable);
    /// Fills the pending kinds for `levelBase` (round robin over its kinds, shuffled) and sets
    /// whether the level is hard.
    void CreateRandomOrders(const LevelBase& levelBase) { orderLine_.CreateRandomOrders(levelBase); }
    /// The slots of every non-empty layer container; container i gives layer i + 1.
    [[nodiscard]] LayerMap CreateLayout() const { return board_.CreateLayout(); }
    /// Deals three fruits per kind in `orders` onto the slots of `layout`, shuffled: layer 1 first,
    /// uncovered; every fruit from the second layer used on starts covered.
    void CreateFruitByLayout(const std::vector<int>& orders, LayerMap layout) {
        board_.CreateFruitByLayout(orders, std::move(layout));
    }
    /// Spawns one fruit of kind `idOrder` on `layer` in slot `parent` (from the level's template).
    void CreateFruit(int idOrder, int layer, bool enable, engine::Object& parent) {
        board_.CreateFruit(idOrder, layer, enable, parent);
    }
    /// Puts one order on every order point, in place and ready.
    void CreateBeginOrder() { orderLine_.CreateBeginOrder(); }
    /// Spawns order `idOrder` for `orderPoint` (placed there when `syncOrderPos`) and registers it.
    Order* CreateOrder(int idOrder, ObjectPoint& orderPoint, bool syncOrderPos) {
        return orderLine_.CreateOrder(idOrder, orderPoint, syncOrderPos);
    }
    /// Moves the layout root to world position `position`.
    void SetLayoutAdjust(engine::Vec3 position);
    /// World position of the top anchor of the board area.
    [[nodiscard]] engine::Vec3 PinTopPosition() const;
    /// Orders of this level not yet on screen.
    [[nodiscard]] int OrderLeft() const { return orderLine_.OrderLeft(); }
    /// Play time of the level in seconds.
    [[nodiscard]] float TimePlay() const { return timePlay; }

    // ---- play loop ----
    /// The uncovered fruit under the pointer, or none.
    [[nodiscard]] Fruit* Raycast();
    /// The first order on screen of kind `id` that may take a fruit, or none.
    [[nodiscard]] Order* GetOrderReadyForFill(int id) const { return orderLine_.GetOrderReadyForFill(id); }
    /// The first empty slot of the queue, or none.
    [[nodiscard]] ObjectPoint* GetEmptyQueuePoint() const { return dishQueue_.GetEmptyQueuePoint(); }
    /// Uncovers the fruits under `fruit` that nothing else of a higher layer covers; run while
    /// `fruit` still lies in place with its collider on.
    void EnableFruitInBackLayer(Fruit& fruit) { board_.EnableFruitInBackLayer(fruit); }
    /// Takes `fruit` off the board and flies it to `order` after `delay` seconds.
    void MoveFruitToOrder(Fruit& fruit, Order& order, float delay) {
        flights_.MoveFruitToOrder(fruit, order, delay);
    }
    /// Takes `fruit` off the board into queue slot `objectPoint` and flies it there after `delay`.
    void MoveFruitToQueue(Fruit& fruit, ObjectPoint& objectPoint, float delay) {
        flights_.MoveFruitToQueue(fruit, objectPoint, delay);
    }
    /// Sends a fruit still flying to its queue slot straight on to `order`.
    void MoveFruitToQueueWithoutTrail(Fruit& fruit, Order& order) {
        flights_.MoveFruitToQueueWithoutTrail(fruit, order);
    }
    /// Pulls the queued fruits of `order`'s kind into it, in queue order, while it is ready.
    void TrackFruitFromQueueToOrder(Order& order);
    /// Spawns a trail effect that follows `target`.
    engine::Object* CreateTrailParticle(engine::Object& target) {
        return flights_.CreateTrailParticle(target);
    }
    /// Completion callback of every order (none: only refreshes the progress).
    void OnOrderFilled(Order* order) { orderLine_.OnOrderFilled(order); }
    /// Brings the next pending order onto `orderPoint`, sliding in from the in point.
    void CreateNewOrder(ObjectPoint& orderPoint) { orderLine_.CreateNewOrder(orderPoint); }
    /// True when no fruit is left on the board.
    [[nodiscard]] bool IsGameEnded() const { return board_.empty(); }
    /// Reports the loss when every order on screen is ready and nothing uncovered or queued fits
    /// any of them while every queue slot is taken.
    void TrackGameLose();
    /// Reports the end once through the end callback, then drops it.
    void OnGameEnd(bool result);
    /// The player leaves the level in play (home from the HUD): its end is no longer reported, so
    /// a fruit still on its way cannot win or lose it behind the way home, and no hint comes up.
    /// The board stays in sight, as it was, until Clear.
    void Abandon();

    // ---- hints and alerts ----
    /// Called once the level has come on screen: on a hard level the HUD's banner, and 3 s of
    /// game time later (dropped by a clear) the tutorial check; otherwise the check at once.
    void CheckHardAlertDisplay();
    /// Starts the tutorial of the player's level while its flag is unset: the shuffle guide on
    /// level 3, the magnet guide on level 2, and on level 1 the guided first tap over
    /// FindFruitMatch's fruit. Nothing while no level is in play, or on level 1 when no uncovered
    /// fruit fits an order on screen (the player plays on unguided).
    void CheckGuideShouldDisplay();
    /// The first uncovered fruit, in board order, of the kind of the first order on screen (in
    /// list order) that has one; whether the order may take a fruit now is not asked. None if no
    /// order has one.
    [[nodiscard]] Fruit* FindFruitMatch() const;
    /// Each frame while the idle hint exists: shows the hand over FindFruitMatch's fruit once the
    /// player has been idle `spacing` seconds (and tries again next frame when there is none).
    void CheckSuggestDisplayed();
    /// After an accepted tap: the idle time starts again and a showing hand hides.
    void RecordLastInteractive();
    /// The idle hint, while it exists (after the guided first tap, until the next clear).
    [[nodiscard]] const std::optional<Suggestion>& GetSuggestion() const { return suggestion; }
    /// True while the 3 s wait of a hard level's tutorial check runs.
    [[nodiscard]] bool GuideCheckPending() const { return guideCheck_.Running(); }

    // ---- boosters and revive ----
    /// True when no shuffle runs and at least one fruit lies on the board.
    [[nodiscard]] bool CanUseMagnet() const { return boosters_.CanUseMagnet(); }
    /// Sends up to three fruits of the kinds that the ready orders want, covered ones included,
    /// straight from the board to their orders, all at once; queued fruits are not used. Returns
    /// how many fruits it sent (none when CanUseMagnet is false).
    int Magnet() { return boosters_.Magnet(); }
    /// True when no shuffle runs and at least one fruit on the board is covered.
    [[nodiscard]] bool CanShuffle() const { return boosters_.CanShuffle(); }
    /// Deals the kinds of the board's fruits anew over the same places: the fruits gather at the
    /// respawn point and fly back one every 0.025 s; each place keeps its layer and its covered
    /// state. At least one uncovered place gets a kind that an order on screen wants, whenever the
    /// board holds such a kind. Taps, the magnet and another shuffle are refused until the last
    /// fruit has landed; a clear ends it. False (nothing done) when CanShuffle is false.
    bool Shuffle() { return boosters_.Shuffle(RespawnPosition()); }
    /// Where the shuffle gathers the fruits.
    [[nodiscard]] engine::Vec3 RespawnPosition() const;
    /// Adds the extra cup point to the order points for the rest of the level and brings the next
    /// pending order to it, if any. False when there is no level, no such point, it was added, or
    /// the level has ended.
    bool AddExtraOrderPoint();
    /// World position of the extra cup point (the origin when the scene has none).
    [[nodiscard]] engine::Vec3 GetExtraOrderPosition() const { return orderLine_.GetExtraOrderPosition(); }
    /// Adds queue slot `objectPoint` to the end of the queue for the rest of the level and shows
    /// its dish. False when it is not a queue slot of the board or is in the queue already.
    bool UnlockFruitQueuePoint(ObjectPoint& objectPoint) {
        return dishQueue_.UnlockFruitQueuePoint(objectPoint);
    }
    /// The queue slots not in the queue, in slot order.
    [[nodiscard]] std::vector<ObjectPoint*> GetExtraFruitQueuePoints() const {
        return dishQueue_.GetExtraFruitQueuePoints();
    }
    /// After a loss: keeps `endEvent` as the new one-shot end callback and trades queued fruits
    /// for board fruits that the orders on screen want (at most one per missing fruit and per
    /// queue slot): the board fruits leave for their orders 0.2 s apart and the queued fruits take
    /// their places, with those places' layers and covered states (a place counts as covered while
    /// a fruit flies to a place above it). Play goes on. False (nothing done) unless the level
    /// last loaded was lost.
    bool Revive(EndEvent endEvent);

    // ---- what the board holds, for the screens, the driver and tests ----
    /// The fruits on the board (lying, or flying back into a place), in board order.
    [[nodiscard]] const std::vector<engine::Ref<Fruit>>& Fruits() const { return board_.Fruits(); }
    /// The orders on screen, in creation order.
    [[nodiscard]] const std::vector<engine::Ref<Order>>& Orders() const { return orderLine_.Orders(); }
    /// The order points in use: the base ones, then the extra one while it is added.
    [[nodiscard]] const std::vector<ObjectPoint*>& OrderPoints() const { return orderLine_.OrderPoints(); }
    /// Every queue slot, locked or not, in slot order.
    [[nodiscard]] const std::vector<ObjectPoint*>& FruitPoints() const { return dishQueue_.FruitPoints(); }
    /// The queue: the unlocked queue slots in queue order.
    [[nodiscard]] const std::vector<ObjectPoint*>& Queue() const { return dishQueue_.Queue(); }
    /// The layer containers, in scene order.
    [[nodiscard]] const std::vector<CircleLayout*>& CircleLayouts() const { return board_.CircleLayouts(); }
    /// The dish of queue slot `point`, or none.
    [[nodiscard]] engine::Object* DishOf(const ObjectPoint* point) const { return dishQueue_.DishOf(point); }
    /// The kinds still to come, front first.
    [[nodiscard]] std::span<const int> PendingOrders() const { return orderLine_.PendingOrders(); }
    /// True when the level loaded has 34 orders.
    [[nodiscard]] bool IsHardLevel() const { return orderLine_.IsHardLevel(); }
    /// True while an end callback waits for the level's end.
    [[nodiscard]] bool HasEndEvent() const { return static_cast<bool>(onEndEvent); }
    /// True from a shuffle's start until its last fruit has landed.
    [[nodiscard]] bool ShuffleRunning() const { return boosters_.ShuffleRunning(); }
    /// The last progress value handed to the HUD (1 when a level starts).
    [[nodiscard]] float LastProgress() const { return orderLine_.LastProgress(); }
    /// What the board reported at the end of the level last loaded; none while it runs.
    [[nodiscard]] std::optional<bool> LastResult() const { return lastResult; }
    /// The camera taps are read through (the scene's main camera).
    [[nodiscard]] engine::Camera* MainCamera() const { return mainCamera.Get(); }
    /// How many slots the layer containers have together.
    [[nodiscard]] std::size_t SlotCount() const { return board_.SlotCount(); }
    /// The order points without the extra one.
    [[nodiscard]] std::size_t BaseOrderPointCount() const { return orderLine_.BaseOrderPointCount(); }

  protected:
    /// Registers the controller, takes the main camera, gathers the points, slots and layer
    /// containers of the scene, hands them and the other designer fields to the parts, and clears
    /// the board.
    void Awake() override;
    /// The per-frame step: play timer and taps, while fruits are left on the board.
    void Update() override;

  private:
    /// Parks `wanted` instances of `templ` in its pool unless it holds that many already.
    void WarmPool(const engine::Object* templ, std::string_view group, std::size_t wanted);
    /// An order has slid onto its point: pull dish fruits into it, then check for a loss.
    void OnOrderArrived(Order& order);
    /// The guided first tap: sends `fruit` to a ready order of its kind and makes the idle hint;
    /// nothing when the fruit has left its place or no order of its kind can take it.
    void OnMatchGuide(const engine::Ref<Fruit>& fruit);
    /// Game time now, in seconds.
    [[nodiscard]] float Now() const;

    engine::Ref<engine::Camera> mainCamera;
    EndEvent onEndEvent;
    float timePlay = 0;
    std::optional<bool> lastResult;
    std::optional<Suggestion> suggestion;
    engine::RoutineHandle guideCheck_;

    Board board_;
    OrderLine orderLine_;
    DishQueue dishQueue_;
    Flights flights_;
    Boosters boosters_;
    std::vector<engine::Object*> warming;
};

}  // namespace fruitcup
