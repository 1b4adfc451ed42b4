/*
 * Runs one cup through its life on the board, from taking a kind and a point to reporting itself
 * complete. Fruits are counted twice, by AddFruit when sent and by Fill when landed, and
 * completion needs both counts at three. Fill only sets a target height; FillRoutine chases it
 * over the frames and, at its end, asks whether the order is complete. OnReset stops the slide,
 * the fill and the delayed completion together.
 */
#include "game/board/Order.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/time/Time.h"
#include "game/audio/AudioManager.h"
#include "game/config/GameConfig.h"
#include "game/foundation/GameExtensions.h"
#include "game/foundation/GameHelper.h"

namespace fruitcup {

engine::Vec3 Order::FillPosition() const {
    if (engine::Object* p = fillPoint.Get()) return p->GetTransform().Position();
    return GetTransform().Position();
}

void Order::Initialise(int id, ObjectPoint& point, Completed orderCompleted) {
    point_ = &point;
    id_ = id;
    point.Attach(*this);
    orderCompletedEvent = orderCompleted;
    OnReset();
    // Needs the new id_ already stored, since the colour and the icon are looked up by it.
    OnUpdate();
}

void Order::PlayBubble(const char* state) {
    if (engine::Animator* a = bubble.Get()) a->Play(state);
}

void Order::Request() {
    PlayBubble("FadeIn");
}

void Order::AddFruit() {
    totalPieces_ = std::min(totalPieces_ + 1, PIECES);
}

void Order::Fill() {
    if (filledPieces_ >= totalPieces_) return;
    // Uses the count before it grows: the first fruit lights marker 0 and then plays "Collect_1".
    if (static_cast<std::size_t>(filledPieces_) < progressFilleds.size())
        if (engine::Object* marker = progressFilleds[static_cast<std::size_t>(filledPieces_)].Get())
            marker->SetActive(true);
    filledPieces_ += 1;
    AudioManager::Instance().PlaySound(GameHelper::CreateText("Collect_{0}", filledPieces_));
    // With fillRange 0 to 1 the targets are 0.33, 0.67 and 1. A fill already rising reads the new
    // target on its next frame, so no second routine is started.
    fillRectValue_ = fillRange.x + (static_cast<float>(filledPieces_) / static_cast<float>(PIECES)) *
                                       (fillRange.y - fillRange.x);
    if (!fillRoutine.Running()) fillRoutine = StartRoutine(FillRoutine());
}

engine::Routine Order::FillRoutine() {
    engine::Object* node = fillNode.Get();
    const engine::Time& time = GetScene().GetTime();
    while (node) {
        engine::Vec3 p = node->GetTransform().LocalPosition();
        if (!(p.y < fillRectValue_)) break;
        // Straight towards (x, target), at most one local unit per second.
        float step = time.deltaTime;
        float rest = fillRectValue_ - p.y;
        // The last step is cut to what is left: with 0.05 to go and a frame of 0.1 s the fill
        // stops on the target.
        p.y = rest <= step ? fillRectValue_ : p.y + step;
        p.z = 0;
        node->GetTransform().SetLocalPosition(p);
        co_await engine::NextFrame{};
    }
    if (node) {
        engine::Vec3 p = node->GetTransform().LocalPosition();
        p.y = fillRectValue_;
        p.z = 0;
        node->GetTransform().SetLocalPosition(p);
    }
    fillRoutine = {};
    TrackOrderComplete();
}

void Order::TrackOrderComplete() {
    // The fill also comes to rest after the first or second fruit; those calls end here.
    if (totalPieces_ < PIECES || filledPieces_ < totalPieces_) return;
    PlayBubble("FadeOut");
    completeRoutine = GameExtensions::Schedule(*this, COMPLETE_DELAY, [this] { SetOrderCompleted(); });
}

void Order::SetOrderCompleted() {
    // Freed before the callback, which may put the next order on this point; detaching afterwards
    // would remove that one.
    if (ObjectPoint* p = point_.Get()) p->Detach();
    if (orderCompletedEvent) orderCompletedEvent(*this);
}

void Order::MoveTo(engine::Vec3 target, MoveEnd moveEnd) {
    moveRoutine.Stop();
    moveRoutine = StartRoutine(SlideRoutine(target, moveEnd));
}

engine::Routine Order::SlideRoutine(engine::Vec3 target, MoveEnd moveEnd) {
    engine::Transform& t = GetTransform();
    const engine::Vec3 start = t.Position();
    const float totalDistance = engine::Vec3::Distance(start, target);
    const engine::Time& time = GetScene().GetTime();
    float distanceTraveled = 0;
    while (distanceTraveled <= totalDistance) {
        // A slide of no length counts as finished, which avoids dividing by zero.
        float progress = totalDistance > 0 ? engine::Clamp01(distanceTraveled / totalDistance) : 1.0f;
        float e = engine::Clamp01(curve.Evaluate(progress));
        t.SetPosition(start + (target - start) * e);
        co_await engine::NextFrame{};
        if (!(movementSpeed > 0)) break;  // a template without speed arrives after one frame
        distanceTraveled += time.deltaTime * movementSpeed;
    }
    t.SetPosition(target);
    // Cleared before `moveEnd`, so the order no longer reads as moving there and a MoveTo started
    // inside it keeps its handle.
    moveRoutine = {};
    if (moveEnd) moveEnd();
}

void Order::OnReset() {
    PlayBubble("Idle");
    filledPieces_ = 0;
    fillRectValue_ = 0;
    totalPieces_ = 0;
    if (engine::Object* node = fillNode.Get()) {
        const engine::Vec3& p = node->GetTransform().LocalPosition();
        node->GetTransform().SetLocalPosition({p.x, fillRange.x, 0});
    }
    moveRoutine.Stop();
    fillRoutine.Stop();
    completeRoutine.Stop();
    moveRoutine = {};
    fillRoutine = {};
    completeRoutine = {};
}

void Order::OnUpdate() {
    const engine::Color color = GameConfig::Current().GetFruit(id_).color;
    for (auto& r : fillRenderers)
        if (engine::SpriteRenderer* sr = r.Get()) sr->SetColor(color);
    for (auto& m : progressFilleds)
        if (engine::Object* o = m.Get()) o->SetActive(false);
    if (engine::SpriteRenderer* i = icon.Get()) i->SetSprite(GameHelper::CreateText("Fruit_{0}", id_));
}

}  // namespace fruitcup
