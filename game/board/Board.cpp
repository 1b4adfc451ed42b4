/*
 * Deals fruits into layered slots and keeps track of which ones are uncovered. A smaller layer
 * number lies above a larger one, and covering is decided by overlapping collider shapes. The list
 * fruits_ holds handles to what is on the board, while returns_ describes the places that fruits
 * in flight are heading for, so those places count as covers before the fruit lands. Trade opens
 * such a record and Land closes it. EnableFruitInBackLayer and Trade look up the record of the
 * fruit that leaves, so they have to run before Remove drops it.
 */
#include "game/board/Board.h"

#include <algorithm>
#include <random>

#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"
#include "game/board/Order.h"
#include "game/foundation/GameExtensions.h"
#include "game/foundation/ObjectPool.h"

namespace fruitcup {
namespace {

int FruitLayerMask() {
    static const int mask = engine::Physics2D::LayerMask("Fruit");
    return mask;
}

}  // namespace

Board::FruitState::FruitState(const Fruit& fruit)
    : parent(fruit.Owner().Parent()), isEnable(fruit.IsEnable()), layer(fruit.Layer()) {}

// ---- slots and dealing ----

void Board::SetLayers(std::vector<CircleLayout*> layers) {
    // The order matters: index 0 becomes layer 1, the top one. The pointers are dereferenced
    // without a check, so none may be null.
    circleLayouts_ = std::move(layers);
}

std::size_t Board::SlotCount() const {
    std::size_t n = 0;
    for (const CircleLayout* c : circleLayouts_) n += c->Owner().ChildCount();
    return n;
}

// Layouts without children are left out, but the others keep their numbers: layouts with 4, 0 and
// 2 slots give layer 1 with 4 slots and layer 3 with 2.
Board::LayerMap Board::CreateLayout() const {
    LayerMap map;
    for (std::size_t i = 0; i < circleLayouts_.size(); ++i) {
        const engine::Object& node = circleLayouts_[i]->Owner();
        if (node.ChildCount() == 0) continue;
        map.push_back({static_cast<int>(i) + 1, node.Children()});
    }
    return map;
}

// Makes Order::PIECES fruits per entry of orderKinds, shuffles the kinds and fills the slots layer
// by layer from the top. With 4 slots in layer 1 and 2 in layer 3, the first four fruits are
// enabled, the next two are not, and a seventh would log the error and end the deal.
void Board::CreateFruitByLayout(const std::vector<int>& orderKinds, LayerMap map) {
    fruits_.clear();
    returns_.clear();
    std::vector<int> kinds;
    kinds.reserve(orderKinds.size() * Order::PIECES);
    for (int kind : orderKinds)
        for (int i = 0; i < Order::PIECES; ++i) kinds.push_back(kind);
    GameExtensions::Shuffle(kinds);

    bool enable = true;
    std::size_t layer = 0;  // the first layer entry still in the map
    std::size_t slot = 0;   // the first slot still in that layer's list
    for (int kind : kinds) {
        // Moves on by one entry at most, so each entry of the map needs at least one slot;
        // CreateLayout sees to that by skipping empty layouts.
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

Fruit* Board::CreateFruit(int idOrder, int layer, bool enable, engine::Object& parent) {
    if (!fruitTemplate_) return nullptr;
    // The spawned fruit becomes a child of its slot, which is how FruitState later finds the place
    // through the parent.
    Fruit* fruit =
        ObjectPool::Spawn<Fruit>(fruitTemplate_, &parent.GetTransform(), ObjectPool::OBJECTS_GROUP);
    if (!fruit) return nullptr;
    fruit->Initialise(idOrder, layer);
    GameExtensions::Reset(fruit->GetTransform(), Space::Local);
    fruit->Enable(enable);
    fruits_.emplace_back(fruit);
    return fruit;
}

void Board::PrepareFlights() {
    for (const auto& f : fruits_)
        if (Fruit* fruit = f.Get()) fruit->PrepareFlight();
}

// Only the handles and records are dropped; the fruits themselves are not despawned here. A flight
// that ends afterwards finds no record, and Land does nothing.
void Board::Clear() {
    fruits_.clear();
    returns_.clear();
}

// ---- what lies on the board ----

void Board::Remove(const Fruit& fruit) {
    auto it = std::find_if(fruits_.begin(), fruits_.end(),
                           [&fruit](const engine::Ref<Fruit>& r) { return r.Get() == &fruit; });
    if (it != fruits_.end()) fruits_.erase(it);
    // A place this fruit was flying to must stop counting as a cover as well.
    DropReturn(fruit);
}

// Goes by list order and takes covered fruits too; Redeal changes that order.
Fruit* Board::FirstOfKind(int kind) const {
    for (const auto& f : fruits_)
        if (Fruit* fruit = f.Get(); fruit && fruit->IdOrder() == kind) return fruit;
    return nullptr;
}

bool Board::HasUncoveredOfKind(int kind) const {
    return std::any_of(fruits_.begin(), fruits_.end(), [kind](const engine::Ref<Fruit>& f) {
        return f.Get() && f->IsEnable() && f->IdOrder() == kind;
    });
}

bool Board::HasCovered() const {
    return std::any_of(fruits_.begin(), fruits_.end(),
                       [](const engine::Ref<Fruit>& f) { return f.Get() && !f->IsEnable(); });
}

Fruit* Board::FruitOf(const engine::Collider2D* collider) {
    return collider ? collider->Owner().GetComponent<Fruit>() : nullptr;
}

// ---- covering ----

Fruit* Board::UncoveredAt(engine::Vec2 world) {
    // The query has no layer mask, so colliders without a Fruit are filtered out by FruitOf.
    engine::Physics2D::OverlapPointAll(world, pointHits_);
    for (engine::Collider2D* c : pointHits_)
        if (Fruit* f = FruitOf(c); f && f->IsEnable()) return f;
    return nullptr;
}

// Stands in for the physics query where fruits are in flight, as their colliders are off. The
// comparison is strict: a return to layer 1 covers a fruit in layer 2, but not one in layer 1.
bool Board::CoveredByReturn(const engine::WorldShape& shape, int layer, const Fruit* skip) const {
    for (const Return& r : returns_)
        if (r.fruit.Get() != skip && r.place.layer < layer && engine::Overlap(r.shape, shape)) return true;
    return false;
}

// Enables the fruit unless something other than the leaving one lies over it. A fruit in layer 3
// under fruits in layers 1 and 2 stays covered when the first leaves and opens when the second
// does.
void Board::UncoverUnlessCovered(Fruit& under, const engine::Collider2D& collider, const Fruit& leaving) {
    // Uses backOverlaps_ because EnableFruitInBackLayer is still walking overlaps_ when it calls
    // this; sharing one buffer would overwrite the list being iterated.
    engine::Physics2D::OverlapColliderAll(collider, FruitLayerMask(), backOverlaps_);
    for (engine::Collider2D* above : backOverlaps_) {
        const Fruit* f = FruitOf(above);
        if (f && f != &leaving && f->Layer() < under.Layer()) return;
    }
    if (CoveredByReturn(collider.GetWorldShape(), under.Layer(), &leaving)) return;
    under.Enable(true);
}

void Board::EnableFruitInBackLayer(Fruit& fruit) {
    const int mask = FruitLayerMask();
    if (const Return* back = FindReturn(fruit)) {
        // Still on its way into its place: the fruits under that place are the ones its shape
        // there overlaps.
        const engine::WorldShape shape = back->shape;
        for (const auto& ref : fruits_) {
            Fruit* under = ref.Get();
            const engine::Collider2D* c = under ? under->AttachCollider() : nullptr;
            // Applies by hand what the masked physics query does in the other branch: the collider
            // must be on, in the fruit layer and overlapping.
            if (!c || under == &fruit || !c->IsSwitchedOn() || (mask & (1 << c->PhysicsLayer())) == 0 ||
                !engine::Overlap(shape, c->GetWorldShape()))
                continue;
            UncoverUnlessCovered(*under, *c, fruit);
        }
        return;
    }
    const engine::Collider2D* own = fruit.AttachCollider();
    if (!own) return;
    engine::Physics2D::OverlapColliderAll(*own, mask, overlaps_);
    for (engine::Collider2D* c : overlaps_)
        if (Fruit* under = FruitOf(c)) UncoverUnlessCovered(*under, *c, fruit);
}

// A fruit whose collider is missing or off counts as not covered, so callers must ask while the
// collider is on.
bool Board::IsCovered(const Fruit& fruit) {
    const engine::Collider2D* own = fruit.AttachCollider();
    if (!own || !own->IsSwitchedOn()) return false;
    engine::Physics2D::OverlapColliderAll(*own, FruitLayerMask(), backOverlaps_);
    for (engine::Collider2D* c : backOverlaps_) {
        const Fruit* above = FruitOf(c);
        if (above && above != &fruit && above->Layer() < fruit.Layer()) return true;
    }
    return CoveredByReturn(own->GetWorldShape(), fruit.Layer(), &fruit);
}

// ---- fruits flying back to a place ----

const Board::Return* Board::FindReturn(const Fruit& fruit) const {
    // The pointer leads into returns_, so callers copy what they need before DropReturn or another
    // change to the list.
    for (const Return& r : returns_)
        if (r.fruit.Get() == &fruit) return &r;
    return nullptr;
}

void Board::DropReturn(const Fruit& fruit) {
    auto it = std::find_if(returns_.begin(), returns_.end(),
                           [&fruit](const Return& r) { return r.fruit.Get() == &fruit; });
    if (it != returns_.end()) returns_.erase(it);
}

// A fruit in flight is described by its destination, since its own layer and enabled state are
// only updated in Land.
Board::FruitState Board::PlaceOf(const Fruit& fruit) const {
    if (const Return* back = FindReturn(fruit)) return back->place;
    return FruitState(fruit);
}

bool Board::IsReturning(const Fruit& fruit) const {
    return FindReturn(fruit) != nullptr;
}

// Sends the incoming fruit to the place of the leaving one. If B is still flying to A's old place
// when C replaces it, C inherits B's target, shape and covered flag. The leaving fruit stays in
// fruits_ until Remove is called for it.
void Board::Trade(Fruit& leaving, Fruit& incoming) {
    Return back;
    if (const Return* pending = FindReturn(leaving)) {
        // The fruit leaving has not reached its place yet: the incoming one takes over its flight.
        back = *pending;
        DropReturn(leaving);
    } else {
        back.place = FruitState(leaving);
        back.target = leaving.GetTransform().Position();
        if (const engine::Collider2D* c = leaving.AttachCollider()) back.shape = c->GetWorldShape();
        // Remembers that the place was closed by a fruit above it, which is what lets Land check
        // again whether that cover is gone.
        back.covered = !back.place.isEnable && IsCovered(leaving);
    }
    back.fruit = &incoming;
    fruits_.emplace_back(&incoming);
    incoming.Owner().SetParent(back.place.parent.Get(), true);
    const engine::Vec3 target = back.target;
    // Stored before MoveTo, so that Land finds the record whenever the callback runs. The callback
    // holds a handle to the fruit but a plain pointer to the board, which must outlive the flight.
    returns_.push_back(back);
    engine::Ref<Fruit> q = &incoming;
    incoming.MoveTo(0, target, [this, q] {
        if (Fruit* landed = q.Get()) Land(*landed);
    });
}

void Board::Land(Fruit& fruit) {
    const Return* back = FindReturn(fruit);
    if (!back) return;
    // Copied out first, because DropReturn invalidates the pointer.
    const FruitState place = back->place;
    const bool coveredAtTrade = back->covered;
    DropReturn(fruit);
    fruit.UpdateLayer(place.layer);
    GameExtensions::Reset(fruit.GetTransform(), Space::Local);
    // Comes before the IsCovered test below, which answers false for a collider that is off and
    // would open a fruit that is still covered.
    fruit.Interactive(true);
    fruit.Enable(place.isEnable);
    // What covered the place may have left during the flight, when this fruit's collider was off
    // and the uncovering rule could not see it; fruits still flying to places above count as
    // covers.
    if (coveredAtTrade && !IsCovered(fruit)) fruit.Enable(true);
}

// ---- the shuffle's deal ----

void Board::TakePlaces(std::vector<FruitState>& out) {
    out.clear();
    // A dead handle still adds an empty state, so out[i] keeps matching fruits_[i]. Flights are
    // described by their destinations, then forgotten, and their landing does nothing.
    for (const auto& ref : fruits_) out.push_back(ref.Get() ? PlaceOf(*ref) : FruitState());
    returns_.clear();
}

// Only reorders fruits_, where fruits_[i] is meant for places[i]; nothing is moved here. The aim
// is a wanted kind on at least one uncovered place, so places must be as long as fruits_.
void Board::Redeal(const std::vector<FruitState>& places, WantedKind wanted, int deals) {
    GameExtensions::Shuffle(fruits_);
    auto isWanted = [&wanted](const engine::Ref<Fruit>& f) { return f.Get() && wanted(f->IdOrder()); };
    auto dealHits = [&] {
        for (std::size_t i = 0; i < fruits_.size(); ++i)
            if (places[i].isEnable && isWanted(fruits_[i])) return true;
        return false;
    };
    const bool anyWanted = std::any_of(fruits_.begin(), fruits_.end(), isWanted);
    const bool anyOpen =
        std::any_of(places.begin(), places.end(), [](const FruitState& s) { return s.isEnable; });
    // With no wanted kind on the board (or no uncovered place) no deal can do better: keep it.
    if (!anyWanted || !anyOpen) return;
    // The shuffle at the top counts as the first deal: with deals = 5, at most four more follow.
    for (int deal = 1; deal < deals && !dealHits(); ++deal) GameExtensions::Shuffle(fruits_);
    if (dealHits()) return;
    // Unlucky deals in a row: swap a wanted fruit into a random uncovered place, so the deal is
    // bounded however the board looks.
    std::size_t open = 0;
    for (const FruitState& s : places) open += s.isEnable ? 1 : 0;
    std::size_t pick = GameExtensions::Below(static_cast<std::uint32_t>(open));
    std::size_t place = 0;
    // Walks to the chosen open place, and pick only counts down on open ones. With places 1, 2 and
    // 4 open and pick = 1, place 1 lowers it to 0 and the loop stops at place 2.
    for (; place < places.size(); ++place)
        if (places[place].isEnable && pick-- == 0) break;
    // Found for certain, since anyWanted held above. It sits on a covered place, as no open one
    // has a wanted fruit, so this single swap is enough.
    auto first = std::find_if(fruits_.begin(), fruits_.end(), isWanted);
    std::iter_swap(first, fruits_.begin() + static_cast<std::ptrdiff_t>(place));
}

}  // namespace fruitcup
