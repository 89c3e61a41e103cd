/*
 * Turns the textual addresses of scripts into live objects, components and reflected members, then
 * reads, writes or calls them. The three member entry points share one path: the text is parsed
 * into a MemberAddress, ResolveTarget finds the component, and the member is looked up through
 * reflection. Field values travel as JSON: a field is serialised whole, Descend picks the part,
 * and a write hands the whole edited value back to the field. Failures come back as error results
 * with a message; nothing is kept between calls, so an address is resolved afresh each time.
 */
#include "engine/automation/ObjectAddress.h"

#include <cstdlib>

#include "engine/automation/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Turns a null from the registry into an error, so a successful Result holds a non-null type and
// callers dereference it without a check.
Result<const TypeInfo*> FindType(std::string_view name) {
    if (const TypeInfo* t = TypeRegistry::Find(name)) return t;
    return Result<const TypeInfo*>::Error(Str("no component type '", name, "'"));
}

// A field of the component's own type first (it lists inherited fields too when it
// reflects its base), else of the type the address named.
const FieldInfo* FindField(const Component& c, const TypeInfo& named, std::string_view field) {
    if (const FieldInfo* f = c.type().FindField(field)) return f;
    return named.FindField(field);
}
// Same order as FindField: an operation of the component's actual type wins over one of the same
// name on the type the address named.
const OpInfo* FindOp(const Component& c, const TypeInfo& named, std::string_view op) {
    if (const OpInfo* o = c.type().FindOp(op)) return o;
    return named.FindOp(op);
}

// Letters map by their position in either table, so "z" and "b" both give 2; anything else must be
// all digits, which rules out signs and spaces.
Result<size_t> PartIndex(const std::string& part, size_t size) {
    static constexpr std::string_view kXyzw = "xyzw", kRgba = "rgba";
    size_t index = std::string::npos;
    if (part.size() == 1 && kXyzw.find(part[0]) != std::string_view::npos)
        index = kXyzw.find(part[0]);
    else if (part.size() == 1 && kRgba.find(part[0]) != std::string_view::npos)
        index = kRgba.find(part[0]);
    else if (!part.empty() && part.find_first_not_of("0123456789") == std::string::npos)
        index = std::strtoul(part.c_str(), nullptr, 10);
    else
        return Result<size_t>::Error(Str("'.", part, "' is not an element of a list"));
    // One bound for letters and numbers: "w" on a list of three is index 3 and fails. A number too
    // large for strtoul comes back as ULONG_MAX and fails here too.
    if (index >= size)
        return Result<size_t>::Error(Str("'.", part, "' is past the end of a list of ", size));
    return index;
}

// The element of `value` that `parts` lead to.
Result<Json*> Descend(Json& value, const std::vector<std::string>& parts) {
    // The pointer moves down inside `value` itself: assigning through the result edits `value` in
    // place, and the result is valid only as long as `value` lives. With no parts it is the whole
    // value.
    Json* at = &value;
    for (const std::string& part : parts) {
        if (at->is_array()) {
            Result<size_t> i = PartIndex(part, at->size());
            if (!i) return i.status();
            at = &(*at)[i.value()];
        } else if (at->is_object()) {
            // Non-const operator[] would add a missing key as null, so a misspelt name has to be
            // caught before the step down.
            if (!at->contains(part))
                return Result<Json*>::Error(Str("the value has no '", part, "'"));
            at = &(*at)[part];
        } else {
            return Result<Json*>::Error(
                Str("'.", part, "' goes into ", ScriptValueText(*at), ", which has no parts"));
        }
    }
    return at;
}

// References in values a script writes use the script's own object addresses (path,
// unique name, @Type); references read back are written as LiveRefs writes them, as the
// object's path.
class ScriptRefs final : public RefContext {
public:
    explicit ScriptRefs(World& world) : m_world(world) {}
    Json WriteObject(const GameObject* target) override { return LiveRefs().WriteObject(target); }
    Result<GameObject*> ReadObject(const Json& value) override {
        // Null is a reference to nothing: a success that holds a null pointer, unlike a failed
        // lookup, which is an error.
        if (value.is_null()) return static_cast<GameObject*>(nullptr);
        if (!value.is_string()) return Result<GameObject*>::Error("expected an object address");
        return ResolveObject(m_world, value.get<std::string>());
    }

private:
    World& m_world;
};

// What a member address leads to. `named` is the type spelled in the address, kept beside the
// component because FindField and FindOp fall back on it when the component's own type() lacks the
// member.
struct Target {
    Component* component;
    const TypeInfo* named;
    MemberAddress address;
};

Result<Target> ResolveTarget(World& world, std::string_view text) {
    Result<MemberAddress> address = ParseMemberAddress(text);
    if (!address) return address.status();
    Result<Component*> c = ResolveComponent(world, address.value());
    if (!c) return c.status();
    Result<const TypeInfo*> named = FindType(address->type);
    if (!named) return named.status();
    // The address is moved from last, after both lookups have read it.
    return Target{c.value(), named.value(), std::move(address.value())};
}

} // namespace

// The text alone decides the form: a leading '@' is a type, a '/' anywhere else makes a path, the
// rest is a name. A root object given without a slash therefore goes through the name search and
// has to be unique there.
Result<GameObject*> ResolveObject(World& world, std::string_view address) {
    if (address.empty()) return Result<GameObject*>::Error("no object named");
    if (address[0] == '@') {
        Result<const TypeInfo*> type = FindType(address.substr(1));
        if (!type) return type.status();
        Component* c = world.FindObjectOfType(*type.value());
        if (!c)
            return Result<GameObject*>::Error(Str("no active object has a ", address.substr(1)));
        return &c->gameObject();
    }
    if (address.find('/') != std::string_view::npos) {
        if (GameObject* go = world.Find(address)) return go;
        return Result<GameObject*>::Error(Str("no object at '", address, "'"));
    }
    // One pass fills both lists. With one active and two inactive objects of a name, `active`
    // holds 1 and `all` holds 3, and the active one is taken; with none active, the two or more in
    // `all` are ambiguous.
    std::vector<GameObject*> active, all;
    world.ForEachLive([&](GameObject& go) {
        // An object already asked to be destroyed is passed over, so it does not make the name of
        // its replacement ambiguous.
        if (go.name == address && !go.isDestroyRequested()) {
            all.push_back(&go);
            if (go.activeInHierarchy()) active.push_back(&go);
        }
        return true;
    });
    const std::vector<GameObject*>& candidates = active.empty() ? all : active;
    if (candidates.size() == 1) return candidates[0];
    if (candidates.empty()) return Result<GameObject*>::Error(Str("no object '", address, "'"));
    return Result<GameObject*>::Error(Str(candidates.size(),
                                          active.empty() ? " inactive" : " active",
                                          " objects are named '", address, "': give a path"));
}

bool LooksLikeMemberAddress(std::string_view text) {
    return text.find(':') != std::string_view::npos;
}

// Splits at the last ':' and then at each dot after it, so earlier colons and dots stay in the
// object's name. "@Player:Transform.position.y" gives object "@Player", type "Transform", member
// "position" and parts {"y"}.
Result<MemberAddress> ParseMemberAddress(std::string_view text) {
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return Result<MemberAddress>::Error(
            Str("'", text, "' is not <object>:<Component>.<member>"));
    MemberAddress a;
    a.object = std::string(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);
    std::vector<std::string> names;
    for (size_t start = 0;;) {
        const size_t dot = rest.find('.', start);
        // For the last name `dot` is npos, and substr cuts the oversized length to what is left.
        // After a trailing dot `start` equals rest.size(), which substr accepts, giving an empty
        // name that is rejected below.
        names.emplace_back(rest.substr(start, dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (names.size() < 2 || names[0].empty() || names[1].empty())
        return Result<MemberAddress>::Error(
            Str("'", text, "' is not <object>:<Component>.<member>"));
    for (const auto& n : names)
        if (n.empty()) return Result<MemberAddress>::Error(Str("'", text, "' has an empty part"));
    a.type = names[0];
    a.member = names[1];
    a.parts.assign(names.begin() + 2, names.end());
    return a;
}

// The type of the component is checked before the object is looked for, so an unknown type is
// reported first. In "@A:B.c" the object is found through A and the component B is then taken from
// that same object.
Result<Component*> ResolveComponent(World& world, const MemberAddress& address) {
    Result<const TypeInfo*> type = FindType(address.type);
    if (!type) return type.status();
    if (address.object.empty()) {
        if (Component* c = world.FindObjectOfType(*type.value())) return c;
        return Result<Component*>::Error(Str("no active object has a ", address.type));
    }
    Result<GameObject*> go = ResolveObject(world, address.object);
    if (!go) return go.status();
    if (Component* c = go.value()->GetComponent(*type.value())) return c;
    return Result<Component*>::Error(Str("'", go.value()->path(), "' has no ", address.type));
}

Result<Json> ReadMember(World& world, std::string_view text) {
    Result<Target> t = ResolveTarget(world, text);
    if (!t) return t.status();
    const FieldInfo* f = FindField(*t->component, *t->named, t->address.member);
    if (!f)
        return Result<Json>::Error(Str(t->address.type, " has no field '", t->address.member, "'"));
    ScriptRefs refs(world);
    // FieldInfo is named from the side of the JSON: write makes JSON out of the field, read puts
    // JSON into it. The part is returned as a copy because `value` ends with this call.
    Json value = f->write(t->component, refs);
    Result<Json*> part = Descend(value, t->address.parts);
    if (!part) return part.status();
    return *part.value();
}

Status WriteMember(World& world, std::string_view text, const std::string& valueText) {
    Result<Target> t = ResolveTarget(world, text);
    if (!t) return t.status();
    const FieldInfo* f = FindField(*t->component, *t->named, t->address.member);
    if (!f) return Status::Error(Str(t->address.type, " has no field '", t->address.member, "'"));
    ScriptRefs refs(world);
    // The field takes only whole values, so the new part is set into a fresh copy of the current
    // one: 5 written to .y of [1, 2, 3] hands [1, 5, 3] to read. Serialising on each try keeps the
    // second from starting with the JSON the first one edited.
    auto tryWrite = [&](const Json& v) -> Status {
        Json whole = f->write(t->component, refs);
        Result<Json*> part = Descend(whole, t->address.parts);
        if (!part) return part.status();
        *part.value() = v;
        return f->read(t->component, whole, refs);
    };
    const Json value = ParseScriptValue(valueText);
    Status s = tryWrite(value);
    // A bare word the field did not take as JSON (a name that reads as a number, say)
    // may still be meant as text.
    if (!s && !value.is_string() && !valueText.empty() && valueText[0] != '"') {
        // When this try fails as well, `s` still holds the error of the first, and that is the one
        // reported.
        if (Status asText = tryWrite(Json(valueText)); asText) return asText;
    }
    if (!s)
        return Status::Error(Str(text, ": ", s.error(), " (the field wants ", f->expected, ")"));
    return {};
}

Status CallMember(World& world, std::string_view text, const std::string& argumentText) {
    Result<Target> t = ResolveTarget(world, text);
    if (!t) return t.status();
    if (!t->address.parts.empty()) return Status::Error(Str(text, ": an operation has no parts"));
    const OpInfo* op = FindOp(*t->component, *t->named, t->address.member);
    if (!op)
        return Status::Error(Str(t->address.type, " has no operation '", t->address.member, "'"));
    OpArg arg;
    // The presence of an argument is settled against the operation's kind before any parsing.
    // Empty text counts as no argument; a text of two quote characters is not empty and goes on to
    // the parser.
    if (op->arg == OpInfo::Arg::None) {
        if (!argumentText.empty()) return Status::Error(Str(text, " takes no argument"));
    } else if (argumentText.empty()) {
        return Status::Error(Str(text, " takes ", OpArgKindName(op->arg)));
    } else {
        // A null is left as parsed, even for text and object arguments, so ReadOpArg decides what
        // it means.
        Json v = ParseScriptValue(argumentText);
        // Text and object addresses are taken as written ("true" is a text, "3" a name).
        if ((op->arg == OpInfo::Arg::String || op->arg == OpInfo::Arg::Object) && !v.is_string() &&
            !v.is_null())
            v = argumentText;
        ScriptRefs refs(world);
        Result<OpArg> read = ReadOpArg(op->arg, v, refs);
        if (!read) return Status::Error(Str(text, ": ", read.error()));
        arg = read.value();
    }
    // The check is optional and runs before invoke, so a refused argument leaves the operation
    // uncalled. An operation without an argument gets the default OpArg in both calls.
    if (op->check)
        if (Status s = op->check(t->component, arg); !s)
            return Status::Error(Str(text, ": the argument is refused: ", s.error()));
    op->invoke(t->component, arg);
    return {};
}

} // namespace engine
