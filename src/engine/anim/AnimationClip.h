#pragma once
// Keyframed clips for figures built of parts: each curve moves, turns or scales one part
// below the animator's object, by keys with linear interpolation between them. A clip is
// plain data, read from scene, prefab or controller files:
//
//   { "name": "Walk", "loop": true, "length": 1,
//     "curves": [ { "path": "HipL", "property": "LocalRotation",
//                   "keys": [[0, 25, 0, 0], [0.5, -25, 0, 0], [1, 25, 0, 0]] } ],
//     "events": [ { "time": 0.5, "function": "Step" },
//                 { "time": 0.9, "function": "Rewards", "parameter": -3 } ] }
//
// A key is [time, x, y, z]: seconds from the clip's start, then a local position, Euler
// degrees or a local scale. Rotations interpolate their Euler angles as written, so keys
// 0 and 360 make a whole turn. Before its first key a curve holds the first value, after
// its last key the last one.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

struct Keyframe {
    float time = 0; // seconds from the start of the clip
    Vec3 value{0};
};

template <> struct FieldCodec<Keyframe> {
    static const char* Expected() { return "a key [time, x, y, z]"; }
    static Json Write(const Keyframe& k, RefContext&) {
        return Json::array({k.time, k.value.x, k.value.y, k.value.z});
    }
    static Status Read(Keyframe& k, const Json& j, RefContext&) {
        float f[4];
        if (Status s = detail::ReadFloats<4>(f, j, Expected()); !s) return s;
        k.time = f[0];
        k.value = Vec3(f[1], f[2], f[3]);
        return {};
    }
};

enum class AnimatedProperty : uint8_t { LocalPosition, LocalRotation, LocalScale };
template <> struct EnumNames<AnimatedProperty> {
    static constexpr std::array kNames{"LocalPosition", "LocalRotation", "LocalScale"};
};

struct AnimationCurve {
    // The animated part: a path of child names below the animator's object
    // ("Hips/ShoulderR"); empty for the animator's object itself.
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::vector<Keyframe> keys; // in ascending time

    // The value at `time` seconds (linear between keys, held outside them). A curve
    // without keys has no value to give: callers skip it.
    Vec3 Sample(float time) const;

    static void Reflect(Reflector<AnimationCurve>& r);
};

// The value handed to an event's operation: nothing, true/false, a number, a string, or
// an object path. It must fit the operation's argument kind (checked at load).
struct EventParameter {
    Json value;
};

template <> struct FieldCodec<EventParameter> {
    static const char* Expected() { return "null, true or false, a number or a string"; }
    static Json Write(const EventParameter& p, RefContext&) { return p.value; }
    static Status Read(EventParameter& p, const Json& j, RefContext&) {
        if (!j.is_null() && !j.is_boolean() && !j.is_number() && !j.is_string())
            return Status::Error(Str("expected ", Expected()));
        p.value = j;
        return {};
    }
};

// At `time` in the clip, calls the registered operation `function` on every component
// of the animator's object that has one, once per pass over that time (see Animator.h).
struct AnimationEvent {
    float time = 0; // seconds from the start of the clip
    std::string function;
    EventParameter parameter;

    static void Reflect(Reflector<AnimationEvent>& r);
};

struct AnimationClip {
    std::string name;
    // Seconds of one pass. 0: the time of its last key or event.
    float length = 0;
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;

    // The length of one pass as played (see `length`).
    float Duration() const;
    // Keys in ascending time, no negative times, a property and a function everywhere.
    // The line names the clip and what is wrong in it.
    Status Check() const;

    static void Reflect(Reflector<AnimationClip>& r);
};

} // namespace engine
