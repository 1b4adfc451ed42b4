// A simple 2D particle effect: particles born at the object, flying, falling and fading.
//
//   {"type": "ParticleEffect", "duration": 0.5, "looping": false, "emissionRate": 0,
//    "bursts": [{"time": 0, "count": 12}], "startLifetime": {"min": 0.3, "max": 0.6},
//    "startSpeed": {"min": 1, "max": 2.5}, "startSize": 0.15, "startColor": {"r": 1, "g": 0.8, "b": 0.2},
//    "colorOverLifetime": [{"time": 0, "color": {"a": 1}}, {"time": 1, "color": {"a": 0}}],
//    "endSize": 0.5, "gravity": 4, "radius": 0.1, "maxParticles": 32, "stopAction": "callback",
//    "sprite": "Spark", "sortingOrder": 40}
//
// Timing: Play starts a cycle of `duration` seconds of scaled time; the effect's own Update
// (the per-frame step) moves the particles first and then emits those due in the frame: the
// emission rate spread over the cycle plus each burst once per cycle, in the frame its time is
// reached. A looping effect starts a new cycle at the end of each one and never ends by itself;
// a non-looping one stops emitting at the end of its cycle. Stop ends emission at once; the
// particles already out live their lives.
//
// The effect has finished when emission has ended and no particle is left. In that Update, once
// per Play and never inside Play, Stop or Clear, its stop action runs: nothing, deactivate the
// object, destroy the object, or raise onStopped (so a pooled effect can put itself away).
//
// When the component is enabled (or its object activated) with playOnEnable set, it plays from
// the start; when disabled it drops its particles and stops without running the stop action.
// The particle array is made at the first Play with room for maxParticles and reused after, so
// a playing effect allocates nothing; particles beyond that room are not emitted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Record.h"
#include "engine/events/Event.h"

namespace engine {

class FieldKey;

/// A value picked uniformly between min and max for each particle; written in data as one
/// number (min = max) or {"min": a, "max": b}.
struct ParticleRange {
    float min = 0;
    float max = 0;
    constexpr ParticleRange() = default;
    constexpr ParticleRange(float value) : min(value), max(value) {}  // NOLINT: a number is a range
    constexpr ParticleRange(float lo, float hi) : min(lo), max(hi) {}
    constexpr bool operator==(const ParticleRange&) const = default;
    /// The value at `t` in 0..1 between min and max.
    [[nodiscard]] constexpr float At(float t) const { return min + (max - min) * t; }
};

template <>
struct JsonField<ParticleRange> {
    static void Write(Json& j, const ParticleRange& v);
    static bool Read(const Json& j, ParticleRange& v, const std::string& path, ReadResult& r);
};

/// `count` particles emitted at once when a cycle reaches `time` seconds.
struct ParticleBurst {
    float time = 0;
    int count = 0;
    JSON_RECORD(ParticleBurst, time, count)
};

/// The colour a particle is multiplied by at `time` (0 at birth, 1 at death) of its life.
struct ParticleColorKey {
    float time = 0;
    Color color{};
    JSON_RECORD(ParticleColorKey, time, color)
};

/// What an effect does once it has finished (see the file comment).
enum class ParticleStopAction { None, Disable, Destroy, Callback };

/// Stop actions in data: "none", "disable", "destroy" or "callback".
template <>
struct JsonField<ParticleStopAction> {
    static void Write(Json& j, ParticleStopAction v);
    static bool Read(const Json& j, ParticleStopAction& v, const std::string& path, ReadResult& r);
};

/// The designer-set values of an effect; a copy of the effect takes all of them.
struct ParticleSettings {
    float duration = 1;                 ///< seconds of one emission cycle, above 0
    bool looping = false;               ///< start a new cycle after each one
    bool playOnEnable = true;           ///< play from the start whenever the component is enabled
    float emissionRate = 10;            ///< particles per second during a cycle, 0 or more
    std::vector<ParticleBurst> bursts;  ///< times within the cycle, from 0 up to `duration`
    ParticleRange startLifetime{1};     ///< seconds a particle lives, above 0
    ParticleRange startSpeed{1};        ///< world units per second, away from the circle's centre
    ParticleRange startSize{0.1f};      ///< world units across
    ParticleRange startRotation{0};     ///< degrees counter-clockwise
    ParticleRange rotationSpeed{0};     ///< degrees per second
    Color startColor = Color::White();
    std::vector<ParticleColorKey> colorOverLifetime;  ///< by ascending time; none means white
    float endSize = 1;                                ///< size at death as a share of the start size
    float gravity = 0;                                ///< downward pull in world units per second squared
    float radius = 0;                                 ///< particles are born inside a circle of this radius
    bool emitFromEdge = false;                        ///< born on the circle's edge instead of inside it
    int maxParticles = 100;                           ///< room for live particles, 0 to MAX_PARTICLES
    bool worldSpace = true;  ///< particles stay where they were born when the object moves
    ParticleStopAction stopAction = ParticleStopAction::None;
    std::string sprite;      ///< sprite drawn for each particle (by name), for the renderer
    int sortingOrder = 0;    ///< drawing rank, as for sprites
    std::uint32_t seed = 0;  ///< random seed of each Play's sequence; 0 = a new one per effect
};

/// One live particle. `position` is in world space, or relative to the effect's object when the
/// effect simulates in local space (ParticleEffect::WorldPosition gives the world point).
struct Particle {
    Vec3 position{};
    Vec2 velocity{};
    float rotation = 0;         ///< degrees counter-clockwise
    float angularVelocity = 0;  ///< degrees per second
    float startSize = 0;
    float size = 0;      ///< world units across, now
    Color color{};       ///< the colour now
    float age = 0;       ///< seconds since birth
    float lifetime = 1;  ///< seconds it lives
};

class ParticleEffect : public CloneableComponent<ParticleEffect> {
    ENGINE_COMPONENT(ParticleEffect)
  public:
    /// Most particles one effect can hold.
    static constexpr int MAX_PARTICLES = 10000;

    ParticleSettings settings;
    /// Raised once when the effect has finished with the stop action Callback (file comment).
    Event<ParticleEffect&> onStopped;

    ParticleEffect();
    ~ParticleEffect() override;

    /// The settings by their names in ParticleSettings (see the file comment); a value out of its
    /// range is reported and the previous value kept. A copy takes the settings only: it is not
    /// playing, holds no particles and no subscribers, and has a random sequence of its own.
    template <class V>
    void Fields(V& v) {
        ParticleSettings& s = settings;
        auto positive = [](float x) { return x > 0; };
        auto notNegative = [](float x) { return x >= 0; };
        v("duration", s.duration, Require(positive, "should be above 0 seconds"));
        v("looping", s.looping);
        v("playOnEnable", s.playOnEnable);
        v("emissionRate", s.emissionRate, Require(notNegative, "should be 0 or more particles per second"));
        v("bursts", s.bursts,
          ReadWith([](auto& key, std::vector<ParticleBurst>& list) { ReadBursts(key, list); }),
          Require(
              [this](const std::vector<ParticleBurst>& list) { return BurstsFit(list, settings.duration); },
              "each burst needs a time from 0 to the duration and a count from 0 to 10000"));
        v("startLifetime", s.startLifetime,
          Require([](ParticleRange r) { return r.min > 0 && r.max > 0; }, "should be above 0 seconds"));
        v("startSpeed", s.startSpeed);
        v("startSize", s.startSize,
          Require([](ParticleRange r) { return r.min >= 0 && r.max >= 0; }, "should be 0 or more"));
        v("startRotation", s.startRotation);
        v("rotationSpeed", s.rotationSpeed);
        v("startColor", s.startColor);
        v("colorOverLifetime", s.colorOverLifetime,
          ReadWith([](auto& key, std::vector<ParticleColorKey>& keys) { ReadColorKeys(key, keys); }),
          Require(&ColorKeysFit, "each key needs a time from 0 to 1"));
        v("endSize", s.endSize, Require(notNegative, "should be 0 or more"));
        v("gravity", s.gravity);
        v("radius", s.radius, Require(notNegative, "should be 0 or more"));
        v("emitFromEdge", s.emitFromEdge);
        v("maxParticles", s.maxParticles,
          Require([](int n) { return n >= 0 && n <= MAX_PARTICLES; }, "should be from 0 to 10000"));
        v("worldSpace", s.worldSpace);
        v("stopAction", s.stopAction);
        v("sprite", s.sprite);
        v("sortingOrder", s.sortingOrder);
        v("seed", s.seed);
    }

    /// Starts a cycle from its beginning unless the effect is emitting already; the particles
    /// still out stay. Makes the particle array on first use (or when maxParticles changed).
    void Play();
    /// Ends emission now; the particles out live on, and the effect finishes when they are gone.
    void Stop();
    /// Removes every particle now; emission goes on if it was going.
    void Clear();
    /// Emits `count` particles at once (as far as there is room) and returns how many; an effect
    /// that is not playing then finishes, and runs its stop action, once they are gone.
    int Emit(int count);
    /// Reseeds the random sequence used for the particles emitted from now on.
    void SetSeed(std::uint32_t seed);

    /// True from Play until emission ends (Stop, or the end of a non-looping cycle).
    [[nodiscard]] bool IsPlaying() const { return emitting_; }
    /// True while playing or while particles are left.
    [[nodiscard]] bool IsAlive() const { return emitting_ || count_ > 0; }
    /// Seconds into the current cycle.
    [[nodiscard]] float CycleTime() const { return elapsed_; }
    [[nodiscard]] std::size_t ParticleCount() const { return count_; }
    /// Room for live particles in the array made by the last Play (0 before any Play).
    [[nodiscard]] std::size_t Capacity() const { return particles_.size(); }
    /// The live particles, in no particular order; valid until the next Update, Emit or Clear.
    [[nodiscard]] std::span<const Particle> Particles() const { return {particles_.data(), count_}; }
    /// Where `p` is in world space.
    [[nodiscard]] Vec3 WorldPosition(const Particle& p) const;

    /// Every effect that is active and enabled, in no particular order; for the renderer.
    [[nodiscard]] static const std::vector<ParticleEffect*>& Live();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    // Reading the lists: read, then put in time order.
    static void ReadBursts(FieldKey& key, std::vector<ParticleBurst>& bursts);
    static void ReadColorKeys(FieldKey& key, std::vector<ParticleColorKey>& keys);
    [[nodiscard]] static bool BurstsFit(const std::vector<ParticleBurst>& bursts, float duration);
    [[nodiscard]] static bool ColorKeysFit(const std::vector<ParticleColorKey>& keys);

    void EnsureCapacity();
    void Simulate(float dt);
    void Advance(float dt);
    void EmitOne(Vec3 origin);
    void Finish();
    void Unlist();
    float Random01();
    [[nodiscard]] Color ColorAt(float t) const;

    static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);
    std::vector<Particle> particles_;  // fixed room, made by Play; the first count_ are alive
    std::size_t count_ = 0;
    float elapsed_ = 0;    // seconds into the cycle
    float emitCarry_ = 0;  // fraction of a particle owed by the emission rate
    std::size_t nextBurst_ = 0;
    std::uint32_t random_ = 1;
    bool emitting_ = false;
    bool pending_ = false;  // played and not yet finished: the stop action is still owed
    std::size_t liveIndex_ = kNotListed;
};

/// Registers the particle components (ParticleEffect) with the ComponentRegistry.
void RegisterParticleComponents();

}  // namespace engine
