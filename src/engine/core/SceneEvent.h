#pragma once
// A scene event: the list of calls a level designer wires to a button click, a slider
// change or any other moment, written in the scene file as an editor would store them:
//
//   "onClick": [ { "object": "Canvas/HomeUI", "component": "HomeUI",
//                  "operation": "PlayGame" },
//                { "object": "Audio", "component": "AudioSource",
//                  "operation": "SetVolume", "argument": 0.5 } ]
//
// Each call names an object (a path in the same file, or "@Type" for the object that
// holds the one active component of a registered type when the event runs), a registered component
// type on it and one of that type's reflected operations (Reflector::Op), with the operation's
// argument when it takes one. The loader checks all of it: a missing object, a type the
// object does not carry, an unknown operation or an argument of the wrong kind fails the
// load with one line. A call that leaves out the argument of an operation that takes one
// receives the event's own value instead (a slider passes its value); events that have
// no value of their own refuse such calls at load (SceneEvent::CheckStaticArguments).
//
// Code adds plain listeners beside the scene's calls. Invoke runs the scene's calls in
// list order, then the listeners in the order they were added.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace engine {

struct SceneEventCall {
    Ref<GameObject> target;
    // "@Type" in the file: the object holding the one active component of that type,
    // found when the event runs (a map's volume calling a manager of the persistent
    // scene, which no path of the map's file can name).
    std::string targetType;
    std::string component; // registered type name
    std::string operation; // reflected operation of that type
    OpInfo::Arg argKind = OpInfo::Arg::None;
    bool hasArgument = false; // false: the event's own value is passed
    OpArg argument;
};

class SceneEvent {
public:
    using ListenerId = uint64_t;

    std::vector<SceneEventCall> calls;

    ListenerId AddListener(std::function<void()> listener);
    void RemoveListener(ListenerId id);
    // Drops the listeners added in code; the scene's calls stay.
    void RemoveAllListeners();
    size_t listenerCount() const { return m_listeners.size(); }

    // Runs every call, then every listener. A call whose object was destroyed, or which
    // no longer carries the component, is skipped with one error line; the rest still
    // run. `value` is handed to calls that take the event's own value; a call whose
    // operation needs a different kind is skipped with an error line. Listeners may add
    // or remove listeners: the ones present when Invoke began are the ones that run.
    void Invoke(const OpArg& value = {}) const;

    // For events that carry no value (a click): every call must give its argument.
    Status CheckStaticArguments() const;

private:
    struct Listener {
        ListenerId id;
        std::function<void()> fn;
    };
    std::vector<Listener> m_listeners;
    ListenerId m_nextId = 1;
};

// Reads one call; the argument is checked against the operation's kind.
Result<SceneEventCall> ReadSceneEventCall(const Json& j, RefContext& refs);
Json WriteSceneEventCall(const SceneEventCall& call, RefContext& refs);

template <> struct FieldCodec<SceneEvent> {
    static const char* Expected() {
        return "a list of calls {\"object\", \"component\", \"operation\", \"argument\"}";
    }
    static Json Write(const SceneEvent& e, RefContext& refs) {
        Json out = Json::array();
        for (const auto& c : e.calls)
            out.push_back(WriteSceneEventCall(c, refs));
        return out;
    }
    static Status Read(SceneEvent& e, const Json& j, RefContext& refs) {
        if (!j.is_array()) return Status::Error(Str("expected ", Expected()));
        std::vector<SceneEventCall> calls;
        for (size_t i = 0; i < j.size(); ++i) {
            Result<SceneEventCall> call = ReadSceneEventCall(j[i], refs);
            if (!call) return Status::Error(Str("[", i, "]: ", call.error()));
            calls.push_back(std::move(call.value()));
        }
        e.calls = std::move(calls);
        return {};
    }
    // What Write writes, hashed without building it (a recording's checksums).
    static uint64_t Hash(const SceneEvent& e, uint64_t h) {
        h = HashMix(h, e.calls.size());
        for (const SceneEventCall& c : e.calls) {
            h = c.targetType.empty() ? HashObjectPath(h, c.target.Get())
                                     : HashText(HashMix(h, 2), c.targetType);
            h = HashText(HashText(h, c.component), c.operation);
            const bool argument = c.hasArgument && c.argKind != OpInfo::Arg::None;
            h = HashMix(h, argument ? 1 + c.argument.index() : 0);
            if (argument)
                std::visit(
                    [&h](const auto& v) {
                        using V = std::decay_t<decltype(v)>;
                        if constexpr (std::is_same_v<V, Ref<GameObject>>)
                            h = HashObjectPath(h, v.Get());
                        else if constexpr (!std::is_same_v<V, std::monostate>)
                            h = FieldCodec<V>::Hash(v, h);
                    },
                    c.argument);
        }
        return h;
    }
};

} // namespace engine
