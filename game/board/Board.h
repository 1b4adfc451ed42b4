// The fruits lying on the board in their layer slots: dealing a level onto the slots, the
// covering test and the uncovering rule, and the fruits that a revive sends back into places.
//
// A place is a board slot with its layer and its covered state. While a traded fruit flies back
// to a place its collider is off, so the physics queries cannot see it; the board keeps each such
// flight (the place, and the shape the fruit will have there) until the fruit lands, and counts it
// as lying in its place wherever covering is judged.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Shapes2D.h"
#include "game/board/BoardLayout.h"
#include "game/board/Fruit.h"
#include "game/board/InlineCallback.h"

namespace fruitcup {

class Board {
  public:
    /// Where a fruit lies on the board, for fruits that trade places.
    struct FruitState {
        engine::Ref<engine::Object> parent;  ///< the slot node
        bool isEnable = false;               ///< uncovered
        int layer = 1;                       ///< 1 on top
        FruitState() = default;
        /// The slot node, covered state and layer of `fruit` as it is now.
        explicit FruitState(const Fruit& fruit);
    };

    /// The slots of one layer, in child order.
    struct LayerSlots {
        int layer = 0;                       ///< the layer number
        std::vector<engine::Object*> slots;  ///< the slot nodes, in child order
    };
    /// Layer number → slots, lowest layer first; made for one build and then dropped.
    using LayerMap = std::vector<LayerSlots>;

    /// Whether a kind is wanted, for the shuffle's aim.
    using WantedKind = InlineCallback<bool(int), 16>;

    /// Takes the layer containers in scene order; container i gives layer i + 1.
    void SetLayers(std::vector<CircleLayout*> layers);
    /// The layer containers, in scene order.
    [[nodiscard]] const std::vector<CircleLayout*>& CircleLayouts() const { return circleLayouts_; }
    /// How many slots the layer containers have together.
    [[nodiscard]] std::size_t SlotCount() const;
    /// The slots of every non-empty layer container; container i gives layer i + 1.
    [[nodiscard]] LayerMap CreateLayout() const;

    /// The template that CreateFruit spawns from (none: nothing is spawned).
    void SetFruitTemplate(const engine::Object* fruitTemplate) { fruitTemplate_ = fruitTemplate; }
    /// Deals three fruits per kind in `orderKinds` onto the slots of `map`, shuffled: layer 1 first,
    /// uncovered; every fruit from the second layer used on starts covered. Logs and stops when the
    /// slots run out.
    void CreateFruitByLayout(const std::vector<int>& orderKinds, LayerMap map);
    /// Spawns one fruit of kind `idOrder` on `layer` in slot `parent` and adds it to the board.
    Fruit* CreateFruit(int idOrder, int layer, bool enable, engine::Object& parent);
    /// Makes room for one flight on every fruit, so that play starts none on the heap.
    void PrepareFlights();
    /// Makes room for `count` fruits flying back at once, so that a revive allocates nothing.
    void ReserveReturns(std::size_t count) { returns_.reserve(count); }
    /// Forgets every fruit and every flight back (the pool takes the objects back, not the board).
    void Clear();

    /// The fruits on the board, in creation order as changed by removals, deals and trades.
    [[nodiscard]] const std::vector<engine::Ref<Fruit>>& Fruits() const { return fruits_; }
    /// True when no fruit is left on the board.
    [[nodiscard]] bool empty() const { return fruits_.empty(); }
    /// Takes `fruit` off the board (and drops its flight back, if it had one).
    void Remove(const Fruit& fruit);
    /// The first fruit of kind `kind` in board order, covered or not, or none.
    [[nodiscard]] Fruit* FirstOfKind(int kind) const;
    /// True when an uncovered fruit of kind `kind` is on the board.
    [[nodiscard]] bool HasUncoveredOfKind(int kind) const;
    /// True when a covered fruit is on the board.
    [[nodiscard]] bool HasCovered() const;

    /// The first uncovered fruit whose collider contains world point `world`, or none.
    [[nodiscard]] Fruit* UncoveredAt(engine::Vec2 world);
    /// Uncovers the fruits under `fruit` that nothing else of a higher layer covers, lying there or
    /// flying back to a place; run while `fruit` still lies in its place (or still flies back to
    /// it), before it leaves.
    void EnableFruitInBackLayer(Fruit& fruit);
    /// Whether a fruit of a higher layer, lying there or flying back to a place, overlaps `fruit`
    /// (whose collider must be on).
    [[nodiscard]] bool IsCovered(const Fruit& fruit);

    /// The place of `fruit`: the one it flies back to, else where it lies now.
    [[nodiscard]] FruitState PlaceOf(const Fruit& fruit) const;
    /// True while `fruit` flies back to a place.
    [[nodiscard]] bool IsReturning(const Fruit& fruit) const;
    /// How many fruits fly back to a place now.
    [[nodiscard]] std::size_t ReturningCount() const { return returns_.size(); }
    /// Puts `incoming` on the board and flies it into the place of `leaving`, which must still be
    /// on the board and is sent away by the caller right after. On landing `incoming` takes the
    /// place's layer (it keeps its own until then) and covered state; a place covered at the trade
    /// whose every cover, lying or flying, has gone by the landing is uncovered.
    void Trade(Fruit& leaving, Fruit& incoming);

    /// Hands `out` the place of each fruit, in board order, and forgets the flights back (the
    /// shuffle takes those fruits over).
    void TakePlaces(std::vector<FruitState>& out);
    /// Deals the fruits anew over `places` (from TakePlaces): a uniform shuffle, dealt again up to
    /// `deals` times while no uncovered place gets a `wanted` kind, then a wanted fruit swapped into
    /// a random uncovered place. With no wanted kind on the board or no uncovered place the first
    /// deal stays.
    void Redeal(const std::vector<FruitState>& places, WantedKind wanted, int deals);

    /// The fruit that `collider` belongs to, or none.
    [[nodiscard]] static Fruit* FruitOf(const engine::Collider2D* collider);

  private:
    /// One fruit flying back to a place.
    struct Return {
        engine::Ref<Fruit> fruit;
        FruitState place;
        engine::Vec3 target;
        engine::WorldShape shape;  // the fruit's collider as it will lie in the place
        bool covered = false;      // the place was covered at the trade
    };

    [[nodiscard]] const Return* FindReturn(const Fruit& fruit) const;
    void DropReturn(const Fruit& fruit);
    void Land(Fruit& fruit);
    /// Whether a fruit flying back to a place of a layer above `layer` overlaps `shape`; the
    /// flight of `skip` does not count.
    [[nodiscard]] bool CoveredByReturn(const engine::WorldShape& shape, int layer, const Fruit* skip) const;
    /// Uncovers `under` unless a fruit other than `leaving` covers it.
    void UncoverUnlessCovered(Fruit& under, const engine::Collider2D& collider, const Fruit& leaving);

    std::vector<CircleLayout*> circleLayouts_;
    std::vector<engine::Ref<Fruit>> fruits_;
    std::vector<Return> returns_;
    const engine::Object* fruitTemplate_ = nullptr;

    // Scratch lists of the physics queries, kept so that play allocates nothing.
    std::vector<engine::Collider2D*> pointHits_;
    std::vector<engine::Collider2D*> overlaps_;
    std::vector<engine::Collider2D*> backOverlaps_;
};

}  // namespace fruitcup
