// One fruit on the board: its kind and layer, its covered or uncovered look, the collider that
// taps and the covering test hit, and its flight along a random arc.
//
// Template fields (data/Objects/Fruit.json):
//   "attachCollider": {"ref": …}   the collider (on the physics layer "Fruit")
//   "spriteRenderer": {"ref": …}   the renderer whose sprite and tint are set here
//   "movementSpeed": number        world units per second along the straight line, above 0
//   "curve": {"keys": […]}         maps flight progress 0..1 to progress along the arc
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "game/board/InlineCallback.h"
#include "game/board/SlotPiece.h"

namespace fruitcup {

class Fruit final : public engine::CloneableComponent<Fruit>, public SlotPiece {
    ENGINE_COMPONENT(Fruit)
  public:
    /// What runs when a flight reaches its target; never inside MoveTo.
    using MoveEnd = InlineCallback<void()>;

    /// The tint of a covered fruit (opaque grey) and of an uncovered one (opaque white).
    static constexpr engine::Color DISABLED_TINT{0.45f, 0.45f, 0.45f, 1};
    static constexpr engine::Color ENABLED_TINT{1, 1, 1, 1};

    engine::Ref<engine::Collider2D> attachCollider;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    float movementSpeed = 10;
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);

    /// The template fields listed at the top of this file. A copy takes these; it is not flying
    /// and has no kind yet.
    template <class V>
    void Fields(V& v) {
        v("attachCollider", attachCollider);
        v("spriteRenderer", spriteRenderer);
        v("movementSpeed", movementSpeed);
        v.Check("movementSpeed", movementSpeed > 0, "should be above 0");
        v("curve", curve);
    }

    [[nodiscard]] int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    [[nodiscard]] int IdOrder() const { return idOrder_; }
    void SetIdOrder(int id) { idOrder_ = id; }
    [[nodiscard]] bool IsEnable() const { return isEnable_; }
    void SetIsEnable(bool value) { isEnable_ = value; }
    /// True while a flight runs.
    [[nodiscard]] bool IsMoving() const { return moveRoutine.Running(); }
    [[nodiscard]] engine::Collider2D* AttachCollider() const { return attachCollider.Get(); }

    /// Takes kind `idOrder` (sprite "Fruit_<idOrder>") and layer `layer`, and switches the
    /// collider on. The covered / uncovered state and the tint are left as they are.
    void Initialise(int idOrder, int layer);
    /// Uncovered (true, white) or covered (false, grey); the collider is not touched.
    void Enable(bool value);
    /// Switches the collider on or off.
    void Interactive(bool value);
    void UpdateLayer(int layer) { layer_ = layer; }

    /// Flies to world position `target`, `delay` seconds of game time from now; the collider goes
    /// off at once and stays off afterwards. A flight in progress stops where it is and its
    /// `moveEnd` never runs. The flight starts from wherever the fruit is when the delay ends,
    /// lasts at least one frame, ends exactly at `target` with local scale 1 and no local
    /// rotation, and then calls `moveEnd`.
    void MoveTo(float delay, engine::Vec3 target, MoveEnd moveEnd);

    /// Makes room for one flight before play: starts a flight and stops it at once. Nothing moves,
    /// no callback runs and the collider stays as it was; later flights reuse the room.
    void PrepareFlight();

    /// The point at progress `t` (clamped to 0..1) on the arc from `start` to `end` around the
    /// centre that lies `centerOffset` below their midpoint: the direction turns at a constant
    /// rate and the distance from the centre changes linearly.
    [[nodiscard]] static engine::Vec3 Slerp(engine::Vec3 start, engine::Vec3 end, float centerOffset,
                                            float t);

  private:
    engine::Routine Flight(float delay, engine::Vec3 target, MoveEnd moveEnd);

    engine::RoutineHandle moveRoutine;
    int layer_ = 1;
    int idOrder_ = 0;
    bool isEnable_ = false;
};

/// The trail effect's follower: keeps the trail on the node it follows, each frame.
class FruitTrail final : public engine::CloneableComponent<FruitTrail> {
    ENGINE_COMPONENT(FruitTrail)
  public:
    /// Set in code (Follow); a copy follows nothing.
    engine::Ref<engine::Object> target;

    /// Follows `node` from now on.
    void Follow(engine::Object* node) { target = node; }

  protected:
    /// After the frame's flights moved: go to the target's world position.
    void LateUpdate() override;
    /// A trail put back into its pool forgets what it followed.
    void OnDisable() override { target.Reset(); }
};

}  // namespace fruitcup
