/*
 * Plays named states by writing curve values into transforms and sprite colours. Play selects a
 * state, has Bind look up the target of each track once, and applies the opening pose; from the
 * next frame on, Update advances the clock and hands Apply a normalized time. The index of the
 * current state, its elapsed time and the bound targets belong together, so the three are renewed
 * on every successful Play. When states are read from data, they are filtered first, and the
 * default state is then checked against what was kept.
 */
#include "engine/render/Animator.h"

#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/data/Template.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// The index `current_` starts at this same value. Being larger than any real index, it makes the
// tests against `states.size()` cover the time before the first Play as well.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// Frame steps summed in floats fall short of a round length by a hair; this much still counts.
constexpr double kEndTolerance = 1e-6;

struct PropertyName {
    AnimatedProperty property;
    std::string_view name;
};
constexpr PropertyName kPropertyNames[] = {
    {AnimatedProperty::PositionX, "positionX"}, {AnimatedProperty::PositionY, "positionY"},
    {AnimatedProperty::ScaleX, "scaleX"},       {AnimatedProperty::ScaleY, "scaleY"},
    {AnimatedProperty::Alpha, "alpha"},
};

}  // namespace

// CurrentState returns a reference, so its empty answer needs a string that outlives the call.
const std::string Animator::kNoState;

std::string_view AnimatedPropertyName(AnimatedProperty p) {
    for (const auto& n : kPropertyNames)
        if (n.property == p) return n.name;
    return "none";
}

// Leaves `v` as it was when the value is not text or matches no name in the table. "none" is not
// in the table, so it is refused too.
bool JsonField<AnimatedProperty>::Read(const Json& j, AnimatedProperty& v, const std::string&, ReadResult&) {
    if (!j.is_string()) return false;
    const auto& text = j.get_ref<const std::string&>();
    for (const auto& n : kPropertyNames)
        if (n.name == text) {
            v = n.property;
            return true;
        }
    return false;
}

const AnimationState* Animator::FindState(std::string_view name) const {
    for (const auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

// The search finishes before any member changes, which is what keeps the running state intact when
// the name is unknown.
bool Animator::Play(std::string_view name) {
    std::size_t index = kNone;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) {
            index = i;
            break;
        }
    if (index == kNone) {
        LogWarning("Animator on '" + Owner().Name() + "' has no state '" + std::string(name) + "'");
        return false;
    }
    current_ = index;
    elapsed_ = 0;
    // Lets Update skip the rest of this frame; otherwise the first step would depend on whether
    // this animator updates before or after the caller of Play.
    startFrame_ = GetScene().GetTime().frameCount;
    playing_ = true;
    // Bind has to come before Apply, which writes only through `targets_` and would otherwise pose
    // the previous state's objects.
    Bind(states[index]);
    Apply(0);
    return true;
}

// Keeps the index and elapsed time, so CurrentState and NormalizedTime still answer. There is no
// resuming: only Play sets `playing_` again, and it starts from 0.
void Animator::Stop() {
    playing_ = false;
}

const std::string& Animator::CurrentState() const {
    return current_ < states.size() ? states[current_].name : kNoState;
}

float Animator::NormalizedTime() const {
    if (current_ >= states.size()) return 0;
    const AnimationState& s = states[current_];
    // Avoids dividing by zero: a state without length counts as already finished unless it loops.
    // With length 2 and 5 seconds elapsed, the lines below give 2.5 for a looping state and 1 for
    // any other.
    if (s.length <= 0) return s.loop ? 0.0f : 1.0f;
    double n = elapsed_ / s.length;
    return static_cast<float>(s.loop ? n : std::min(n, 1.0));
}

// Paths are resolved here and not per frame, so an object added or renamed later is not picked up
// until the next Play. A track without a target is skipped while the others still run.
void Animator::Bind(const AnimationState& state) {
    targets_.clear();
    for (std::size_t i = 0; i < state.tracks.size(); ++i) {
        const AnimationTrack& track = state.tracks[i];
        Object* object = track.path.empty() ? &Owner() : Owner().Find(track.path);
        SpriteRenderer* renderer = nullptr;
        if (object && track.property == AnimatedProperty::Alpha)
            renderer = object->GetComponent<SpriteRenderer>();
        if (!object || (track.property == AnimatedProperty::Alpha && !renderer)) {
            if (!warned_) {
                warned_ = true;
                LogWarning("Animator on '" + Owner().Name() + "', state '" + state.name + "': track " +
                           std::to_string(i) + " finds no " + (object ? "SpriteRenderer on '" : "object '") +
                           track.path + "'");
            }
            continue;
        }
        // Stores the track's own index, because skipped tracks make positions in `targets_` differ
        // from positions in `state.tracks`.
        targets_.push_back({i, object, renderer});
    }
}

void Animator::Apply(float normalized) {
    if (current_ >= states.size()) return;
    const auto& tracks = states[current_].tracks;
    for (const Target& t : targets_) {
        // Guards against a track list that has become shorter since Bind.
        if (t.track >= tracks.size()) continue;
        Object* object = t.object.Get();
        if (!object) continue;  // destroyed since the state began
        float v = tracks[t.track].curve.Evaluate(normalized);
        Transform& tr = object->GetTransform();
        // Read afresh for each target, so a positionX and a positionY track on one object add up:
        // the second starts from what the first wrote and changes just its own axis.
        Vec3 position = tr.LocalPosition();
        Vec3 scale = tr.LocalScale();
        switch (tracks[t.track].property) {
            case AnimatedProperty::PositionX:
                position.x = v;
                tr.SetLocalPosition(position);
                break;
            case AnimatedProperty::PositionY:
                position.y = v;
                tr.SetLocalPosition(position);
                break;
            case AnimatedProperty::ScaleX:
                scale.x = v;
                tr.SetLocalScale(scale);
                break;
            case AnimatedProperty::ScaleY:
                scale.y = v;
                tr.SetLocalScale(scale);
                break;
            case AnimatedProperty::Alpha:
                // The renderer can be gone while its object lives on, hence a check of its own.
                if (SpriteRenderer* r = t.renderer.Get()) r->SetColor(r->GetColor().WithAlpha(v));
                break;
            case AnimatedProperty::None:
                break;
        }
    }
}

void Animator::OnEnable() {
    if (!defaultState.empty()) Play(defaultState);
}

void Animator::Update() {
    if (!playing_ || current_ >= states.size()) return;
    const Time& time = GetScene().GetTime();
    if (time.frameCount == startFrame_) return;  // the clock starts in the frame after Play
    elapsed_ += unscaledTime ? time.unscaledDeltaTime : time.deltaTime;
    const AnimationState& s = states[current_];
    if (s.loop) {
        if (s.length > 0) {
            double n = elapsed_ / s.length;
            // Keeps only the fraction: 2.5 seconds into a state of length 2 is 1.25, applied as
            // 0.25. `elapsed_` itself is not wrapped, since NormalizedTime reports the loops done
            // from it.
            Apply(static_cast<float>(n - std::floor(n)));
        }
        return;
    }
    // With length 0.25, an elapsed 0.2499995 already counts as the end. A state of length 0 never
    // passes this test, so the division is not reached and it ends in its first counted frame.
    if (elapsed_ + kEndTolerance < s.length) {
        Apply(static_cast<float>(elapsed_ / s.length));
        return;
    }
    Apply(1);
    // Cleared before the event is raised, so that a handler calling Play leaves the animator
    // playing. Nothing may touch members after Invoke, as the animator may no longer exist.
    playing_ = false;
    endedName_.assign(s.name);
    onStateEnd.Invoke(endedName_);  // handlers may Play another state, or destroy this animator
}

void Animator::ReadStates(FieldKey& key, std::vector<AnimationState>& states) {
    // Works on a copy, so `states` changes in one step at the end, after the checks.
    std::vector<AnimationState> read = states;
    key.Read(read);
    std::vector<AnimationState> kept;
    kept.reserve(read.size());
    std::set<std::string, std::less<>> names;
    for (auto& s : read) {
        // Stays empty for a state that passes. The length test is written as a negated comparison
        // so that NaN fails too; length 0 is accepted unless the state loops.
        std::string what;
        if (s.name.empty()) {
            what = "a state has no name";
        } else if (names.count(s.name)) {
            what = "state '" + s.name + "' is listed twice; the first is kept";
        } else if (!(s.length >= 0) || (s.loop && s.length == 0)) {
            what = "state '" + s.name +
                   (s.loop ? "' loops, so its length must be above 0" : "' has a negative length");
        }
        // A rejected state's name is not recorded, so if the first "Idle" has a negative length, a
        // later valid "Idle" is still kept.
        if (!what.empty()) {
            key.Report(what);
            continue;
        }
        // A track whose property could not be read would otherwise animate nothing, silently.
        std::size_t before = s.tracks.size();
        std::erase_if(s.tracks, [](const AnimationTrack& t) { return t.property == AnimatedProperty::None; });
        if (s.tracks.size() != before)
            key.Report("state '" + s.name + "': a track names no known property; it is left out");
        names.insert(s.name);
        kept.push_back(std::move(s));
    }
    states = std::move(kept);
}

void Animator::ReadDefaultState(FieldKey& key, std::string& name) {
    key.Read(name);
    if (!name.empty() && !FindState(name)) {  // the states are read first
        key.Report("names no listed state: '" + name + "'");
        // An empty name makes OnEnable play nothing, instead of warning about the missing state at
        // each enable.
        name.clear();
    }
}

}  // namespace engine
