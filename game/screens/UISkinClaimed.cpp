/*
 * Presents a newly won cup in three steps: the locked prize flies in, Claim swaps it for the
 * unlocked one, and Continue leaves. Show measures the resting pose after layout and hands the
 * starting pose to Flight, which reveals Claim on landing; Claim in turn reveals Continue, so the
 * steps can't be taken out of order. Where Continue leads depends on atHome_, on the collection
 * guide flag and on whether a level can start. The screen is destroyed when it hides, so the code
 * after that works from captured values.
 */
#include "game/screens/UISkinClaimed.h"

#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextTable.h"
#include "game/board/LevelManager.h"
#include "game/screens/PopupParts.h"
#include "game/screens/ScreenSeams.h"
#include "game/session/GameManager.h"

namespace fruitcup {
namespace {

/// The rotation a share `t` of the way from `a` to `b`, along the shorter way, normalised.
engine::Quat LerpRotation(engine::Quat a, engine::Quat b, float t) {
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negative are the same rotation, so b is negated when the two point
    // apart. From w = 1 to w = -1 the dot product is -1 and the result stays at w = 1; without the
    // sign, the halfway point would have length 0.
    const float s = dot < 0 ? -1.0f : 1.0f;
    engine::Quat q{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
                   a.w + (s * b.w - a.w) * t};
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length <= 0) return b;
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

}  // namespace

void UISkinClaimed::Awake() {
    UILayer::Awake();
    Bind(buttonClaim, &UISkinClaimed::OnButtonClaimClick);
    Bind(buttonContinue, &UISkinClaimed::OnButtonContinueClick);
}

void UISkinClaimed::Show(engine::Object* rewardPoint, const engine::Sprite* icon) {
    popup::SetText(textTitle, engine::Tr(TITLE_AWAITS));
    popup::SetActive(itemLocked, true);
    popup::SetActive(itemUnlocked, false);
    popup::SetActive(buttonClaim, false);
    popup::SetActive(buttonContinue, false);
    popup::SetActive(glowParticle, false);
    popup::SetActive(claimedParticle, false);
    if (engine::Image* picture = orderThumbnail.Get(); picture && icon) picture->SetSprite(icon->name);
    UILayer::Show();

    engine::Object* item = itemLocked.Get();
    // Flight uses itemLocked without a check of its own, so it must not start without one. Showing
    // Claim here still gives the player a way on.
    if (!item) {
        engine::LogError("the cup reveal has no itemLocked: it opens at rest");
        popup::SetActive(glowParticle, true);
        popup::SetActive(buttonClaim, true);
        return;
    }
    // The resting place is where the layout puts the prize.
    engine::Canvas::ForceUpdateCanvases();
    // Read only after the forced layout, or the flight could aim at a place the layout has yet to
    // change.
    engine::Transform& t = item->GetTransform();
    initPosition = t.Position();
    initRotation = t.Rotation();
    initScale = t.LocalScale();
    engine::Vec3 from = initPosition, scale = initScale;
    engine::Quat turn = initRotation;
    // Without a reward point both ends of the flight are the same pose: the prize stands still,
    // and Claim still waits for tweenDuration.
    if (rewardPoint) {
        const engine::Transform& start = rewardPoint->GetTransform();
        from = start.Position();
        turn = start.Rotation();
        scale = start.LocalScale();
    }
    flight_.Stop();
    flight_ = StartRoutine(Flight(from, turn, scale));
}

// The starting pose is passed by value, so the flight doesn't need the reward point to outlive the
// first frame: the win popup that supplies it hides right after Show.
engine::Routine UISkinClaimed::Flight(engine::Vec3 position, engine::Quat rotation, engine::Vec3 scale) {
    engine::Transform& t = itemLocked.Get()->GetTransform();
    t.SetPosition(position);
    t.SetRotation(rotation);
    t.SetLocalScale(scale);
    elapsed_ = 0;
    // A duration of 0 or less skips the loop, which also keeps the division away from zero. With
    // 0.8 s, k is 0.5 after 0.4 s.
    while (elapsed_ < tweenDuration) {
        const float k = engine::Clamp01(elapsed_ / tweenDuration);
        t.SetPosition(engine::Vec3::Lerp(position, initPosition, k));
        t.SetRotation(LerpRotation(rotation, initRotation, k));
        t.SetLocalScale(engine::Vec3::Lerp(scale, initScale, k));
        co_await engine::NextFrame{};
        // The prize may have gone during the wait, and then `t` must not be touched again.
        if (!itemLocked.Get()) co_return;
        elapsed_ += GetScene().GetTime().deltaTime;
    }
    // The last k drawn in the loop is below 1, so the exact resting pose is set here.
    t.SetPosition(initPosition);
    t.SetRotation(initRotation);
    t.SetLocalScale(initScale);
    popup::SetActive(glowParticle, true);
    popup::SetActive(buttonClaim, true);
}

void UISkinClaimed::OnButtonClaimClick() {
    popup::SetActive(itemLocked, false);
    popup::SetActive(itemUnlocked, true);
    popup::SetActive(claimedParticle, true);
    popup::SetActive(buttonClaim, false);
    popup::SetActive(buttonContinue, true);
    popup::SetText(textTitle, engine::Tr(TITLE_UNLOCKED));
    popup::PlaySound("Explosion");
}

void UISkinClaimed::ShowAtHome(const engine::Sprite* icon) {
    // Nothing here sets this back to false; it holds until the screen is destroyed on hiding.
    atHome_ = true;
    Show(nullptr, icon);
}

void UISkinClaimed::OnButtonContinueClick() {
    if (atHome_) {
        Hide();  // destroys the screen: nothing of it is used after this
        // The guide takes the place of the arrival check; the two are not both run.
        if (!GameManager::Instance().gameData().guide.collection) {
            if (const auto& guide = ScreenSeams::Current().showCollectionGuide) guide();
            return;
        }
        popup::ArrivedHome();
        return;
    }
    // The next level follows the rule of every way into a level; with no life and no free-life
    // time the player goes home instead, where Play offers lives (this screen has no way out of
    // an offer declined).
    const bool toLevel = GameManager::Instance().gameData().guide.collection;
    // Decided at the click and copied into the callbacks, so both halves of the transition act on
    // the same answer.
    const bool canStart = GameManager::Instance().CanStartLevel();
    // The screen is gone by the end of the transition: what the middle decided goes in here.
    auto startedLevel = std::make_shared<bool>(false);
    popup::Transition(
        [this, startedLevel, toLevel, canStart] {
            Hide();  // destroys the screen: nothing of it is used after this
            GameManager& session = GameManager::Instance();
            if (toLevel && canStart) {
                // A level that fails to load falls through to the way home, and startedLevel stays
                // false, so the end callback treats it as an arrival home.
                if (session.LoadLevel()) {
                    *startedLevel = true;
                    return;
                }
                engine::LogError("the next level could not be loaded: home instead");
            }
            // The board may not exist; if it does, it is cleared before home shows.
            if (LevelManager* board = LevelManager::TryInstance()) board->Clear();
            if (session.levelSeams.showHome)
                session.levelSeams.showHome();
            else
                popup::GoHome();
        },
        [startedLevel, toLevel] {
            // Runs once the new scene is up, with three outcomes: a started level gets its
            // hard-level alert check, home before the guide is done gets the guide, and home after
            // that gets the arrival check. `this` is not captured, because the screen is already
            // gone.
            if (*startedLevel) {
                if (GameManager* session = GameManager::TryInstance();
                    session && session->levelSeams.checkHardAlertDisplay)
                    session->levelSeams.checkHardAlertDisplay();
                return;
            }
            if (!toLevel) {
                if (const auto& guide = ScreenSeams::Current().showCollectionGuide) guide();
                return;
            }
            popup::ArrivedHome();
        });
}

}  // namespace fruitcup
