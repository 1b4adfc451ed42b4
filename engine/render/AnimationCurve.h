// Easing and animation curves: key frames with tangents, evaluated by cubic Hermite pieces.
//
// In data a curve is {"keys":[{"time":0,"value":0,"inTangent":0,"outTangent":2}, ...]} with the
// keys in strictly ascending time. Between two keys the curve runs from the first key's value,
// leaving it with the first key's outTangent (value per unit of time), to the second key's value,
// arriving with the second key's inTangent. Before the first key and after the last the curve
// holds the end value. A curve with no keys is 0 everywhere.
#pragma once

#include <string>
#include <vector>

#include "engine/data/Record.h"

namespace engine {

/// One key of a curve: its time, its value, and the slopes arriving at and leaving it.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    JSON_RECORD(Keyframe, time, value, inTangent, outTangent)
};

class AnimationCurve {
  public:
    /// Keys in strictly ascending time (Evaluate relies on it; AddKey keeps it so).
    std::vector<Keyframe> keys;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {}

    /// The curve's value at `time`; allocates nothing.
    [[nodiscard]] float Evaluate(float time) const;
    /// Inserts `key` in time order; a key at the same time as an existing one replaces it.
    void AddKey(Keyframe key);
    [[nodiscard]] bool empty() const { return keys.empty(); }
    [[nodiscard]] std::size_t size() const { return keys.size(); }
    /// True when the keys are in strictly ascending, finite time.
    [[nodiscard]] bool IsOrdered() const;

    /// A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    [[nodiscard]] static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd,
                                               float valueEnd);
    /// An S-curve from (timeStart, valueStart) to (timeEnd, valueEnd): flat at both ends, never
    /// turning back in between.
    [[nodiscard]] static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                                  float valueEnd);
    /// The same value at every time.
    [[nodiscard]] static AnimationCurve Constant(float value);
};

/// Curves in data: {"keys":[...]}; keys out of time order are a reported problem and leave the
/// curve as it was.
template <>
struct JsonField<AnimationCurve> {
    static void Write(Json& j, const AnimationCurve& v);
    static bool Read(const Json& j, AnimationCurve& v, const std::string& path, ReadResult& r);
};

}  // namespace engine
