/*
 * Evaluates animation curves piece by piece, builds the common shapes and moves curves to and from
 * JSON. The code hangs on keys in strictly rising time: AddKey keeps that order, IsOrdered checks
 * it for keys read from data, and Evaluate needs it for its binary search and for dividing by the
 * gap between two keys.
 */
#include "engine/render/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (!(time > keys.front().time)) return keys.front().value;  // also NaN
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; the one before it starts the piece.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    // The early returns leave only times strictly between the first and last key, so `next` is
    // neither begin() nor end() and both neighbours exist.
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    float span = b.time - a.time;
    float s = (time - a.time) / span;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor span.
    // Halfway between values 0 and 1 with flat tangents, h00 and h01 are both 0.5, which gives
    // 0.5.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

void AnimationCurve::AddKey(Keyframe key) {
    auto at = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != keys.end() && at->time == key.time) {
        *at = key;
    } else {
        keys.insert(at, key);
    }
}

bool AnimationCurve::IsOrdered() const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!std::isfinite(keys[i].time)) return false;
        if (i > 0 && !(keys[i - 1].time < keys[i].time)) return false;
    }
    return true;
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return Constant(valueEnd);
    // With both tangents equal to this slope the cubic becomes a straight line: (0, 0) to (2, 1)
    // gives 0.5 at both keys.
    float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    AnimationCurve c;
    c.AddKey({timeStart, valueStart, slope, slope});
    c.AddKey({timeEnd, valueEnd, slope, slope});
    return c;
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return Constant(valueEnd);
    // Flat tangents at both keys: the Hermite piece is then 3s² − 2s³, rising (or falling) throughout.
    AnimationCurve c;
    c.AddKey({timeStart, valueStart, 0, 0});
    c.AddKey({timeEnd, valueEnd, 0, 0});
    return c;
}

AnimationCurve AnimationCurve::Constant(float value) {
    return AnimationCurve({{0, value, 0, 0}});
}

void JsonField<AnimationCurve>::Write(Json& j, const AnimationCurve& v) {
    j = Json::object();
    j["keys"] = ToJsonValue(v.keys);
}

bool JsonField<AnimationCurve>::Read(const Json& j, AnimationCurve& v, const std::string& path,
                                     ReadResult& r) {
    if (!j.is_object()) return false;
    auto it = j.find("keys");
    if (it == j.end()) return true;  // absent: keeps its keys, like any record field
    std::string keysPath = path.empty() ? std::string("keys") : path + ".keys";
    // Read apart from `v`, which is replaced only once the keys have passed both checks below.
    AnimationCurve read;
    std::size_t problemsBefore = r.problems.size();
    FromJsonValue(*it, read.keys, keysPath, r);
    if (r.problems.size() != problemsBefore) return true;  // reported; the curve stays as it was
    if (!read.IsOrdered()) {
        r.problems.push_back(keysPath + ": key times must rise strictly");
        return true;
    }
    v = std::move(read);
    return true;
}

}  // namespace engine
