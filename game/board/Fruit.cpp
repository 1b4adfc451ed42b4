/*
 * Gives a fruit its look and flies it to a target as a routine hosted on the fruit itself. A new
 * move replaces the running one, waits out its delay, then writes position, scale and rotation
 * once a frame, following an arc around a centre above or below the midpoint. The routine's handle
 * tells a flying fruit from a resting one, so it is cleared before the landing callback runs. The
 * trail follower copies its target's position later in the frame.
 */
#include "game/board/Fruit.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/time/Time.h"
#include "game/foundation/GameExtensions.h"
#include "game/foundation/GameHelper.h"

namespace fruitcup {

void Fruit::Initialise(int idOrder, int layer) {
    idOrder_ = idOrder;
    if (auto* r = spriteRenderer.Get()) r->SetSprite(GameHelper::CreateText("Fruit_{0}", idOrder));
    layer_ = layer;
    Interactive(true);
}

void Fruit::Enable(bool value) {
    isEnable_ = value;
    if (auto* r = spriteRenderer.Get()) r->SetColor(value ? ENABLED_TINT : DISABLED_TINT);
}

void Fruit::Interactive(bool value) {
    if (auto* c = attachCollider.Get()) c->SetEnabled(value);
}

void Fruit::MoveTo(float delay, engine::Vec3 target, MoveEnd moveEnd) {
    Interactive(false);
    // Two flights would both write the transform each frame, so the old one ends before the new
    // one starts.
    moveRoutine.Stop();
    moveRoutine = StartRoutine(Flight(delay, target, moveEnd));
}

void Fruit::PrepareFlight() {
    // A flying fruit already has its routine, and a second start would overwrite the handle that
    // can stop it.
    if (IsMoving()) return;
    engine::Collider2D* c = attachCollider.Get();
    const bool on = c && c->Enabled();
    // A flight waits out its delay before it reads or changes anything.
    moveRoutine = StartRoutine(Flight(1e9f, GetTransform().Position(), {}));
    moveRoutine.Stop();
    moveRoutine = {};
    Interactive(on);
}

engine::Routine Fruit::Flight(float delay, engine::Vec3 target, MoveEnd moveEnd) {
    if (delay > 0) co_await engine::WaitSeconds{delay};
    engine::Transform& t = GetTransform();
    const engine::Vec3 startScale = t.LocalScale();
    const engine::Vec3 startPosition = t.Position();
    const engine::Quat startRotation = t.LocalRotation();
    const float totalDistance = engine::Vec3::Distance(startPosition, target);
    // A toss picks the side of the arc: over 4 units the offset is -3 or 3, which puts the centre
    // 3 above or 3 below the midpoint, so a level flight dips or rises.
    const float randomOffset = GameExtensions::Next(2) == 0 ? -0.75f * totalDistance : 0.75f * totalDistance;
    const engine::Time& time = GetScene().GetTime();
    float distanceTraveled = 0;
    while (distanceTraveled <= totalDistance) {
        // A flight of no length is at its end from the start.
        float progress = totalDistance > 0 ? engine::Clamp01(distanceTraveled / totalDistance) : 1.0f;
        t.SetLocalScale(startScale + (engine::Vec3::One() - startScale) * progress);
        // Rotation is done by halfway: progress 0.25 gives a turn of 0.5, and from 0.5 on it stays
        // 1.
        float turn = std::fmin(2 * progress, 1.0f);
        engine::Quat r{startRotation.x * (1 - turn), startRotation.y * (1 - turn),
                       startRotation.z * (1 - turn), startRotation.w * (1 - turn) + turn};
        // Normalised linear interpolation towards no rotation, taking the short way round.
        if (startRotation.w < 0)
            r = {startRotation.x * (1 - turn), startRotation.y * (1 - turn), startRotation.z * (1 - turn),
                 startRotation.w * (1 - turn) - turn};
        float len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
        t.SetLocalRotation(len > 0 ? engine::Quat{r.x / len, r.y / len, r.z / len, r.w / len}
                                   : engine::Quat::Identity());
        t.SetPosition(Slerp(startPosition, target, randomOffset, curve.Evaluate(progress)));
        co_await engine::NextFrame{};
        if (!(movementSpeed > 0)) break;  // a template without speed lands after one frame
        distanceTraveled += time.deltaTime * movementSpeed;
    }
    // The last pass can stop short of the target, so the end pose is set exactly.
    t.SetPosition(target);
    t.SetLocalScale(engine::Vec3::One());
    t.SetLocalRotation(engine::Quat::Identity());
    // MoveTo called from the callback would otherwise stop this very routine, and clearing after
    // the callback would lose the new flight's handle.
    moveRoutine = {};
    if (moveEnd) moveEnd();
}

engine::Vec3 Fruit::Slerp(engine::Vec3 start, engine::Vec3 end, float centerOffset, float t) {
    t = engine::Clamp01(t);
    const engine::Vec3 up{0, 1, 0};
    const engine::Vec3 center = (start + end) * 0.5f - up * centerOffset;
    const engine::Vec3 a = start - center;
    const engine::Vec3 b = end - center;
    const float la = a.Length();
    const float lb = b.Length();
    // An end that lies on the centre has no direction to turn from, so the path is a straight
    // line.
    if (la < 1e-6f || lb < 1e-6f) return center + engine::Vec3::Lerp(a, b, t);
    const engine::Vec3 ua = a / la;
    const engine::Vec3 ub = b / lb;
    float dot = engine::Vec3::Dot(ua, ub);
    // Rounding can push the product just past 1, where acos gives NaN.
    dot = dot < -1 ? -1 : (dot > 1 ? 1 : dot);
    const float angle = std::acos(dot) * t;
    engine::Vec3 side = ub - ua * dot;  // the part of ub at right angles to ua
    if (side.Length() < 1e-6f) {
        if (dot > 0) return center + ua * engine::Lerp(la, lb, t);  // same direction: straight in or out
        side = engine::Vec3::Cross(engine::Vec3{0, 0, 1}, ua);      // opposite: turn in the drawing plane
    }
    side = side.Normalized();
    const engine::Vec3 dir = ua * std::cos(angle) + side * std::sin(angle);
    return center + dir * engine::Lerp(la, lb, t);
}

void FruitTrail::LateUpdate() {
    if (engine::Object* node = target.Get()) GetTransform().SetPosition(node->GetTransform().Position());
}

}  // namespace fruitcup
