// Animation states played by name, as set up in data on the component.
//
//   "Animator": {"defaultState": "Idle", "states": [
//     {"name": "Idle", "length": 1, "loop": true, "tracks": []},
//     {"name": "FadeIn", "length": 0.25, "tracks": [
//       {"property": "scaleX", "curve": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}},
//       {"path": "Icon", "property": "alpha", "curve": {"keys": [...]}}]}]}
//
// A state lasts `length` seconds; each track sets one property of the animator's object (or of
// the descendant named by `path`) to its curve's value at the state's normalized time, 0 at the
// start and 1 at the end. Properties: "positionX", "positionY" (local position), "scaleX",
// "scaleY" (local scale) and "alpha" (the tint alpha of the target's SpriteRenderer).
//
// Timing: Play applies the state's pose at normalized time 0 at once; the state's clock starts in
// the frame after Play (whatever the Update order), advancing by scaled frame time (unscaled with
// `unscaledTime`). A looping state starts over after each `length` and never ends. A
// non-looping state, in the frame its time reaches `length`, takes its pose at 1, stops, and
// raises onStateEnd with its name: exactly once per Play, and never inside Play. A state
// interrupted by another Play raises no end event.
//
// When the animator is enabled (or its object activated) and `defaultState` is set, it plays the
// default state from its start, as a pooled object needs when it is reused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/render/AnimationCurve.h"

namespace engine {

class FieldKey;
class Object;
class SpriteRenderer;

/// What an animation track sets; None (a track that names no property) sets nothing.
enum class AnimatedProperty { None, PositionX, PositionY, ScaleX, ScaleY, Alpha };

/// The data name of `p` ("positionX", …).
[[nodiscard]] std::string_view AnimatedPropertyName(AnimatedProperty p);

/// Animated properties in data: their names as text.
template <>
struct JsonField<AnimatedProperty> {
    static void Write(Json& j, AnimatedProperty v) { j = std::string(AnimatedPropertyName(v)); }
    static bool Read(const Json& j, AnimatedProperty& v, const std::string& path, ReadResult& r);
};

/// One property animated over a state's normalized time.
struct AnimationTrack {
    std::string path;  // descendant of the animator's object, "" for the object itself
    AnimatedProperty property = AnimatedProperty::None;
    AnimationCurve curve;
    JSON_RECORD(AnimationTrack, path, property, curve)
};

/// A named state: its length in seconds, whether it loops, and its tracks.
struct AnimationState {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    JSON_RECORD(AnimationState, name, length, loop, tracks)
};

class Animator : public CloneableComponent<Animator> {
    ENGINE_COMPONENT(Animator)
  public:
    /// The states by name; change them only while no state is playing.
    std::vector<AnimationState> states;
    /// Played from its start whenever the animator is enabled; empty for none.
    std::string defaultState;
    /// Advance on unscaled frame time (for menus that run while game time is frozen).
    bool unscaledTime = false;
    /// Raised with the state's name when a non-looping state reaches its end (see the file comment).
    Event<const std::string&> onStateEnd;

    /// "states", "defaultState" and "unscaledTime"; reports (and leaves out) states with no name
    /// or a name used before, lengths that are negative (or zero on a looping state), tracks that
    /// name no known property, and a default state that is not listed. A copy plays nothing.
    template <class V>
    void Fields(V& v) {
        v("states", states,
          ReadWith([](auto& key, std::vector<AnimationState>& list) { ReadStates(key, list); }));
        v("defaultState", defaultState,
          ReadWith([this](auto& key, std::string& name) { ReadDefaultState(key, name); }));
        v("unscaledTime", unscaledTime);
    }

    /// Starts state `name` from its start (also when it is the current state); false, with the
    /// current state left playing, when there is no such state.
    bool Play(std::string_view name);
    /// Stops the current state where it is, without an end event.
    void Stop();
    /// The name of the state last started (empty before any); kept after it ends.
    [[nodiscard]] const std::string& CurrentState() const;
    /// True while a state runs: always for a looping state, until its end for the others.
    [[nodiscard]] bool IsPlaying() const { return playing_; }
    /// Time in the current state over its length: for a looping state it keeps rising (its whole
    /// part counts the loops done), a non-looping state stops at 1. 0 before any state.
    [[nodiscard]] float NormalizedTime() const;
    /// The state named `name`, or none.
    [[nodiscard]] const AnimationState* FindState(std::string_view name) const;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    struct Target {
        std::size_t track;  // index in the current state's tracks
        Ref<Object> object;
        Ref<SpriteRenderer> renderer;  // for alpha tracks
    };
    void Bind(const AnimationState& state);
    void Apply(float normalized);
    static void ReadStates(FieldKey& key, std::vector<AnimationState>& states);
    void ReadDefaultState(FieldKey& key, std::string& name);

    static const std::string kNoState;
    std::vector<Target> targets_;  // the current state's tracks, bound to their objects
    std::size_t current_ = static_cast<std::size_t>(-1);
    double elapsed_ = 0;
    std::uint64_t startFrame_ = 0;
    std::string endedName_;  // the name handed to onStateEnd, safe from handlers that edit `states`
    bool playing_ = false;
    bool warned_ = false;  // one warning per animator about tracks that find no target
};

}  // namespace engine
