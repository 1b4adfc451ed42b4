/*
 * Emits, moves, colours and retires 2D particles held in one reused array whose first count_ slots
 * are alive. Play sizes the array and resets the cycle, then each Update ages what is out
 * (Simulate), adds what has become due (Advance) and, once emission has ended and the array is
 * empty, runs the stop action (Finish). The pending_ flag carries the debt of that action from
 * Play or Emit to Finish, and disabling cancels it. Burst and colour lists must be in time order
 * before they are walked, so both reading them and Play put them in order.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/LiveSet.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/data/Template.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;
// A looping effect whose frame spans many cycles catches up at most this many of them; the rest
// of the frame is skipped, as nothing could be seen of it anyway.
constexpr int kMaxCyclesPerFrame = 64;
// Keeps age / lifetime in Simulate away from a division by zero when a range is set to 0 in code.
constexpr float kMinLifetime = 1e-4f;

// Shared by all effects. The constructor steps it by an odd constant, so it runs through every
// 32-bit value before one comes round again.
std::uint32_t g_nextSeed = 0x2545F491u;

std::vector<ParticleEffect*>& LiveList() {
    return LiveSet<ParticleEffect>::Items();
}

bool ByTime(const ParticleBurst& a, const ParticleBurst& b) {
    return a.time < b.time;
}
bool KeyByTime(const ParticleColorKey& a, const ParticleColorKey& b) {
    return a.time < b.time;
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Color Mix(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace

// ---- data forms ----

void JsonField<ParticleRange>::Write(Json& j, const ParticleRange& v) {
    // A range with equal ends goes out as one number, which Read turns back into the same pair.
    if (v.min == v.max) {
        JsonField<float>::Write(j, v.min);
        return;
    }
    j = Json::object();
    j["min"] = ToJsonValue(v.min);
    j["max"] = ToJsonValue(v.max);
}

bool JsonField<ParticleRange>::Read(const Json& j, ParticleRange& v, const std::string& path, ReadResult& r) {
    if (j.is_number()) {
        float value = 0;
        if (!JsonField<float>::Read(j, value, path, r)) return false;
        v = ParticleRange(value);
        return true;
    }
    if (!j.is_object()) return false;
    // Starts from the current value, so an end missing from the object keeps what it had: 1..1
    // read with {"max": 3} becomes 1..3.
    ParticleRange out = v;
    if (auto it = j.find("min"); it != j.end()) FromJsonValue(*it, out.min, path + ".min", r);
    if (auto it = j.find("max"); it != j.end()) FromJsonValue(*it, out.max, path + ".max", r);
    v = out;
    return true;
}

void JsonField<ParticleStopAction>::Write(Json& j, ParticleStopAction v) {
    switch (v) {
        case ParticleStopAction::None:
            j = "none";
            return;
        case ParticleStopAction::Disable:
            j = "disable";
            return;
        case ParticleStopAction::Destroy:
            j = "destroy";
            return;
        case ParticleStopAction::Callback:
            j = "callback";
            return;
    }
}

// Names must match exactly, case included; anything else returns false and leaves `v` as it was.
bool JsonField<ParticleStopAction>::Read(const Json& j, ParticleStopAction& v, const std::string&,
                                         ReadResult&) {
    if (!j.is_string()) return false;
    const auto& s = j.get_ref<const std::string&>();
    if (s == "none") {
        v = ParticleStopAction::None;
    } else if (s == "disable") {
        v = ParticleStopAction::Disable;
    } else if (s == "destroy") {
        v = ParticleStopAction::Destroy;
    } else if (s == "callback") {
        v = ParticleStopAction::Callback;
    } else {
        return false;
    }
    return true;
}

// ---- the effect ----

ParticleEffect::ParticleEffect() {
    SetSeed(g_nextSeed += 0x9E3779B9u);
}

ParticleEffect::~ParticleEffect() {
    Unlist();
}

const std::vector<ParticleEffect*>& ParticleEffect::Live() {
    return LiveList();
}

void ParticleEffect::SetSeed(std::uint32_t seed) {
    // Zero is replaced because xorshift maps 0 to 0, and every later draw would be 0 as well.
    random_ = seed != 0 ? seed : 0x6D2B79F5u;
}

float ParticleEffect::Random01() {
    // xorshift32: small, fast and repeatable from its seed.
    std::uint32_t x = random_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    random_ = x;
    // The top 24 bits fit a float exactly, so the result runs from 0 to just below 1 and cannot
    // round up to 1.
    return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

// Resizes when the clamped maxParticles differs from the present room. Shrinking cuts off the
// particles at the tail, and count_ must follow or it would point past the end.
void ParticleEffect::EnsureCapacity() {
    auto room = static_cast<std::size_t>(std::clamp(settings.maxParticles, 0, MAX_PARTICLES));
    if (particles_.size() == room) return;
    particles_.resize(room);
    count_ = std::min(count_, room);
}

void ParticleEffect::Play() {
    // Comes before the emitting_ test, so calling Play on an effect that is already emitting still
    // applies a changed maxParticles.
    EnsureCapacity();
    if (emitting_) return;
    // Settings can also be filled from code, without the sorting done on reading. Advance moves
    // nextBurst_ forward only, so a burst out of order would fire late.
    if (!std::is_sorted(settings.bursts.begin(), settings.bursts.end(), ByTime))
        std::sort(settings.bursts.begin(), settings.bursts.end(), ByTime);
    if (!std::is_sorted(settings.colorOverLifetime.begin(), settings.colorOverLifetime.end(), KeyByTime))
        std::sort(settings.colorOverLifetime.begin(), settings.colorOverLifetime.end(), KeyByTime);
    // A fixed seed restarts the same sequence at each Play; with 0 the sequence carries on from
    // where it was.
    if (settings.seed != 0) SetSeed(settings.seed);
    emitting_ = true;
    pending_ = true;
    elapsed_ = 0;
    emitCarry_ = 0;
    nextBurst_ = 0;
}

void ParticleEffect::Stop() {
    emitting_ = false;
}

void ParticleEffect::Clear() {
    // The change is noted only if something was drawn. pending_ stays set, so a stopped effect
    // still finishes in its next Update.
    if (count_ > 0) NoteDrawnChange();
    count_ = 0;
}

// Before the first Play the array has no room, so this returns 0. A zero or negative count also
// emits nothing, and pending_ is then left alone.
int ParticleEffect::Emit(int count) {
    int made = 0;
    Vec3 origin = settings.worldSpace ? GetTransform().Position() : Vec3{};
    while (made < count && count_ < particles_.size()) {
        EmitOne(origin);
        ++made;
    }
    if (made > 0) NoteDrawnChange();
    if (made > 0) pending_ = true;
    return made;
}

Vec3 ParticleEffect::WorldPosition(const Particle& p) const {
    return settings.worldSpace ? p.position : GetTransform().TransformPoint(p.position);
}

// Blends the two keys around `t` and holds the end colours outside them. With alpha 1 at time 0
// and alpha 0 at time 1, t = 0.25 gives 0.75. Two keys at one time make a hard step: the earlier
// holds up to that time, the later rules after it.
Color ParticleEffect::ColorAt(float t) const {
    const auto& keys = settings.colorOverLifetime;
    if (keys.empty()) return Color::White();
    if (t <= keys.front().time) return keys.front().color;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            float k = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return Mix(keys[i - 1].color, keys[i].color, k);
        }
    }
    return keys.back().color;
}

// Takes the slot at count_ without a check, so callers must make sure there is room. The order and
// number of random draws fix what a seed produces; birth on the edge skips the radius draw and so
// shifts every draw after it.
void ParticleEffect::EmitOne(Vec3 origin) {
    Particle& p = particles_[count_++];
    float angle = Random01() * kTwoPi;
    Vec2 dir{std::cos(angle), std::sin(angle)};
    // The square root spreads births evenly over the disc's area instead of crowding the centre.
    float r = settings.emitFromEdge ? settings.radius : settings.radius * std::sqrt(Random01());
    p.position = origin + Vec3(dir * r);
    p.velocity = dir * settings.startSpeed.At(Random01());
    p.rotation = settings.startRotation.At(Random01());
    p.angularVelocity = settings.rotationSpeed.At(Random01());
    p.startSize = std::max(0.0f, settings.startSize.At(Random01()));
    p.size = p.startSize;
    p.lifetime = std::max(kMinLifetime, settings.startLifetime.At(Random01()));
    p.age = 0;
    p.color = Multiply(settings.startColor, ColorAt(0));
}

void ParticleEffect::Simulate(float dt) {
    const float fall = settings.gravity * dt;
    for (std::size_t i = 0; i < count_;) {
        // No step forward after a death: the slot now holds another particle that still needs its
        // own move.
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles_[--count_];  // the last one takes the dead one's place, then is moved itself
            continue;
        }
        // Velocity changes before position, so this frame's gravity already counts in this frame's
        // move.
        p.velocity.y -= fall;
        p.position += Vec3(p.velocity * dt);
        p.rotation += p.angularVelocity * dt;
        float t = p.age / p.lifetime;
        // Scaled from the size at birth, not the current size, so the shrink does not compound:
        // 0.2 with endSize 0.5 is 0.15 at half life.
        p.size = p.startSize * Lerp(1.0f, settings.endSize, t);
        p.color = Multiply(settings.startColor, ColorAt(t));
        ++i;
    }
}

// Splits the frame at cycle ends, one pass per cycle. With duration 1, elapsed_ 0.75 and dt 0.5,
// the first pass covers 0.25 to the end and the second leaves elapsed_ at 0.25.
void ParticleEffect::Advance(float dt) {
    if (!emitting_) return;
    const float duration = std::max(settings.duration, 1e-4f);
    const Vec3 origin = settings.worldSpace ? GetTransform().Position() : Vec3{};
    const auto& bursts = settings.bursts;
    float remaining = std::max(dt, 0.0f);
    for (int cycles = 0; emitting_; ++cycles) {
        if (cycles == kMaxCyclesPerFrame) {
            // Puts the clock where the skipped cycles would have left it, then passes over the
            // bursts before that point so they don't fire late.
            elapsed_ = std::fmod(elapsed_ + remaining, duration);
            nextBurst_ = 0;
            while (nextBurst_ < bursts.size() && bursts[nextBurst_].time < elapsed_) ++nextBurst_;
            return;
        }
        const float toEnd = duration - elapsed_;
        const bool cycleEnds = remaining >= toEnd;
        const float step = cycleEnds ? toEnd : remaining;
        const float end = elapsed_ + step;
        // A burst is due once the cycle's clock has reached its time; at the end of the cycle
        // every burst left is due, so one set at `duration` fires too.
        while (nextBurst_ < bursts.size() && (bursts[nextBurst_].time < end || cycleEnds)) {
            // Particles of a burst that find no room are dropped; the burst counts as fired either
            // way.
            for (int n = bursts[nextBurst_].count; n > 0 && count_ < particles_.size(); --n) EmitOne(origin);
            ++nextBurst_;
        }
        // Whole particles are taken out and the fraction is kept, across cycles too: rate 10 over
        // 0.25 s adds 2.5, so two are born and 0.5 waits.
        emitCarry_ += std::max(settings.emissionRate, 0.0f) * step;
        while (emitCarry_ >= 1.0f) {
            emitCarry_ -= 1.0f;
            // The debt is paid even when the array is full, so no backlog pours out once room
            // appears.
            if (count_ < particles_.size()) EmitOne(origin);
        }
        remaining -= step;
        elapsed_ = end;
        if (!cycleEnds) return;
        if (!settings.looping) {
            elapsed_ = duration;
            emitting_ = false;
            return;
        }
        elapsed_ = 0;
        nextBurst_ = 0;
        if (remaining <= 0) return;  // the new cycle's bursts at time 0 come with the next frame
    }
}

void ParticleEffect::Finish() {
    // Cleared before the action runs: a callback may call Play or Emit, and clearing it afterwards
    // would wipe the stop action owed for that new play.
    pending_ = false;
    switch (settings.stopAction) {
        case ParticleStopAction::None:
            return;
        case ParticleStopAction::Disable:
            Owner().SetActive(false);
            return;
        case ParticleStopAction::Destroy:
            GetScene().Destroy(&Owner());
            return;
        case ParticleStopAction::Callback:
            onStopped.Invoke(*this);
            return;
    }
}

void ParticleEffect::Update() {
    const float dt = GetScene().GetTime().deltaTime;
    // Live particles move every frame: the picture changes while there are any (and once more
    // when the last is gone).
    const bool hadParticles = count_ > 0;
    // Moving comes before emitting, so newborn particles are first shown at their birth point with
    // age 0.
    Simulate(dt);
    Advance(dt);
    if (hadParticles || count_ > 0) NoteDrawnChange();
    if (pending_ && !emitting_ && count_ == 0) Finish();  // may park or destroy this very effect
}

void ParticleEffect::OnEnable() {
    LiveSet<ParticleEffect>::Add(this, &ParticleEffect::liveIndex_);
    if (settings.playOnEnable) Play();
}

void ParticleEffect::OnDisable() {
    Unlist();
    // Put away mid-flight (a pool parking it, a screen hiding it): it forgets this play, and
    // owes no stop action for it.
    emitting_ = false;
    pending_ = false;
    if (count_ > 0) NoteDrawnChange();
    // The array itself is kept for the next play. emitCarry_ and nextBurst_ can stay as they are,
    // since Play resets them.
    count_ = 0;
    elapsed_ = 0;
}

// Runs from both OnDisable and the destructor, so it can be reached for an effect that is not
// listed.
void ParticleEffect::Unlist() {
    LiveSet<ParticleEffect>::Remove(this, &ParticleEffect::liveIndex_);
}

void ParticleEffect::ReadBursts(FieldKey& key, std::vector<ParticleBurst>& bursts) {
    key.Read(bursts);
    std::sort(bursts.begin(), bursts.end(), ByTime);
}

void ParticleEffect::ReadColorKeys(FieldKey& key, std::vector<ParticleColorKey>& keys) {
    key.Read(keys);
    std::sort(keys.begin(), keys.end(), KeyByTime);
}

// A burst exactly at `duration` is allowed because Advance fires all that are left when the cycle
// ends. Fields visits the duration before the bursts, so the check uses the new one. A NaN time
// fails the comparisons.
bool ParticleEffect::BurstsFit(const std::vector<ParticleBurst>& bursts, float duration) {
    return std::all_of(bursts.begin(), bursts.end(), [duration](const ParticleBurst& b) {
        return b.time >= 0 && b.time <= duration && b.count >= 0 && b.count <= MAX_PARTICLES;
    });
}

// Keys need not reach 0 or 1, as ColorAt holds the first and last colours beyond them.
bool ParticleEffect::ColorKeysFit(const std::vector<ParticleColorKey>& keys) {
    return std::all_of(keys.begin(), keys.end(),
                       [](const ParticleColorKey& k) { return k.time >= 0 && k.time <= 1; });
}

void RegisterParticleComponents() {
    ComponentRegistry::Register<ParticleEffect>();
}

}  // namespace engine
