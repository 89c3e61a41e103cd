/*
 * Moves reflected fields to and from JSON, hashes them, and turns JSON into operation arguments.
 * The field functions walk a FieldInfo list and call the accessors stored in it, while a
 * RefContext decides how object references are written or resolved. Range limits are not applied
 * by ReadFields: a caller that wants them runs ClampToFieldRange on the JSON first. Bad input
 * comes back as an error whose text gains the field name on the way up.
 */
#include "engine/core/Reflection.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// A value in a range line: short, whatever the value.
std::string JsonForRange(const Json& v) {
    std::string text = v.dump();
    if (text.size() > 120) {
        text.resize(120);
        text.append("...");
    }
    return text;
}
} // namespace

Status FieldCodec<Color>::Read(Color& c, const Json& j, RefContext&) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Alpha starts at 255, so "#ff8000" gives an opaque (1, 0.502, 0, 1).
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length is checked as well because sscanf alone would accept trailing text after the
        // last digit pair.
        const bool ok =
            (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
            (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
        if (!ok) return Status::Error(Str("expected ", Expected()));
        c = Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
        return {};
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        return Status::Error(Str("expected ", Expected()));
    // Alpha defaults to 1 for three numbers. Values collect here first, so a bad element leaves c
    // unchanged.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return Status::Error(Str("expected ", Expected()));
        v[i] = j[i].get<float>();
    }
    c = Color(v[0], v[1], v[2], v[3]);
    return {};
}

Json WriteFields(const std::vector<FieldInfo>& fields, const void* self, RefContext& refs) {
    Json out = Json::object();
    for (const auto& f : fields)
        out[f.name] = f.write(self, refs);
    return out;
}

uint64_t HashFields(const std::vector<FieldInfo>& fields, const void* self, uint64_t h) {
    // Three routes in order of preference: raw bytes, the kind's own hash, then the hash of its
    // JSON. Each result seeds the next, so reordering the fields changes the final hash.
    for (const auto& f : fields) {
        if (f.rawSize)
            h = HashBytes(h, static_cast<const char*>(self) + f.RawOffset(self), f.rawSize);
        else
            h = f.hash ? f.hash(self, h) : HashMix(h, std::hash<Json>{}(f.write(self, LiveRefs())));
    }
    return h;
}

Status ReadFields(const std::vector<FieldInfo>& fields, void* self, const Json& j,
                  RefContext& refs) {
    // The loop follows the JSON keys, not the fields, so a field that is not mentioned keeps its
    // value. Fields read before an error stay changed.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* field = nullptr;
        // There is no break: of two fields with the same name the last listed wins, as it does in
        // WriteFields.
        for (const auto& f : fields)
            if (f.name == it.key()) field = &f;
        if (!field) return Status::Error(Str(it.key(), ": no such field"));
        // Nested prefixes build a path, such as "sizes: [2]: expected a number".
        if (Status s = field->read(self, it.value(), refs); !s)
            return Status::Error(Str(it.key(), ": ", s.error()));
    }
    return {};
}

std::string ClampToFieldRange(const FieldInfo& field, Json& value) {
    if (!field.hasRange) return {};
    // Copied before clamping because the returned line quotes the value as written.
    const Json was = value;
    bool changed = false;
    const auto clamp = [&](Json& v) {
        // Other kinds pass through untouched, leaving the field's codec to refuse them.
        if (!v.is_number()) return;
        const double d = v.get<double>();
        const double c = std::clamp(d, field.rangeMin, field.rangeMax);
        if (c == d) return;
        changed = true;
        // The JSON number kind is kept: with a range of 0 to 10, 12 becomes 10 and 12.5 becomes
        // 10.0.
        v = v.is_number_float() ? Json(c) : Json(static_cast<long long>(c));
    };
    if (value.is_array())
        for (Json& v : value)
            clamp(v);
    else
        clamp(value);
    if (!changed) return {};
    return Str(JsonForRange(was), " is outside ", field.rangeMin, " to ", field.rangeMax,
               "; kept as ", JsonForRange(value));
}

void LogRefusedCall(const std::string& op, const std::string& why) {
    Log::Errorf("operation ", op, " not called: ", why);
}

const char* OpArgKindName(OpInfo::Arg kind) {
    switch (kind) {
    case OpInfo::Arg::None:
        return "no argument";
    case OpInfo::Arg::Bool:
        return "true or false";
    case OpInfo::Arg::Int:
        return "a whole number";
    case OpInfo::Arg::Float:
        return "a number";
    case OpInfo::Arg::String:
        return "a string";
    case OpInfo::Arg::Object:
        return "an object path";
    }
    return "?";
}

Result<OpArg> ReadOpArg(OpInfo::Arg kind, const Json& value, RefContext& refs) {
    auto wrong = [&] {
        return Result<OpArg>::Error(Str("expected ", OpArgKindName(kind), " as the argument"));
    };
    // The value is built in place, one alternative at a time.
    OpArg out;
    // Each case must store exactly the alternative its kind names, since the operations fetch it
    // with std::get, which throws on a mismatch. Arg::None leaves the monostate.
    switch (kind) {
    case OpInfo::Arg::None:
        if (!value.is_null()) return Result<OpArg>::Error("the operation takes no argument");
        break;
    case OpInfo::Arg::Bool:
        if (!value.is_boolean()) return wrong();
        out.emplace<bool>(value.get<bool>());
        break;
    case OpInfo::Arg::Int: {
        // Refused outside the int range, never truncated into it.
        if (!value.is_number_integer()) return wrong();
        // Unsigned values are tested in their own type, so one beyond the signed 64-bit range
        // cannot wrap into an acceptable number. 3000000000 is refused here rather than becoming
        // -1294967296.
        const bool fits = value.is_number_unsigned()
                              ? std::in_range<int>(value.get<unsigned long long>())
                              : std::in_range<int>(value.get<long long>());
        if (!fits)
            return Result<OpArg>::Error(Str("the argument ", value.dump(),
                                            " is outside the whole numbers an operation takes (",
                                            INT_MIN, " to ", INT_MAX, ")"));
        out.emplace<int>(value.get<int>());
        break;
    }
    case OpInfo::Arg::Float: {
        if (!value.is_number()) return wrong();
        const double d = value.get<double>();
        // Written as a negated <= so that NaN, which fails every ordered comparison, is refused
        // along with values such as 1e39.
        if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
            return Result<OpArg>::Error(
                Str("the argument ", value.dump(), " is outside the range of a float"));
        out.emplace<float>(static_cast<float>(d));
        break;
    }
    case OpInfo::Arg::String:
        if (!value.is_string()) return wrong();
        out.emplace<std::string>(value.get<std::string>());
        break;
    case OpInfo::Arg::Object: {
        Result<GameObject*> go = refs.ReadObject(value);
        if (!go) return go.status();
        // Held as a Ref, so a target destroyed before the operation runs reaches it as null
        // instead of a dangling pointer.
        out.emplace<Ref<GameObject>>(go.value());
        break;
    }
    }
    return Result<OpArg>(std::move(out));
}

} // namespace engine
