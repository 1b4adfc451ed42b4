// One customer cup on the board: wants three fruits of one kind, counts the fruits sent to it and
// those that landed, raises its fill as they land, reports itself complete, and slides between
// points of the screen.
//
// Template fields (data/Objects/Order_<cup>.json):
//   "icon": {"ref": …}             sprite renderer showing the wanted kind in the bubble
//   "bubble": {"ref": …}           the bubble's Animator, with states "Idle", "FadeIn", "FadeOut"
//   "movementSpeed": number        slide speed, world units per second, above 0
//   "curve": {"keys": […]}         eases the slide (progress 0..1 to 0..1)
//   "fillRange": {"x": …, "y": …}  local height of the fill graphic when empty and when full
//   "fillPoint": {"ref": …}        where fruits land
//   "fillNode": {"ref": …}         the fill graphic that rises
//   "progressFilleds": [{"ref"}…]  one marker per landed fruit, at least three
//   "fillRenderers": [{"ref"}…]    sprite renderers tinted with the kind's colour
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "game/board/InlineCallback.h"
#include "game/board/ObjectPoint.h"
#include "game/board/SlotPiece.h"

namespace fruitcup {

class Order final : public engine::CloneableComponent<Order>, public SlotPiece {
    ENGINE_COMPONENT(Order)
  public:
    /// Fruits per order, everywhere: the cap of AddFruit, the ready test, the fill steps, completion.
    static constexpr int PIECES = 3;
    /// Seconds between the bubble's "FadeOut" and the report of completion.
    static constexpr float COMPLETE_DELAY = 0.4f;

    using Completed = InlineCallback<void(Order&), 16>;
    using MoveEnd = InlineCallback<void()>;

    engine::Ref<engine::SpriteRenderer> icon;
    engine::Ref<engine::Animator> bubble;
    float movementSpeed = 8;
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::Vec2 fillRange{0, 1};
    engine::Ref<engine::Object> fillPoint;
    engine::Ref<engine::Object> fillNode;
    std::vector<engine::Ref<engine::Object>> progressFilleds;
    std::vector<engine::Ref<engine::SpriteRenderer>> fillRenderers;

    /// The template fields listed at the top of this file. A copy takes these only; it starts
    /// empty, with no point and no callback.
    template <class V>
    void Fields(V& v) {
        v("icon", icon);
        v("bubble", bubble);
        v("movementSpeed", movementSpeed);
        v.Check("movementSpeed", movementSpeed > 0, "should be above 0");
        v("curve", curve);
        v("fillRange", fillRange);
        v("fillPoint", fillPoint);
        v("fillNode", fillNode);
        v("progressFilleds", progressFilleds);
        v.Check("progressFilleds", progressFilleds.size() >= static_cast<std::size_t>(PIECES),
                "needs one marker per fruit, at least three");
        v("fillRenderers", fillRenderers);
    }

    [[nodiscard]] int Id() const { return id_; }
    void SetId(int id) { id_ = id; }
    [[nodiscard]] int TotalPieces() const { return totalPieces_; }
    void SetTotalPieces(int n) { totalPieces_ = n; }
    [[nodiscard]] int FilledPieces() const { return filledPieces_; }
    [[nodiscard]] float FillRectValue() const { return fillRectValue_; }
    [[nodiscard]] ObjectPoint* Point() const { return point_.Get(); }
    void SetPoint(ObjectPoint* point) { point_ = point; }

    /// World position of the point where fruits land.
    [[nodiscard]] engine::Vec3 FillPosition() const;
    /// No slide in progress and fewer than three fruits sent: only then may it be given a fruit.
    [[nodiscard]] bool ReadyForFill() const { return !moveRoutine.Running() && totalPieces_ < PIECES; }
    [[nodiscard]] bool IsMoving() const { return moveRoutine.Running(); }

    /// Takes kind `id` and `point`, attaches itself to the point at once (also while it still has
    /// to slide there), keeps `orderCompleted`, then OnReset and OnUpdate.
    void Initialise(int id, ObjectPoint& point, Completed orderCompleted);
    /// The bubble jumps to "FadeIn".
    void Request();
    /// One more fruit was sent (before it lands); never above three.
    void AddFruit();
    /// A sent fruit has landed: shows a marker, plays "Collect_<n>", raises the fill target and
    /// starts the rising fill unless it runs. Does nothing when every sent fruit has landed.
    void Fill();
    /// Slides to world position `target`; a slide in progress stops and its `moveEnd` never runs.
    /// Lasts at least one frame; `moveEnd` runs at the end, never inside MoveTo.
    void MoveTo(engine::Vec3 target, MoveEnd moveEnd);
    /// Back to empty: bubble "Idle", no fruit counted, fill at its low mark, no slide, no fill
    /// and no completion pending.
    void OnReset();
    /// Redraws the kind's colour on the fill renderers, hides the markers, sets the icon sprite.
    void OnUpdate();
    /// Frees its point, then reports itself through the completion callback.
    void SetOrderCompleted();
    /// When three fruits were sent and all have landed: bubble "FadeOut", and 0.4 s of game time
    /// later SetOrderCompleted (not if the order is put away first).
    void TrackOrderComplete();

  private:
    engine::Routine FillRoutine();
    engine::Routine SlideRoutine(engine::Vec3 target, MoveEnd moveEnd);
    void PlayBubble(const char* state);

    int filledPieces_ = 0;
    float fillRectValue_ = 0;
    engine::RoutineHandle moveRoutine;
    engine::RoutineHandle fillRoutine;
    engine::RoutineHandle completeRoutine;
    Completed orderCompletedEvent;
    int id_ = 0;
    int totalPieces_ = 0;
    engine::Ref<ObjectPoint> point_;
};

}  // namespace fruitcup
