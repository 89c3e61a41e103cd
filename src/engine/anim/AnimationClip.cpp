/*
 * Evaluates keyframe curves and checks the clip data they belong to. Sample finds the two
 * neighbouring keys by binary search, which needs keys in ascending time, so a clip should pass
 * Check before it is played. Duration gives the length of one pass, taken from the last key or
 * event when no length is set. Sample, Duration and Check change nothing in the clip.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vec3 AnimationCurve::Sample(float time) const {
    if (keys.empty()) return Vec3(0);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key later than `time`; the one before it is at or before `time`.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    // The time lies strictly between the first and the last key here, so `next` is neither begin
    // nor end. With keys 25 at 0 s and -25 at 0.5 s, time 0.125 gives 25 + (-50) * 0.25 = 12.5.
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    return a.value + (b.value - a.value) * ((time - a.time) / span);
}

void AnimationCurve::Reflect(Reflector<AnimationCurve>& r) {
    r.Field("path", &AnimationCurve::path);
    r.Field("property", &AnimationCurve::property);
    r.Field("keys", &AnimationCurve::keys);
}

void AnimationEvent::Reflect(Reflector<AnimationEvent>& r) {
    r.Field("time", &AnimationEvent::time);
    r.Field("function", &AnimationEvent::function);
    r.Field("parameter", &AnimationEvent::parameter);
}

float AnimationClip::Duration() const {
    // A set length wins even over keys that lie after it; a clip without keys and events lasts 0
    // s.
    if (length > 0) return length;
    float end = 0;
    for (const auto& c : curves)
        if (!c.keys.empty()) end = std::max(end, c.keys.back().time);
    for (const auto& e : events)
        end = std::max(end, e.time);
    return end;
}

Status AnimationClip::Check() const {
    const std::string where = Str("clip '", name, "'");
    if (name.empty()) return Status::Error("a clip has no name");
    if (!std::isfinite(length) || length < 0)
        return Status::Error(Str(where, ": length must be 0 (from its keys) or more"));
    for (size_t i = 0; i < curves.size(); ++i) {
        const AnimationCurve& c = curves[i];
        const std::string curve =
            Str(where, ": curve ", i, " ('", c.path, "' ", EnumName(c.property), ")");
        if (c.keys.empty()) return Status::Error(Str(curve, " has no keys"));
        for (size_t k = 0; k < c.keys.size(); ++k) {
            if (!std::isfinite(c.keys[k].time) || c.keys[k].time < 0)
                return Status::Error(Str(curve, ": key ", k, " has a negative time"));
            // Equal times pass: two inner keys at one time make a jump, since Sample then goes on
            // from the later of them.
            if (k > 0 && c.keys[k].time < c.keys[k - 1].time)
                return Status::Error(Str(curve, ": key ", k, " comes before key ", k - 1,
                                         " (keys go in ascending time)"));
        }
    }
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].function.empty())
            return Status::Error(Str(where, ": event ", i, " names no function"));
        if (!std::isfinite(events[i].time) || events[i].time < 0)
            return Status::Error(Str(where, ": event ", i, " has a negative time"));
    }
    return {};
}

void AnimationClip::Reflect(Reflector<AnimationClip>& r) {
    r.Field("name", &AnimationClip::name);
    r.Field("length", &AnimationClip::length);
    r.Field("loop", &AnimationClip::loop);
    r.Field("curves", &AnimationClip::curves);
    r.Field("events", &AnimationClip::events);
}

} // namespace engine
