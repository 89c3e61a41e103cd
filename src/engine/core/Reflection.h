#pragma once
// Field and operation reflection: one Reflect() beside each component or record type
// lists its data fields (name and member; the default is the member's initializer)
// and the operations that scene events and the automation `call` may invoke. The scene
// loader, the automation queries, Instantiate and the state dump all read this one list.
//
//   static void Reflect(engine::Reflector<Door>& r) {
//       r.Field("m_speed", &Door::m_speed);        // units per second
//       r.Property("enabled", &Door::enabled, &Door::SetEnabled);
//       r.Op("Open", &Door::Open);
//   }
//
// Values travel as JSON: numbers, booleans, strings, arrays for vectors ([x, y, z]),
// Euler degrees for rotations, enum names as strings, references as object paths.
#include <array>
#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Result.h"
#include "engine/core/StateHash.h"

namespace engine {

using Json = nlohmann::json;

class GameObject;
class Component;
struct TypeInfo;

// How references are written and read. A scene file writes object paths; Instantiate
// writes handles and maps those inside the template to the copy.
class RefContext {
public:
    virtual ~RefContext() = default;
    virtual Json WriteObject(const GameObject* target) = 0;
    // Resolves a written reference to its object. Null JSON reads as "none".
    virtual Result<GameObject*> ReadObject(const Json& value) = 0;
};

// For values that hold no object references (a scene's settings blocks): writes none and
// refuses any it is asked to read, naming what `what` says ("render settings").
class NoObjectRefs final : public RefContext {
public:
    explicit NoObjectRefs(const char* what) : m_what(what) {}
    Json WriteObject(const GameObject*) override { return nullptr; }
    Result<GameObject*> ReadObject(const Json&) override {
        return Result<GameObject*>::Error(std::string(m_what) + " hold no object references");
    }

private:
    const char* m_what;
};

// Reads references against live objects: paths from a scene root, or unique names.
// Defined in World.cpp; used by automation and by code that sets fields at run time.
RefContext& LiveRefs();

// Enumerations list their names in a specialization, value i named kNames[i]:
//   template <> struct EnumNames<TypeDoor> { static constexpr std::array kNames{"A", "B"}; };
template <class E> struct EnumNames;
template <class E, class = void> struct HasEnumNames : std::false_type {};
template <class E>
struct HasEnumNames<E, std::void_t<decltype(EnumNames<E>::kNames)>> : std::true_type {};

template <class E> std::string_view EnumName(E value) {
    const auto& names = EnumNames<E>::kNames;
    const auto i = static_cast<size_t>(value);
    return i < names.size() ? std::string_view(names[i]) : std::string_view("?");
}

// What each value kind reads and writes. Specialize FieldCodec<T> for a new kind.
template <class T, class = void> struct FieldCodec;

template <class T> class Reflector;

// A record type (not a component) with its own Reflect is read as a JSON object.
template <class T, class = void> struct HasReflect : std::false_type {};
template <class T>
struct HasReflect<T, std::void_t<decltype(T::Reflect(std::declval<Reflector<T>&>()))>>
    : std::true_type {};

struct FieldInfo {
    std::string name;
    std::string expected; // the value kind, for error lines: "a number", "[x, y, z]"...
    std::function<Json(const void* self, RefContext&)> write;
    std::function<Status(void* self, const Json& value, RefContext&)> read;
    bool readOnly = false; // run-time state: copies (Instantiate) leave it out
    // Feeds the value into a running hash (HashFields); empty where the kind has no
    // direct form, and then the JSON that `write` gives is hashed.
    std::function<uint64_t(const void* self, uint64_t h)> hash;
    // The values that make sense for a number (each number of a vector or a list), when the
    // field declares them (Reflector::Range). Outside them a scene file is wrong: the
    // checker reports it, the loader keeps the nearest sensible value with one line.
    bool hasRange = false;
    double rangeMin = 0, rangeMax = 0;
    // A plain value (a number, a flag, an enumeration, a vector, a rotation, a colour) held
    // in a data member: where it lies from `self` and its size, so that a checksum hashes
    // its bytes where they are rather than through `hash`. rawSize is 0 for the rest
    // (getters, text, lists, references, records).
    std::function<const void*(const void* self)> rawAddress;
    uint32_t rawSize = 0;
    // rawAddress(self) minus self: the same for every object of the type (a member of a
    // class at a fixed place from its Component part), found at the first use.
    static constexpr std::ptrdiff_t kRawOffsetUnknown = PTRDIFF_MIN;
    mutable std::ptrdiff_t rawOffset = kRawOffsetUnknown;
    std::ptrdiff_t RawOffset(const void* self) const {
        if (rawOffset == kRawOffsetUnknown)
            rawOffset = static_cast<const char*>(rawAddress(self)) - static_cast<const char*>(self);
        return rawOffset;
    }
};

// When a value about to be read into `field` lies outside the field's range, moves it to
// the nearest value within and returns the line saying so ("-1000 is outside 0 to 1; kept
// as 0"); an empty string when it lies within (or the field has no range). The value as
// written is checked, before a setter could quietly clamp it.
std::string ClampToFieldRange(const FieldInfo& field, Json& value);

// The argument of an operation called from a scene event or the automation `call`.
using OpArg = std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>>;

struct OpInfo {
    enum class Arg { None, Bool, Int, Float, String, Object };
    std::string name;
    Arg arg = Arg::None;
    // Runs the operation. An argument its check refuses is not passed on: the call is
    // dropped with one error line instead.
    std::function<void(void* self, const OpArg& arg)> invoke;
    // Whether the argument is one the operation takes (a value of its enumeration, within
    // its integer type, within the range it declares); empty when every value of the
    // kind is. Callers that can refuse (a script's `call`) ask before invoking.
    std::function<Status(const void* self, const OpArg& arg)> check;
};

// The one error line of a call whose argument the operation's check refused.
void LogRefusedCall(const std::string& op, const std::string& why);

const char* OpArgKindName(OpInfo::Arg kind);
// Reads an operation argument from JSON; objects are resolved through `refs`.
Result<OpArg> ReadOpArg(OpInfo::Arg kind, const Json& value, RefContext& refs);

// --- codecs ---------------------------------------------------------------------------

template <> struct FieldCodec<bool> {
    static const char* Expected() { return "true or false"; }
    static Json Write(const bool& v, RefContext&) { return v; }
    static uint64_t Hash(const bool& v, uint64_t h) { return HashMix(h, v ? 1 : 0); }
    static Status Read(bool& v, const Json& j, RefContext&) {
        if (!j.is_boolean()) return Status::Error("expected true or false");
        v = j.get<bool>();
        return {};
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static const char* Expected() { return "a whole number"; }
    static Json Write(const T& v, RefContext&) { return v; }
    static uint64_t Hash(const T& v, uint64_t h) { return HashMix(h, static_cast<uint64_t>(v)); }
    static Status Read(T& v, const Json& j, RefContext&) {
        using Limits = std::numeric_limits<T>;
        // Out of the field's range is refused, never wrapped.
        auto outOfRange = [] {
            return Status::Error(
                Str("expected a whole number from ", +Limits::min(), " to ", +Limits::max()));
        };
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (!std::in_range<T>(u)) return outOfRange();
            v = static_cast<T>(u);
            return {};
        }
        if (j.is_number_integer()) {
            const auto i = j.get<std::int64_t>();
            if (!std::in_range<T>(i)) return outOfRange();
            v = static_cast<T>(i);
            return {};
        }
        if (j.is_number_float()) {
            const double d = j.get<double>();
            if (d != std::floor(d)) return Status::Error("expected a whole number");
            // max + 1 is a power of two, exact as a double.
            if (!(d >= static_cast<double>(Limits::min()) &&
                  d < static_cast<double>(Limits::max()) + 1.0))
                return outOfRange();
            v = static_cast<T>(d);
            return {};
        }
        return Status::Error("expected a whole number");
    }
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static const char* Expected() { return "a number"; }
    static Json Write(const T& v, RefContext&) { return v; }
    static uint64_t Hash(const T& v, uint64_t h) { return HashNumber(h, static_cast<double>(v)); }
    static Status Read(T& v, const Json& j, RefContext&) {
        if (!j.is_number()) return Status::Error("expected a number");
        const double d = j.get<double>();
        if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max())))
            return Status::Error("expected a number within the range of a float");
        v = static_cast<T>(d);
        return {};
    }
};

template <> struct FieldCodec<std::string> {
    static const char* Expected() { return "a string"; }
    static Json Write(const std::string& v, RefContext&) { return v; }
    static uint64_t Hash(const std::string& v, uint64_t h) { return HashText(h, v); }
    static Status Read(std::string& v, const Json& j, RefContext&) {
        if (!j.is_string()) return Status::Error("expected a string");
        v = j.get<std::string>();
        return {};
    }
};

namespace detail {
template <int N> Status ReadFloats(float* out, const Json& j, const char* expected) {
    if (!j.is_array() || j.size() != N) return Status::Error(Str("expected ", expected));
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) return Status::Error(Str("expected ", expected));
        const double d = j[i].get<double>();
        if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
            return Status::Error(Str("expected ", expected, " within the range of a float"));
        out[i] = static_cast<float>(d);
    }
    return {};
}
} // namespace detail

template <> struct FieldCodec<Vec2> {
    static const char* Expected() { return "[x, y]"; }
    static Json Write(const Vec2& v, RefContext&) { return Json::array({v.x, v.y}); }
    static uint64_t Hash(const Vec2& v, uint64_t h) { return HashNumber(HashNumber(h, v.x), v.y); }
    static Status Read(Vec2& v, const Json& j, RefContext&) {
        return detail::ReadFloats<2>(&v.x, j, Expected());
    }
};
template <> struct FieldCodec<Vec3> {
    static const char* Expected() { return "[x, y, z]"; }
    static Json Write(const Vec3& v, RefContext&) { return Json::array({v.x, v.y, v.z}); }
    static uint64_t Hash(const Vec3& v, uint64_t h) {
        return HashNumber(HashNumber(HashNumber(h, v.x), v.y), v.z);
    }
    static Status Read(Vec3& v, const Json& j, RefContext&) {
        return detail::ReadFloats<3>(&v.x, j, Expected());
    }
};
template <> struct FieldCodec<Vec4> {
    static const char* Expected() { return "[x, y, z, w]"; }
    static Json Write(const Vec4& v, RefContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
    static uint64_t Hash(const Vec4& v, uint64_t h) {
        return HashNumber(HashNumber(HashNumber(HashNumber(h, v.x), v.y), v.z), v.w);
    }
    static Status Read(Vec4& v, const Json& j, RefContext&) {
        return detail::ReadFloats<4>(&v.x, j, Expected());
    }
};
// Rotations are written as Euler degrees [x, y, z] in the world convention.
template <> struct FieldCodec<Quat> {
    static const char* Expected() { return "Euler degrees [x, y, z]"; }
    static Json Write(const Quat& q, RefContext& c) {
        return FieldCodec<Vec3>::Write(math::ToEuler(q), c);
    }
    // The quaternion itself: the same hash wherever the written angles are the same bits.
    static uint64_t Hash(const Quat& q, uint64_t h) {
        return HashNumber(HashNumber(HashNumber(HashNumber(h, q.x), q.y), q.z), q.w);
    }
    static Status Read(Quat& q, const Json& j, RefContext& c) {
        Vec3 e;
        if (Status s = FieldCodec<Vec3>::Read(e, j, c); !s)
            return Status::Error(Str("expected ", Expected()));
        q = math::Euler(e);
        return {};
    }
};
// Colours are [r, g, b] or [r, g, b, a] in [0, 1], or "#rrggbb" / "#rrggbbaa".
template <> struct FieldCodec<Color> {
    static const char* Expected() { return "a colour [r, g, b, a] or \"#rrggbb\""; }
    static Json Write(const Color& c, RefContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
    static uint64_t Hash(const Color& c, uint64_t h) {
        return HashNumber(HashNumber(HashNumber(HashNumber(h, c.r), c.g), c.b), c.a);
    }
    static Status Read(Color& c, const Json& j, RefContext&);
};

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string Expected() {
        if constexpr (HasEnumNames<E>::value) {
            std::string s = "one of";
            for (const auto& n : EnumNames<E>::kNames)
                s += Str(" \"", n, "\"");
            return s;
        } else {
            return "a whole number";
        }
    }
    static Json Write(const E& v, RefContext&) {
        if constexpr (HasEnumNames<E>::value)
            return std::string(EnumName(v));
        else
            return static_cast<long long>(v);
    }
    static uint64_t Hash(const E& v, uint64_t h) { return HashMix(h, static_cast<uint64_t>(v)); }
    static Status Read(E& v, const Json& j, RefContext&) {
        if constexpr (HasEnumNames<E>::value) {
            if (j.is_string()) {
                const auto& names = EnumNames<E>::kNames;
                for (size_t i = 0; i < names.size(); ++i)
                    if (j.get<std::string>() == names[i]) {
                        v = static_cast<E>(i);
                        return {};
                    }
                return Status::Error(Str("expected ", Expected()));
            }
        }
        // A number stands for the value of that index (or that underlying value, for an
        // enumeration without names); one past the names would index out of every table
        // the enumeration keys, so it is refused with the value it had.
        if (j.is_number_integer()) {
            const bool isSigned = !j.is_number_unsigned();
            const long long i = isSigned ? j.get<long long>() : 0;
            const unsigned long long u = isSigned ? 0 : j.get<unsigned long long>();
            bool inRange;
            if constexpr (HasEnumNames<E>::value) {
                const size_t n = EnumNames<E>::kNames.size();
                inRange = isSigned ? i >= 0 && static_cast<unsigned long long>(i) < n : u < n;
            } else {
                using U = std::underlying_type_t<E>;
                inRange = isSigned ? std::in_range<U>(i) : std::in_range<U>(u);
            }
            if (!inRange)
                return Status::Error(
                    Str("expected ", Expected(), ", not ", isSigned ? Str(i) : Str(u)));
            v = isSigned ? static_cast<E>(i) : static_cast<E>(u);
            return {};
        }
        return Status::Error(Str("expected ", Expected()));
    }
    // Whether `i` is a value of the enumeration (an index of its names, when it has them).
    static bool Holds(long long i) {
        if constexpr (HasEnumNames<E>::value)
            return i >= 0 && static_cast<unsigned long long>(i) < EnumNames<E>::kNames.size();
        else
            return std::in_range<std::underlying_type_t<E>>(i);
    }
};

// A GameObject, Transform or component reference, written as the target's object path.
// Defined in Component.h, which knows GameObject and GetComponent.
template <class T> struct FieldCodec<Ref<T>>;

// A value kind whose codec hashes it directly; the others are hashed through their JSON.
template <class V>
concept FieldHashable = requires(const V& v, uint64_t h) {
    { FieldCodec<V>::Hash(v, h) } -> std::same_as<uint64_t>;
};

template <class T> struct FieldCodec<std::vector<T>> {
    static std::string Expected() { return Str("a list of ", FieldCodec<T>::Expected()); }
    static Json Write(const std::vector<T>& v, RefContext& c) {
        Json out = Json::array();
        for (const auto& e : v)
            out.push_back(FieldCodec<T>::Write(e, c));
        return out;
    }
    static Status Read(std::vector<T>& v, const Json& j, RefContext& c) {
        if (!j.is_array()) return Status::Error(Str("expected ", Expected()));
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            // Through a local, so std::vector<bool>'s proxy elements read too.
            T e{};
            if (Status s = FieldCodec<T>::Read(e, j[i], c); !s)
                return Status::Error(Str("[", i, "]: ", s.error()));
            out[i] = std::move(e);
        }
        v = std::move(out);
        return {};
    }
    static uint64_t Hash(const std::vector<T>& v, uint64_t h) requires FieldHashable<T> {
        h = HashMix(h, v.size());
        for (const T& e : v)
            h = FieldCodec<T>::Hash(e, h);
        return h;
    }
};

// The values whose bytes are the value: no padding, nothing they point to. Floats hash
// bit for bit (a -0 is not a 0 there), which a run and its replay agree on.
template <class V>
inline constexpr bool kRawHashable = std::is_same_v<V, bool> || std::is_enum_v<V> ||
                                     (std::is_arithmetic_v<V> && !std::is_same_v<V, long double>) ||
                                     (std::is_same_v<V, Vec2> && sizeof(V) == 2 * sizeof(float)) ||
                                     (std::is_same_v<V, Vec3> && sizeof(V) == 3 * sizeof(float)) ||
                                     ((std::is_same_v<V, Vec4> || std::is_same_v<V, Quat> ||
                                       std::is_same_v<V, Color>)&&sizeof(V) == 4 * sizeof(float));

// --- the reflector --------------------------------------------------------------------

// How the `self` pointer of a field or operation is read. For a component it is the
// address of its Component part (what the scene loader, the automation and the state
// dump hold), so a component with more bases than Behaviour still converts correctly;
// for a record it is the record itself.
template <class T> T* ReflectedSelf(void* self) {
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(static_cast<Component*>(self));
    else
        return static_cast<T*>(self);
}
template <class T> const T* ReflectedSelf(const void* self) {
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<const T*>(static_cast<const Component*>(self));
    else
        return static_cast<const T*>(self);
}
// The `self` a base's accessors expect, given this type's.
template <class B, class T> const void* ReflectedBaseSelf(const void* self) {
    if constexpr (std::is_base_of_v<Component, B>)
        return self;
    else
        return static_cast<const B*>(ReflectedSelf<T>(self));
}
template <class B, class T> void* ReflectedBaseSelf(void* self) {
    if constexpr (std::is_base_of_v<Component, B>)
        return self;
    else
        return static_cast<B*>(ReflectedSelf<T>(self));
}

template <class T> class Reflector {
public:
    explicit Reflector(std::vector<FieldInfo>& fields, std::vector<OpInfo>& ops)
        : m_fields(fields), m_ops(ops) {}

    // A data member. `key` is the name in scene files and queries.
    template <class V> Reflector& Field(std::string key, V T::*member) {
        FieldInfo f;
        f.name = std::move(key);
        f.expected = Str(FieldCodec<V>::Expected());
        f.write = [member](const void* self, RefContext& c) {
            return FieldCodec<V>::Write(ReflectedSelf<T>(self)->*member, c);
        };
        f.read = [member](void* self, const Json& j, RefContext& c) {
            return FieldCodec<V>::Read(ReflectedSelf<T>(self)->*member, j, c);
        };
        if constexpr (FieldHashable<V>)
            f.hash = [member](const void* self, uint64_t h) {
                return FieldCodec<V>::Hash(ReflectedSelf<T>(self)->*member, h);
            };
        if constexpr (kRawHashable<V>) {
            f.rawSize = sizeof(V);
            f.rawAddress = [member](const void* self) -> const void* {
                return &(ReflectedSelf<T>(self)->*member);
            };
        }
        m_fields.push_back(std::move(f));
        return *this;
    }

    // A value reached through a getter and a setter (the setter may have side effects,
    // as Transform.position or Behaviour.enabled do).
    template <class G, class S> Reflector& Property(std::string key, G getter, S setter) {
        using V = std::decay_t<decltype((std::declval<const T&>().*getter)())>;
        FieldInfo f;
        f.name = std::move(key);
        f.expected = Str(FieldCodec<V>::Expected());
        f.write = [getter](const void* self, RefContext& c) {
            return FieldCodec<V>::Write((ReflectedSelf<T>(self)->*getter)(), c);
        };
        f.read = [getter, setter](void* self, const Json& j, RefContext& c) -> Status {
            T* t = ReflectedSelf<T>(self);
            V value = (t->*getter)();
            if (Status s = FieldCodec<V>::Read(value, j, c); !s) return s;
            (t->*setter)(value);
            return {};
        };
        if constexpr (FieldHashable<V>)
            f.hash = [getter](const void* self, uint64_t h) {
                return FieldCodec<V>::Hash((ReflectedSelf<T>(self)->*getter)(), h);
            };
        m_fields.push_back(std::move(f));
        return *this;
    }

    // A value that can be read but not set (queries and the state dump only).
    template <class G> Reflector& ReadOnly(std::string key, G getter) {
        using V = std::decay_t<decltype((std::declval<const T&>().*getter)())>;
        FieldInfo f;
        f.name = std::move(key);
        f.expected = Str(FieldCodec<V>::Expected());
        f.write = [getter](const void* self, RefContext& c) {
            return FieldCodec<V>::Write((ReflectedSelf<T>(self)->*getter)(), c);
        };
        f.read = [name = f.name](void*, const Json&, RefContext&) {
            return Status::Error(Str(name, " is read-only"));
        };
        if constexpr (FieldHashable<V>)
            f.hash = [getter](const void* self, uint64_t h) {
                return FieldCodec<V>::Hash((ReflectedSelf<T>(self)->*getter)(), h);
            };
        f.readOnly = true;
        m_fields.push_back(std::move(f));
        return *this;
    }

    // The sensible values of the field declared last: `r.Field("volume", &A::volume).Range(0, 1)`.
    Reflector& Range(double min, double max) {
        m_fields.back().hasRange = true;
        m_fields.back().rangeMin = min;
        m_fields.back().rangeMax = max;
        return *this;
    }

    // An operation with no argument or one bool, int, float, string, enum or object
    // (GameObject*) argument. Its result, if any, is dropped.
    template <class R> Reflector& Op(std::string key, R (T::*fn)()) {
        OpInfo op;
        op.name = std::move(key);
        op.invoke = [fn](void* self, const OpArg&) { (ReflectedSelf<T>(self)->*fn)(); };
        m_ops.push_back(std::move(op));
        return *this;
    }
    template <class R, class A> Reflector& Op(std::string key, R (T::*fn)(A)) {
        using D = std::decay_t<A>;
        OpInfo op;
        op.name = std::move(key);
        if constexpr (std::is_same_v<D, bool>) {
            op.arg = OpInfo::Arg::Bool;
            op.invoke = [fn](void* s, const OpArg& a) {
                (ReflectedSelf<T>(s)->*fn)(std::get<bool>(a));
            };
        } else if constexpr (std::is_enum_v<D> || std::is_integral_v<D>) {
            op.arg = OpInfo::Arg::Int;
            // The argument arrives as an int: a value the parameter's type cannot hold,
            // or one that names no value of its enumeration, is refused, never cast.
            op.check = [](const void*, const OpArg& a) -> Status {
                const int i = std::get<int>(a);
                bool holds;
                if constexpr (std::is_enum_v<D>)
                    holds = FieldCodec<D>::Holds(i);
                else
                    holds = std::in_range<D>(i);
                if (holds) return {};
                if constexpr (std::is_enum_v<D>)
                    return Status::Error(Str(i, " is not ", FieldCodec<D>::Expected()));
                else
                    return Status::Error(Str(i, " is outside ", +std::numeric_limits<D>::min(),
                                             " to ", +std::numeric_limits<D>::max()));
            };
            op.invoke = [fn, name = op.name, check = op.check](void* s, const OpArg& a) {
                if (Status ok = check(s, a); !ok) return LogRefusedCall(name, ok.error());
                (ReflectedSelf<T>(s)->*fn)(static_cast<D>(std::get<int>(a)));
            };
        } else if constexpr (std::is_floating_point_v<D>) {
            op.arg = OpInfo::Arg::Float;
            op.invoke = [fn](void* s, const OpArg& a) {
                (ReflectedSelf<T>(s)->*fn)(static_cast<D>(std::get<float>(a)));
            };
        } else if constexpr (std::is_same_v<D, std::string> ||
                             std::is_same_v<D, std::string_view>) {
            op.arg = OpInfo::Arg::String;
            op.invoke = [fn](void* s, const OpArg& a) {
                (ReflectedSelf<T>(s)->*fn)(std::get<std::string>(a));
            };
        } else if constexpr (std::is_same_v<D, GameObject*>) {
            op.arg = OpInfo::Arg::Object;
            op.invoke = [fn](void* s, const OpArg& a) {
                (ReflectedSelf<T>(s)->*fn)(std::get<Ref<GameObject>>(a).Get());
            };
        } else {
            static_assert(sizeof(D) == 0,
                          "operation argument must be bool, int, float, string or GameObject*");
        }
        m_ops.push_back(std::move(op));
        return *this;
    }

    // An operation with one whole-number argument and the member that says whether an
    // argument is one it takes (a map index within the maps, say). `check` returns an
    // error line for an argument to refuse.
    template <class R, class A>
    requires std::is_integral_v<std::decay_t<A>> Reflector&
    Op(std::string key, R (T::*fn)(A), Status (T::*check)(std::decay_t<A>) const) {
        Op(std::move(key), fn);
        OpInfo& op = m_ops.back();
        op.check = [typeCheck = op.check, check](const void* s, const OpArg& a) -> Status {
            if (Status ok = typeCheck(s, a); !ok) return ok;
            return (ReflectedSelf<T>(s)->*check)(static_cast<std::decay_t<A>>(std::get<int>(a)));
        };
        op.invoke = [fn, name = op.name, check = op.check](void* s, const OpArg& a) {
            if (Status ok = check(s, a); !ok) return LogRefusedCall(name, ok.error());
            (ReflectedSelf<T>(s)->*fn)(static_cast<std::decay_t<A>>(std::get<int>(a)));
        };
        return *this;
    }

    // An operation written as a free function of the component, for a member whose
    // C++ signature does not fit (a callback argument with a fixed value, say).
    Reflector& Op(std::string key, void (*fn)(T*)) {
        OpInfo op;
        op.name = std::move(key);
        op.invoke = [fn](void* self, const OpArg&) { fn(ReflectedSelf<T>(self)); };
        m_ops.push_back(std::move(op));
        return *this;
    }

    // Lists the fields and operations of a base class, read through this type.
    template <class B> Reflector& Base() {
        static_assert(std::is_base_of_v<B, T>);
        std::vector<FieldInfo> fields;
        std::vector<OpInfo> ops;
        Reflector<B> sub(fields, ops);
        B::Reflect(sub);
        for (auto& f : fields) {
            FieldInfo g = f;
            g.write = [w = f.write](const void* self, RefContext& c) {
                return w(ReflectedBaseSelf<B, T>(self), c);
            };
            g.read = [r = f.read](void* self, const Json& j, RefContext& c) {
                return r(ReflectedBaseSelf<B, T>(self), j, c);
            };
            if (f.hash)
                g.hash = [hs = f.hash](const void* self, uint64_t h) {
                    return hs(ReflectedBaseSelf<B, T>(self), h);
                };
            if (f.rawAddress)
                g.rawAddress = [a = f.rawAddress](const void* self) {
                    return a(ReflectedBaseSelf<B, T>(self));
                };
            g.rawOffset = FieldInfo::kRawOffsetUnknown;
            m_fields.push_back(std::move(g));
        }
        for (auto& o : ops) {
            OpInfo p = o;
            p.invoke = [inv = o.invoke](void* self, const OpArg& a) {
                inv(ReflectedBaseSelf<B, T>(self), a);
            };
            if (o.check)
                p.check = [check = o.check](const void* self, const OpArg& a) {
                    return check(ReflectedBaseSelf<B, T>(self), a);
                };
            m_ops.push_back(std::move(p));
        }
        return *this;
    }

private:
    std::vector<FieldInfo>& m_fields;
    std::vector<OpInfo>& m_ops;
};

// The reflected fields of a record type, built once.
template <class T> const std::vector<FieldInfo>& RecordFields() {
    static const std::vector<FieldInfo> fields = [] {
        std::vector<FieldInfo> f;
        std::vector<OpInfo> ops;
        Reflector<T> r(f, ops);
        T::Reflect(r);
        return f;
    }();
    return fields;
}

Json WriteFields(const std::vector<FieldInfo>& fields, const void* self, RefContext& refs);
// Feeds every field's value, in order, into the running hash `h` (references through
// LiveRefs, as the state dump writes them).
uint64_t HashFields(const std::vector<FieldInfo>& fields, const void* self, uint64_t h);
// Reads the keys of an object; an unknown key is an error. Stops at the first error,
// whose text starts with the field name.
Status ReadFields(const std::vector<FieldInfo>& fields, void* self, const Json& j,
                  RefContext& refs);

template <class T>
struct FieldCodec<T, std::enable_if_t<HasReflect<T>::value && !std::is_base_of_v<Object, T>>> {
    static std::string Expected() {
        std::string s = "an object with";
        for (const auto& f : RecordFields<T>())
            s += " \"" + f.name + "\"";
        return s;
    }
    static Json Write(const T& v, RefContext& c) { return WriteFields(RecordFields<T>(), &v, c); }
    static uint64_t Hash(const T& v, uint64_t h) { return HashFields(RecordFields<T>(), &v, h); }
    static Status Read(T& v, const Json& j, RefContext& c) {
        if (!j.is_object()) return Status::Error(Str("expected ", Expected()));
        return ReadFields(RecordFields<T>(), &v, j, c);
    }
};

} // namespace engine
