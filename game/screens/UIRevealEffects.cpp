/*
 * Animates a turning, pulsing glow and a burst of flying image copies, both driven by the scene's
 * delta time. The glow derives its pose from the time since it was enabled. The burst builds its
 * copies on the first Play, and each Play gives them new velocities, colours and ages; Update then
 * computes each pose from the age and switches a piece off when its life ends. A piece's active
 * flag is what marks it as flying, for Update and Alive alike.
 */
#include "game/screens/UIRevealEffects.h"

#include <cmath>
#include "engine/ui/RectTransform.h"

#include "engine/core/Scene.h"
#include "engine/time/Time.h"

namespace fruitcup {
namespace {

constexpr float kPi = 3.14159265358979f;

/// Puts a piece at `at` in its parent's space. A UI piece moves through its rectangle, so a copy
/// that has not been laid out yet keeps the place too.
void PlaceAt(engine::Object& o, engine::Vec2 at) {
    // The fallback through the transform keeps the object's own z, since `at` carries only x and
    // y.
    if (auto* rect = o.GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition(at);
    else
        o.GetTransform().SetLocalPosition({at.x, at.y, o.GetTransform().LocalPosition().z});
}

/// Where `o` sits in its parent's space, as PlaceAt puts it.
engine::Vec2 PlaceOf(const engine::Object& o) {
    if (const auto* rect = o.GetComponent<engine::RectTransform>()) return rect->AnchoredPosition();
    return {o.GetTransform().LocalPosition().x, o.GetTransform().LocalPosition().y};
}

}  // namespace

void UISpinGlow::OnEnable() {
    elapsed_ = 0;
}

void UISpinGlow::Update() {
    elapsed_ += GetScene().GetTime().deltaTime;
    engine::Transform& t = Owner().GetTransform();
    // The angle comes from the total time, not from adding steps to the last rotation. At -30
    // degrees per second, 13 s give -390, which fmod brings to -30.
    t.SetLocalRotation(engine::Quat::FromZDegrees(std::fmod(degreesPerSecond * elapsed_, 360.0f)));
    // With a pulse of 0.06 and a period of 1.6 s, the scale peaks at 1.06 after 0.4 s and is
    // lowest, 0.94, after 1.2 s. The period is a divisor, so it must not be 0.
    const float s = 1 + pulse * std::sin(2 * kPi * elapsed_ / pulsePeriod);
    t.SetLocalScale({s, s, 1});
}

float UIBurst::Random01() {
    // xorshift32: the same seed, the same burst, whatever else draws random numbers.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    // The top 24 bits over 2^24 fit a float exactly, so the result is at least 0 and always below
    // 1.
    return static_cast<float>(random_ >> 8) / static_cast<float>(1u << 24);
}

void UIBurst::OnEnable() {
    Play();
}

void UIBurst::Play() {
    engine::Image* source = piece.Get();
    if (!source) return;
    source->Owner().SetActive(false);
    // The copies are made only while the list is empty, so a later change of count has no effect
    // on them. With a count of 0 the list stays empty and the loop below never divides by its
    // size.
    if (flights_.empty() && count > 0) {
        flights_.reserve(static_cast<std::size_t>(count));
        engine::Object& src = source->Owner();
        for (int i = 0; i < count; ++i) {
            engine::Object* copy = src.GetScene().Instantiate(src, src.Parent(), false);
            copy->SetName(src.Name());
            flights_.push_back(Flight{engine::Ref<engine::Image>(copy->GetComponent<engine::Image>())});
        }
    }
    // Xorshift never leaves a state of 0, so a seed of 0 is replaced by 1.
    random_ = seed ? seed : 1;
    const engine::Color own = source->GetColor();
    // The order of the random draws is part of the result: moving one changes the burst a seed
    // gives. With 18 pieces a share is 20 degrees and the offset stays under 16, so piece 1 starts
    // between 20 and 36 degrees.
    for (std::size_t i = 0; i < flights_.size(); ++i) {
        Flight& f = flights_[i];
        engine::Image* image = f.image.Get();
        if (!image) continue;
        // Spread round the circle, each piece a little off its share so the ring looks loose.
        const float angle =
            2 * kPi * (static_cast<float>(i) + Random01() * 0.8f) / static_cast<float>(flights_.size());
        const float v = speed.x + (speed.y - speed.x) * Random01();
        f.velocity = {std::cos(angle) * v, std::sin(angle) * v};
        f.spin = (Random01() * 2 - 1) * spin;
        f.age = 0;
        // Setting the colour afresh also undoes the fade left by the last flight. With three
        // tints, piece 4 takes tint 1.
        image->SetColor(colors.empty() ? own : colors[i % colors.size()]);
        engine::Transform& t = image->Owner().GetTransform();
        PlaceAt(image->Owner(), PlaceOf(source->Owner()));
        t.SetLocalRotation(engine::Quat::FromZDegrees(Random01() * 360));
        t.SetLocalScale({1, 1, 1});
        image->Owner().SetActive(true);
    }
}

int UIBurst::Alive() const {
    int alive = 0;
    for (const Flight& f : flights_)
        if (const engine::Image* image = f.image.Get(); image && image->Owner().ActiveSelf()) ++alive;
    return alive;
}

void UIBurst::Update() {
    const float dt = GetScene().GetTime().deltaTime;
    const engine::Image* source = piece.Get();
    // Read every frame, so a moving source carries its flying pieces along.
    const engine::Vec2 origin = source ? PlaceOf(source->Owner()) : engine::Vec2{};
    for (Flight& f : flights_) {
        engine::Image* image = f.image.Get();
        if (!image || !image->Owner().ActiveSelf()) continue;
        f.age += dt;
        // Pieces at the end of life leave here, so k below stays under 1.
        if (f.age >= lifetime) {
            image->Owner().SetActive(false);
            continue;
        }
        const float k = f.age / lifetime;
        engine::Transform& t = image->Owner().GetTransform();
        // The place follows from the age alone: an upward speed of 600 under a gravity of 900 puts
        // the piece 600 - 450 = 150 above the origin after 1 s.
        PlaceAt(image->Owner(), {origin.x + f.velocity.x * f.age,
                                 origin.y + f.velocity.y * f.age - 0.5f * gravity * f.age * f.age});
        t.SetLocalRotation(engine::Quat::FromZDegrees(std::fmod(f.spin * f.age + 360.0f, 360.0f)));
        const float s = 1 + (endScale - 1) * k;
        t.SetLocalScale({s, s, 1});
        // The fade is slow at first: at half its life a piece still has an alpha of 0.75.
        image->SetColor(image->GetColor().WithAlpha(1 - k * k));
    }
}

}  // namespace fruitcup
