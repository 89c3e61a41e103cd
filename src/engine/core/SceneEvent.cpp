/*
 * Runs the operation calls stored on a scene event, then its code listeners, and converts the
 * calls from and to JSON. ReadSceneEventCall checks the names against TypeRegistry while loading,
 * but a call keeps names and an object reference rather than component pointers. Invoke therefore
 * looks everything up again each time, and a target that has gone since costs one logged skip.
 * CheckStaticArguments finds the calls that depend on a value passed to Invoke.
 */
#include "engine/core/SceneEvent.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Arg::None accepts whatever value is held, so an operation without a parameter can be called by
// an event that passes one.
bool ArgMatches(OpInfo::Arg kind, const OpArg& value) {
    switch (kind) {
    case OpInfo::Arg::None:
        return true;
    case OpInfo::Arg::Bool:
        return std::holds_alternative<bool>(value);
    case OpInfo::Arg::Int:
        return std::holds_alternative<int>(value);
    case OpInfo::Arg::Float:
        return std::holds_alternative<float>(value);
    case OpInfo::Arg::String:
        return std::holds_alternative<std::string>(value);
    case OpInfo::Arg::Object:
        return std::holds_alternative<Ref<GameObject>>(value);
    }
    return false;
}

// An int value may feed a float operation (a whole-number slider into SetVolume).
OpArg Coerce(OpInfo::Arg kind, const OpArg& value) {
    if (kind == OpInfo::Arg::Float && std::holds_alternative<int>(value))
        return OpArg{static_cast<float>(std::get<int>(value))};
    // The cast drops the fraction towards zero: 2.9 becomes 2 and -2.9 becomes -2. The float has
    // to lie within the range of int.
    if (kind == OpInfo::Arg::Int && std::holds_alternative<float>(value))
        return OpArg{static_cast<int>(std::get<float>(value))};
    // Other mismatches pass through unchanged and are left for ArgMatches to reject.
    return value;
}

} // namespace

// The counter is not reset when listeners are removed, so an old id does not match a listener
// added later.
SceneEvent::ListenerId SceneEvent::AddListener(std::function<void()> listener) {
    const ListenerId id = m_nextId++;
    m_listeners.push_back({id, std::move(listener)});
    return id;
}

void SceneEvent::RemoveListener(ListenerId id) {
    std::erase_if(m_listeners, [id](const Listener& l) { return l.id == id; });
}

void SceneEvent::RemoveAllListeners() {
    m_listeners.clear();
}

// The value is what the event itself supplies. A call that cannot be resolved is logged and
// skipped, and the ones after it still run.
void SceneEvent::Invoke(const OpArg& value) const {
    // Copies: a call or a listener may change this event (or destroy its owner's
    // object, which only takes effect at the end of the frame).
    const std::vector<SceneEventCall> snapshot = calls;
    for (const SceneEventCall& call : snapshot) {
        GameObject* go = call.target.Get();
        // A type target takes precedence over the object reference and is searched for on every
        // Invoke, so it follows whichever object holds that type at the time.
        if (!call.targetType.empty()) {
            const TypeInfo* holder = TypeRegistry::Find(call.targetType);
            Component* found = holder && World::TryCurrent()
                                   ? World::Current().FindObjectOfType(*holder)
                                   : nullptr;
            if (!found) {
                Log::Errorf("scene event: no active ", call.targetType, " for ", call.component,
                            ".", call.operation, "; call skipped");
                continue;
            }
            // Only the object is taken from the component found: with target type A and component
            // B, the operation runs on the B of the object that carries A.
            go = &found->gameObject();
        }
        if (!go) {
            Log::Errorf("scene event: the object of ", call.component, ".", call.operation,
                        " no longer exists; call skipped");
            continue;
        }
        const TypeInfo* type = TypeRegistry::Find(call.component);
        Component* c = type ? go->GetComponent(*type) : nullptr;
        const OpInfo* op = type ? type->FindOp(call.operation) : nullptr;
        if (!c || !op) {
            Log::Errorf("scene event: '", go->path(), "' has no ", call.component, ".",
                        call.operation, "; call skipped");
            continue;
        }
        // A stored argument wins over the event's value and is used as it is; only the event's
        // value is converted. An int 1 reaches a Float operation as 1.0, but stays an int for a
        // String operation and is refused below.
        OpArg arg = call.hasArgument ? call.argument : Coerce(op->arg, value);
        if (!ArgMatches(op->arg, arg)) {
            Log::Errorf("scene event: ", go->path(), ":", call.component, ".", call.operation,
                        " needs ", OpArgKindName(op->arg),
                        " and this event has none; call skipped");
            continue;
        }
        op->invoke(c, arg);
    }
    // Copied only after the calls have run, so a listener added by a call still runs in this
    // Invoke. One added by a listener waits for the next Invoke, and one removed by a listener
    // still runs in this one.
    const std::vector<Listener> listeners = m_listeners;
    for (const Listener& l : listeners)
        if (l.fn) l.fn();
}

// Stops at the first call lacking its argument and names it by zero-based index, so the second
// call is reported as [1].
Status SceneEvent::CheckStaticArguments() const {
    for (size_t i = 0; i < calls.size(); ++i)
        if (!calls[i].hasArgument && calls[i].argKind != OpInfo::Arg::None)
            return Status::Error(Str("[", i, "]: ", calls[i].component, ".", calls[i].operation,
                                     " takes ", OpArgKindName(calls[i].argKind),
                                     ": give it as \"argument\""));
    return {};
}

Result<SceneEventCall> ReadSceneEventCall(const Json& j, RefContext& refs) {
    using R = Result<SceneEventCall>;
    if (!j.is_object()) return R::Error("expected {\"object\", \"component\", \"operation\"}");
    // Unknown keys are refused so that a misspelt "argument" becomes an error instead of a call
    // that silently relies on the event's value.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "object" && it.key() != "component" && it.key() != "operation" &&
            it.key() != "argument")
            return R::Error(Str(it.key(), ": no such key (a call has object, component, "
                                          "operation and argument)"));
    // Gives null both for a missing key and for a value that is not a string, so one test covers
    // both.
    auto text = [&](const char* key) -> const Json* {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? &*it : nullptr;
    };
    if (!j.contains("object")) return R::Error("object: missing (the path of the called object)");
    if (!text("component")) return R::Error("component: expected a type name");
    if (!text("operation")) return R::Error("operation: expected an operation name");

    SceneEventCall call;
    call.component = j["component"].get<std::string>();
    call.operation = j["operation"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(call.component);
    if (!type) return R::Error(Str("component: unknown type '", call.component, "'"));
    const Json& object = j["object"];
    // A string starting with '@' names a type: "@Door" gives the target type "Door". Whether its
    // object has the component is only known at Invoke, so just the type name is checked here.
    if (object.is_string() && object.get<std::string>().rfind('@', 0) == 0) {
        call.targetType = object.get<std::string>().substr(1);
        if (!TypeRegistry::Find(call.targetType))
            return R::Error(Str("object: unknown type '", call.targetType, "'"));
    } else {
        Result<GameObject*> go = refs.ReadObject(object);
        if (!go) return R::Error(Str("object: ", go.error()));
        // A successful read may still give a null object, which has to be refused before
        // GetComponent is called on it.
        if (!go.value()) return R::Error("object: expected an object path");
        if (!go.value()->GetComponent(*type))
            return R::Error(Str("component: '", go.value()->path(), "' has no ", call.component));
        call.target = go.value();
    }
    const OpInfo* op = type->FindOp(call.operation);
    if (!op)
        return R::Error(
            Str("operation: ", call.component, " has no operation '", call.operation, "'"));
    // Kept on the call so that CheckStaticArguments and WriteSceneEventCall need no registry
    // lookup.
    call.argKind = op->arg;
    if (auto it = j.find("argument"); it != j.end()) {
        Result<OpArg> arg = ReadOpArg(op->arg, *it, refs);
        if (!arg) return R::Error(Str("argument: ", arg.error()));
        call.argument = std::move(arg.value());
        call.hasArgument = true;
    } else {
        // An operation that takes nothing counts as having its argument, which lets it pass
        // CheckStaticArguments. For the other kinds false means that the event's value is used.
        call.hasArgument = op->arg == OpInfo::Arg::None;
    }
    return call;
}

Json WriteSceneEventCall(const SceneEventCall& call, RefContext& refs) {
    Json out = Json::object();
    out["object"] =
        call.targetType.empty() ? refs.WriteObject(call.target.Get()) : Json("@" + call.targetType);
    out["component"] = call.component;
    out["operation"] = call.operation;
    // The key is left out when the event supplies the value or the operation takes none; reading
    // the call back restores hasArgument from that absence.
    if (call.hasArgument && call.argKind != OpInfo::Arg::None) {
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // An object reference has to go through refs to be written, while the other values
                // convert to JSON directly.
                if constexpr (std::is_same_v<V, Ref<GameObject>>)
                    out["argument"] = refs.WriteObject(v.Get());
                else if constexpr (!std::is_same_v<V, std::monostate>)
                    out["argument"] = v;
            },
            call.argument);
    }
    return out;
}

} // namespace engine
