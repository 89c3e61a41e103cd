/*
 * Plays a graph of states, transitions and clips onto the transforms of an object and its parts.
 * The records, inline or from a shared file, are first checked and turned into an immutable
 * AnimatorGraph that refers by index instead of by name. EnsureBound then ties each graph channel
 * to a part and notes its rest value. Each frame Evaluate takes a transition, advances the time,
 * samples the clip, writes the pose and fires events, in that order. Channels, m_bindings,
 * m_target and m_fadeFrom share one index, so they must be rebuilt together.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneLoader.h"

namespace engine {

// --- the checked graph ------------------------------------------------------------------

struct AnimatorGraph {
    // The records as given. The clips, states and transitions below run parallel to the ones in
    // here, so one index serves for both.
    AnimatorController data;

    // One per (part, property) that any clip animates.
    struct Channel {
        std::string path;
        AnimatedProperty property;
        int firstClip; // for messages
    };
    // Worked out once when the graph is built, so that playing needs neither name lookups nor
    // sorting.
    struct Clip {
        float duration = 0;
        std::vector<int> curveChannel; // per curve
        std::vector<int> eventOrder;   // events by ascending time
    };
    struct State {
        // -1 when the state plays no clip; the parts then stand in their rest pose.
        int clip = -1;
        // -1 when no state follows; the animator then stays at the end of this one.
        int next = -1;
    };
    struct Transition {
        // Empty means that the transition may start from any state.
        std::vector<int> from;
        int to = -1;
    };
    std::vector<Channel> channels;
    std::vector<Clip> clips;
    std::vector<State> states;
    std::vector<Transition> transitions;
    // Stays -1 only in a graph without states, and such an animator does nothing in Evaluate.
    int defaultState = -1;

    // Returns the first match, or -1. BuildGraph relies on getting the first one to detect
    // duplicate names.
    int FindState(std::string_view name) const {
        for (size_t i = 0; i < data.states.size(); ++i)
            if (data.states[i].name == name) return static_cast<int>(i);
        return -1;
    }
    int FindClip(std::string_view name) const {
        for (size_t i = 0; i < data.clips.size(); ++i)
            if (data.clips[i].name == name) return static_cast<int>(i);
        return -1;
    }
    // The index must be a valid state. A state without a clip does not loop, so it counts as
    // finished at once.
    bool Loops(int state) const {
        const int c = states[state].clip;
        return c >= 0 && data.clips[c].loop;
    }
};

namespace {

using GraphPtr = std::shared_ptr<const AnimatorGraph>;

// Checks the records and resolves their names, stopping at the first error. Clips come before
// states because a state looks up its clip, and the check of a next state needs to know whether
// that clip loops.
Result<GraphPtr> BuildGraph(AnimatorController data) {
    auto g = std::make_shared<AnimatorGraph>();
    g->data = std::move(data);
    const AnimatorController& d = g->data;

    for (size_t i = 0; i < d.clips.size(); ++i) {
        const AnimationClip& clip = d.clips[i];
        if (Status s = clip.Check(); !s) return s;
        // FindClip gives the first clip of this name, so a later duplicate gets a different index
        // back: with "Walk" at 0 and 2, the turn of clip 2 finds 0 and fails.
        if (g->FindClip(clip.name) != static_cast<int>(i))
            return Status::Error(Str("two clips are named '", clip.name, "'"));
        AnimatorGraph::Clip c;
        c.duration = clip.Duration();
        for (const AnimationCurve& curve : clip.curves) {
            // Curves of different clips that animate the same property of the same part share one
            // channel, and with it one binding and one rest value.
            int channel = -1;
            for (size_t k = 0; k < g->channels.size(); ++k)
                if (g->channels[k].path == curve.path && g->channels[k].property == curve.property)
                    channel = static_cast<int>(k);
            if (channel < 0) {
                channel = static_cast<int>(g->channels.size());
                g->channels.push_back({curve.path, curve.property, static_cast<int>(i)});
            }
            // Sample writes one value per channel, so a second curve on the same channel would
            // simply overwrite the first.
            if (std::count(c.curveChannel.begin(), c.curveChannel.end(), channel))
                return Status::Error(Str("clip '", clip.name, "': two curves animate '", curve.path,
                                         "' ", EnumName(curve.property)));
            c.curveChannel.push_back(channel);
        }
        for (size_t e = 0; e < clip.events.size(); ++e)
            c.eventOrder.push_back(static_cast<int>(e));
        // The stable sort lets events with equal times fire in the order in which they were
        // written.
        std::stable_sort(c.eventOrder.begin(), c.eventOrder.end(),
                         [&](int a, int b) { return clip.events[a].time < clip.events[b].time; });
        g->clips.push_back(std::move(c));
    }

    for (size_t i = 0; i < d.states.size(); ++i) {
        const AnimatorState& st = d.states[i];
        if (st.name.empty()) return Status::Error(Str("state ", i, " has no name"));
        if (g->FindState(st.name) != static_cast<int>(i))
            return Status::Error(Str("two states are named '", st.name, "'"));
        // Zero is allowed and holds the state's time still. Negative speeds are refused because
        // FireEvents looks for events between an earlier and a later time.
        if (!std::isfinite(st.speed) || st.speed < 0)
            return Status::Error(Str("state '", st.name, "': speed must be 0 or more"));
        AnimatorGraph::State s;
        if (!st.clip.empty()) {
            s.clip = g->FindClip(st.clip);
            if (s.clip < 0)
                return Status::Error(Str("state '", st.name, "' plays clip '", st.clip,
                                         "', which is not in the clips"));
        }
        // Added for states without a clip too, so that the indices stay equal to those in
        // data.states.
        g->states.push_back(s);
    }
    for (size_t i = 0; i < d.states.size(); ++i) {
        const AnimatorState& st = d.states[i];
        if (st.next.empty()) continue;
        g->states[i].next = g->FindState(st.next);
        if (g->states[i].next < 0)
            return Status::Error(
                Str("state '", st.name, "': next state '", st.next, "' is not a state"));
        // A state without a clip may name a next state: its length counts as 0, so it moves on
        // after its first evaluation.
        if (g->Loops(static_cast<int>(i)))
            return Status::Error(
                Str("state '", st.name, "' names a next state, but its clip loops and never ends"));
        if (!std::isfinite(st.nextDuration) || st.nextDuration < 0)
            return Status::Error(Str("state '", st.name, "': nextDuration must be 0 or more"));
    }

    if (d.states.empty()) {
        if (!d.defaultState.empty())
            return Status::Error(
                Str("default state '", d.defaultState, "' is not a state (there are none)"));
    } else {
        // Without a named default the first state is the default.
        g->defaultState = d.defaultState.empty() ? 0 : g->FindState(d.defaultState);
        if (g->defaultState < 0)
            return Status::Error(Str("default state '", d.defaultState, "' is not a state"));
    }

    for (size_t i = 0; i < d.transitions.size(); ++i) {
        const AnimatorTransition& t = d.transitions[i];
        const std::string where = Str("transition ", i, " (trigger '", t.trigger, "')");
        if (t.trigger.empty()) return Status::Error(Str("transition ", i, " names no trigger"));
        AnimatorGraph::Transition tr;
        tr.to = g->FindState(t.to);
        if (tr.to < 0)
            return Status::Error(Str(where, ": target state '", t.to, "' is not a state"));
        for (const std::string& from : t.from) {
            const int s = g->FindState(from);
            if (s < 0)
                return Status::Error(Str(where, ": source state '", from, "' is not a state"));
            tr.from.push_back(s);
        }
        if (!std::isfinite(t.duration) || t.duration < 0)
            return Status::Error(Str(where, ": duration must be 0 or more"));
        g->transitions.push_back(std::move(tr));
    }
    // From here on the graph is const, so animators that use the same controller file can share
    // one copy.
    return GraphPtr(std::move(g));
}

// Takes the directory from the current scene source if that is a JSON source, and the default one
// otherwise.
std::string AssetsDir() {
    if (auto* json = dynamic_cast<JsonSceneSource*>(SceneManager::source()))
        return json->assetsDir();
    return DefaultAssetsDir();
}

// Shared controller files, read and checked once per run.
Result<GraphPtr> LoadShared(const std::string& name) {
    if (!IsPlainAssetName(name))
        return Status::Error(
            Str("controller '", ClipForMessage(name), "': a name may not leave assets/anim/"));
    const std::string path = AssetsDir() + "/anim/" + name + ".json";
    static std::map<std::string, GraphPtr> cache;
    // Only graphs that passed every check are stored, so a file that failed is read again at the
    // next request.
    if (auto it = cache.find(path); it != cache.end()) return it->second;

    Result<Json> read = ReadJsonFile(path);
    if (!read) return Status::Error(Str("controller '", name, "': ", read.error()));
    Json doc = std::move(read.value());
    if (!doc.is_object())
        return Status::Error(
            Str(path, ": expected an object with \"states\", \"transitions\", \"clips\""));
    // Drops top-level keys that begin with "//", which lets a controller file carry notes, before
    // the fields are read. Erasing yields the next iterator, so the loop advances only when it
    // keeps a key.
    for (auto it = doc.begin(); it != doc.end();)
        it = it.key().rfind("//", 0) == 0 ? doc.erase(it) : std::next(it);
    AnimatorController controller;
    if (Status s = ReadFields(RecordFields<AnimatorController>(), &controller, doc, LiveRefs()); !s)
        return Status::Error(Str(path, ": ", s.error()));
    Result<GraphPtr> graph = BuildGraph(std::move(controller));
    if (!graph) return Status::Error(Str(path, ": ", graph.error()));
    cache.emplace(path, graph.value());
    return graph;
}

// Whether an event's parameter can be handed to an operation. A missing parameter is
// always accepted: the operation receives the zero of its kind.
Status ParameterFits(OpInfo::Arg kind, const Json& p) {
    if (p.is_null()) return {};
    bool fits = false;
    switch (kind) {
    case OpInfo::Arg::None:
        return Status::Error("the operation takes no parameter");
    case OpInfo::Arg::Bool:
        fits = p.is_boolean();
        break;
    // The number must be written as an integer: -3 passes, 3.0 does not. A float operation accepts
    // both.
    case OpInfo::Arg::Int:
        fits = p.is_number_integer();
        break;
    case OpInfo::Arg::Float:
        fits = p.is_number();
        break;
    case OpInfo::Arg::String:
    case OpInfo::Arg::Object:
        fits = p.is_string();
        break;
    }
    if (!fits)
        return Status::Error(Str("the operation takes ", OpArgKindName(kind), " as its parameter"));
    return {};
}

// Turns the event's stored JSON into the argument for one operation. The same event can reach
// components whose operations take different kinds, so this is done per receiver.
Result<OpArg> EventArgument(OpInfo::Arg kind, const Json& p) {
    if (kind == OpInfo::Arg::None) return OpArg{};
    if (p.is_null()) {
        switch (kind) {
        case OpInfo::Arg::Bool:
            return OpArg{false};
        case OpInfo::Arg::Int:
            return OpArg{0};
        case OpInfo::Arg::Float:
            return OpArg{0.0f};
        case OpInfo::Arg::String:
            return OpArg{std::string()};
        // Object is the kind left over here, and its zero is an empty reference.
        default:
            return OpArg{Ref<GameObject>()};
        }
    }
    // Reading can still fail, for which reason CallEvent checks the result before it invokes
    // anything.
    return ReadOpArg(kind, p, LiveRefs());
}

} // namespace

// --- records ------------------------------------------------------------------------------

void AnimatorState::Reflect(Reflector<AnimatorState>& r) {
    r.Field("name", &AnimatorState::name);
    r.Field("clip", &AnimatorState::clip);
    r.Field("speed", &AnimatorState::speed);
    r.Field("next", &AnimatorState::next);
    r.Field("nextDuration", &AnimatorState::nextDuration);
}

void AnimatorTransition::Reflect(Reflector<AnimatorTransition>& r) {
    r.Field("trigger", &AnimatorTransition::trigger);
    r.Field("from", &AnimatorTransition::from);
    r.Field("to", &AnimatorTransition::to);
    r.Field("duration", &AnimatorTransition::duration);
    r.Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

void AnimatorController::Reflect(Reflector<AnimatorController>& r) {
    r.Field("defaultState", &AnimatorController::defaultState);
    r.Field("states", &AnimatorController::states);
    r.Field("transitions", &AnimatorController::transitions);
    r.Field("clips", &AnimatorController::clips);
}

// --- the animator -------------------------------------------------------------------------

struct Animator::Binding {
    // Empty when the path led to no part. Code that uses the binding tests for this and skips the
    // part or falls back to the rest value.
    Ref<Transform> part;
    Vec3 restVector{0}; // position or scale
    // Used by rotation channels, while position and scale channels use restVector. Binding fills
    // in both, and the channel's property decides which one counts.
    Quat restRotation{1, 0, 0, 0};
};

// The value of one channel in a sampled pose or in the pose a fade starts from. As in Binding, the
// channel's property decides which member counts.
struct Animator::Pose {
    Vec3 vector{0};
    Quat rotation{1, 0, 0, 0};
};

// Defined here, where Binding and Pose are complete types, as creating and destroying vectors of
// them requires.
Animator::Animator() = default;
Animator::~Animator() = default;

namespace {
// Gets the graph for the animator's current fields without changing the animator, so both
// EnsureBound and Validate can use it. Inline records are copied and built anew at each call,
// while a controller file comes from the cache.
Result<GraphPtr> ResolveGraph(const Animator& a) {
    if (!a.m_controller.empty()) {
        if (!a.m_states.empty() || !a.m_transitions.empty() || !a.m_clips.empty())
            return Status::Error(Str("give either a controller file (\"controller\": \"",
                                     a.m_controller,
                                     "\") or inline states, transitions and clips, not both"));
        Result<GraphPtr> shared = LoadShared(a.m_controller);
        // The animator's own default state is checked here because the shared graph was built
        // without it. DefaultState relies on this check when it looks the name up.
        if (shared && !a.m_defaultState.empty() && shared.value()->FindState(a.m_defaultState) < 0)
            return Status::Error(Str("default state '", a.m_defaultState,
                                     "' is not a state of controller '", a.m_controller, "'"));
        return shared;
    }
    return BuildGraph({a.m_defaultState, a.m_states, a.m_transitions, a.m_clips});
}
} // namespace

// Binds on the first call that needs the graph; later calls only return the outcome of that
// attempt until Rebind clears it. Callers must not touch m_graph when this returns false.
bool Animator::EnsureBound() const {
    if (m_bound) return !m_bindFailed;
    m_bound = true;
    // Assumes failure until the end is reached, so an early return leaves the flag set and a bad
    // controller is logged once instead of every frame.
    m_bindFailed = true;
    Result<GraphPtr> graph = ResolveGraph(*this);
    if (!graph) {
        Log::Errorf(gameObject().path(), ": Animator: ", graph.error());
        return false;
    }
    m_graph = graph.value();
    // One entry per channel, including those whose part is not found, so that the indices keep
    // matching.
    m_bindings.assign(m_graph->channels.size(), Binding{});
    for (size_t i = 0; i < m_graph->channels.size(); ++i) {
        const AnimatorGraph::Channel& ch = m_graph->channels[i];
        Transform* part = ch.path.empty() ? &transform() : transform().Find(ch.path);
        if (!part) {
            // A missing part does not stop the binding: the error is logged and the other parts
            // still animate.
            Log::Errorf(gameObject().path(), ": Animator: clip '",
                        m_graph->data.clips[ch.firstClip].name, "' animates '", ch.path,
                        "', which is not below this object");
            continue;
        }
        Binding& b = m_bindings[i];
        b.part = part;
        // The part's present values become its rest pose, so this must run before the animator
        // first writes to the part. Otherwise an animated pose would be taken for the rest pose.
        b.restRotation = part->localRotation();
        b.restVector = ch.property == AnimatedProperty::LocalScale ? part->localScale()
                                                                   : part->localPosition();
    }
    // Needs m_graph, which is therefore set above.
    m_state = DefaultState();
    m_time = 0;
    m_entered = true;
    m_bindFailed = false;
    return true;
}

// Starts over with the present fields and hierarchy, in the default state. Raised triggers and the
// speed are kept.
void Animator::Rebind() {
    // Parts go back to rest first, so the new binding reads the rest figure again.
    if (m_graph)
        for (size_t i = 0; i < m_bindings.size(); ++i) {
            Transform* t = m_bindings[i].part.Get();
            if (!t) continue;
            switch (m_graph->channels[i].property) {
            case AnimatedProperty::LocalPosition:
                t->SetLocalPosition(m_bindings[i].restVector);
                break;
            case AnimatedProperty::LocalRotation:
                t->SetLocalRotation(m_bindings[i].restRotation);
                break;
            case AnimatedProperty::LocalScale:
                t->SetLocalScale(m_bindings[i].restVector);
                break;
            }
        }
    m_graph.reset();
    m_bindings.clear();
    m_bound = false;
    // A running fade ends here, since m_fadeFrom is indexed by the channels of the old graph.
    m_fadeDuration = 0;
    // Lets a missing event operation be reported again under the new binding.
    m_missingReceivers.clear();
    EnsureBound();
}

int Animator::DefaultState() const {
    // With a shared controller, a placed animator's own defaultState overrides the file's.
    if (!m_controller.empty() && !m_defaultState.empty()) return m_graph->FindState(m_defaultState);
    return m_graph->defaultState;
}

// Returns -1 both for an unknown name and when binding failed.
int Animator::StateIndex(std::string_view name) const {
    return EnsureBound() ? m_graph->FindState(name) : -1;
}

// A name is held at most once, so raising a trigger twice before it is taken causes one
// transition. It stays raised until a transition takes it, ResetTrigger removes it or a reset in
// OnEnable clears it.
void Animator::SetTrigger(const std::string& name) {
    if (!IsTriggerSet(name)) m_triggers.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) {
    m_triggers.erase(std::remove(m_triggers.begin(), m_triggers.end(), name), m_triggers.end());
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(m_triggers.begin(), m_triggers.end(), name) != m_triggers.end();
}

void Animator::Play(const std::string& state) {
    Play(state, 0);
}

// Switches without a fade and ends one that is running; the pose itself changes at the next
// Evaluate. The start is a fraction of the clip, so 0.5 in a clip of 2 s begins at 1 s. Negative
// values count as 0.
void Animator::Play(const std::string& state, float normalizedTime) {
    const int index = StateIndex(state);
    if (index < 0) {
        Log::Errorf(gameObject().path(), ": Animator.Play: no state '", state, "'");
        return;
    }
    const int clip = m_graph->states[index].clip;
    const double length = clip >= 0 ? m_graph->clips[clip].duration : 0;
    Enter(index, std::max(0.0f, normalizedTime) * length, 0);
}

// Negative and non-finite speeds become 0, so the animator's time never runs backwards.
void Animator::SetSpeed(float speed) {
    m_speed = std::isfinite(speed) ? std::max(0.0f, speed) : 0.0f;
}

std::string Animator::currentState() const {
    if (!EnsureBound() || m_state < 0) return {};
    return m_graph->data.states[m_state].name;
}

bool Animator::IsInState(std::string_view state) const {
    return EnsureBound() && m_state >= 0 && m_graph->data.states[m_state].name == state;
}

float Animator::normalizedTime() const {
    if (!EnsureBound() || m_state < 0) return 0;
    const int clip = m_graph->states[m_state].clip;
    const double length = clip >= 0 ? m_graph->clips[clip].duration : 0;
    // A state without a clip, or with one of no length, reads as finished.
    if (length <= 0) return 1;
    const double n = m_time / length;
    // A looping state counts its passes: 2.5 s into a loop of 1 s gives 2.5. Other states stop at
    // 1.
    return static_cast<float>(m_graph->Loops(m_state) ? n : std::min(n, 1.0));
}

float Animator::stateTime() const {
    return static_cast<float>(m_time);
}

// Play, transitions and next states all change state through here. A fade blends from a fixed
// snapshot of the parts, so the state that is left no longer advances during it.
void Animator::Enter(int state, double time, float fade) {
    // Ends the running fade first, so that entering with a fade of 0 switches at once.
    m_fadeDuration = 0;
    if (fade > 0) {
        // Fade from what is on screen now, which may itself be mid-fade.
        m_fadeFrom.resize(m_bindings.size());
        for (size_t i = 0; i < m_bindings.size(); ++i) {
            const Binding& b = m_bindings[i];
            Pose& p = m_fadeFrom[i];
            const Transform* t = b.part.Get();
            const AnimatedProperty property = m_graph->channels[i].property;
            // For a part that is gone the rest value is stored, which keeps the snapshot complete.
            p.rotation = t ? t->localRotation() : b.restRotation;
            if (!t)
                p.vector = b.restVector;
            else
                p.vector =
                    property == AnimatedProperty::LocalScale ? t->localScale() : t->localPosition();
        }
        m_fadeDuration = fade;
        m_fadeElapsed = 0;
    }
    m_state = state;
    m_time = time;
    // Makes the next Evaluate include events that lie exactly at the start time. It also tells an
    // Evaluate in progress that an event has changed the state.
    m_entered = true;
}

// Takes at most one transition per call, and the order in which transitions are written is their
// priority.
bool Animator::TakeTransition() {
    if (m_triggers.empty()) return false;
    const auto& transitions = m_graph->data.transitions;
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorGraph::Transition& tr = m_graph->transitions[i];
        // A transition that does not start from the current state leaves its trigger raised, so it
        // can still be taken from a later state.
        if (!tr.from.empty() && std::find(tr.from.begin(), tr.from.end(), m_state) == tr.from.end())
            continue;
        auto raised = std::find(m_triggers.begin(), m_triggers.end(), transitions[i].trigger);
        if (raised == m_triggers.end()) continue;
        // The trigger is used up even if the next test refuses a transition into the current
        // state, so it does not stay behind to fire later.
        m_triggers.erase(raised);
        if (tr.to == m_state && !transitions[i].canTransitionToSelf) continue;
        Enter(tr.to, 0, transitions[i].duration);
        return true;
    }
    return false;
}

// Works out the pose of a state at a given time without touching the parts; `out` gets one entry
// per channel.
void Animator::Sample(int state, double time, std::vector<Pose>& out) const {
    out.resize(m_bindings.size());
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        // Each channel starts from rest, so a part that only other clips animate returns to rest
        // instead of keeping their last pose.
        out[i].vector = m_bindings[i].restVector;
        out[i].rotation = m_bindings[i].restRotation;
    }
    const int clipIndex = m_graph->states[state].clip;
    if (clipIndex < 0) return;
    const AnimationClip& clip = m_graph->data.clips[clipIndex];
    const AnimatorGraph::Clip& info = m_graph->clips[clipIndex];
    double local = time;
    // Also keeps fmod below from dividing by zero.
    if (info.duration <= 0)
        local = 0;
    else if (clip.loop)
        local = std::fmod(time, static_cast<double>(info.duration));
    else
        local = std::min(time, static_cast<double>(info.duration));
    for (size_t c = 0; c < clip.curves.size(); ++c) {
        const int channel = info.curveChannel[c];
        const Vec3 v = clip.curves[c].Sample(static_cast<float>(local));
        if (m_graph->channels[channel].property == AnimatedProperty::LocalRotation)
            out[channel].rotation = math::Euler(v);
        else
            out[channel].vector = v;
    }
}

// Writes m_target to the parts, blended with the snapshot while a fade runs. Sample must have
// filled m_target for the current graph before this.
void Animator::WritePose() {
    float w = 1;
    if (m_fadeDuration > 0) {
        // The weight of the new pose: 0.05 s into a fade of 0.2 s it is 0.25. At 1 the fade is
        // over and the target is written as it is.
        w = std::min(1.0f, m_fadeElapsed / m_fadeDuration);
        if (w >= 1) m_fadeDuration = 0;
    }
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        Transform* t = m_bindings[i].part.Get();
        if (!t) continue;
        Pose p = m_target[i];
        if (w < 1) {
            p.vector = m_fadeFrom[i].vector + (p.vector - m_fadeFrom[i].vector) * w;
            // Rotations turn along the arc between the two quaternions, while positions and scales
            // blend linearly.
            p.rotation = math::Slerp(m_fadeFrom[i].rotation, p.rotation, w);
        }
        // Unchanged values are not written, so a figure at rest keeps its world version.
        switch (m_graph->channels[i].property) {
        case AnimatedProperty::LocalPosition:
            if (t->localPosition() != p.vector) t->SetLocalPosition(p.vector);
            break;
        case AnimatedProperty::LocalRotation:
            if (t->localRotation() != p.rotation) t->SetLocalRotation(p.rotation);
            break;
        case AnimatedProperty::LocalScale:
            if (t->localScale() != p.vector) t->SetLocalScale(p.vector);
            break;
        }
    }
}

// Calls the events of the current state's clip that fall between two state times. Both times are
// unwrapped, so in a loop they keep growing from pass to pass.
void Animator::FireEvents(double from, double to, bool includeStart) {
    const int clipIndex = m_graph->states[m_state].clip;
    if (clipIndex < 0) return;
    // The graph is held here: an event may Rebind this animator.
    const GraphPtr graph = m_graph;
    const AnimationClip& clip = graph->data.clips[clipIndex];
    const AnimatorGraph::Clip& info = graph->clips[clipIndex];
    if (clip.events.empty()) return;
    const double length = info.duration;
    // The start is normally left out because the previous frame covered it: an event at 0.5 fires
    // in the frame from 0.4 to 0.5 and not again in the one from 0.5 to 0.6.
    auto due = [&](double t) { return (includeStart ? t >= from : t > from) && t <= to; };

    std::vector<const AnimationEvent*> fire;
    if (!clip.loop || length <= 0) {
        // An event placed after the clip's length is moved to its end, since the state time never
        // gets past that.
        for (int e : info.eventOrder)
            if (due(std::min<double>(clip.events[e].time, length))) fire.push_back(&clip.events[e]);
    } else {
        // Passes from the one holding `from` to the one holding `to`; a frame longer than
        // many passes fires the last few only.
        constexpr double kMaxPasses = 8;
        // In a loop of 1 s, a frame from 0.8 to 1.2 covers passes 0 and 1. An event at 0.9 is due
        // in pass 0, and one at 0.1 is due in pass 1, at 1.1.
        double first = std::floor(from / length);
        const double last = std::floor(to / length);
        // Going from 0 to 100 in a loop of 1 s starts at pass 92 instead of 0.
        first = std::max(first, last - kMaxPasses);
        for (double pass = first; pass <= last; ++pass)
            for (int e : info.eventOrder) {
                const double t = pass * length + std::min<double>(clip.events[e].time, length);
                if (due(t)) fire.push_back(&clip.events[e]);
            }
    }
    // The list is complete before the first call, so the remaining events of this frame still fire
    // when one of them changes the state.
    for (const AnimationEvent* e : fire)
        CallEvent(*e);
}

void Animator::CallEvent(const AnimationEvent& e) {
    GameObject& go = gameObject();
    bool received = false;
    // By index: an operation may add components.
    for (size_t i = 0; i < go.components().size(); ++i) {
        Component* c = go.components()[i].get();
        const OpInfo* op = c->type().FindOp(e.function);
        if (!op) continue;
        // Set before the argument is read, so a bad argument is reported as such and not also as a
        // missing operation.
        received = true;
        Result<OpArg> arg = EventArgument(op->arg, e.parameter.value);
        if (!arg) {
            Log::Errorf(go.path(), ": Animator: event '", e.function, "' on ", c->type().name, ": ",
                        arg.error());
            continue;
        }
        op->invoke(c, arg.value());
    }
    // Each missing operation is logged once per binding, not at every pass of the clip.
    if (!received && std::find(m_missingReceivers.begin(), m_missingReceivers.end(), e.function) ==
                         m_missingReceivers.end()) {
        m_missingReceivers.push_back(e.function);
        Log::Errorf(go.path(), ": Animator: no component of this object has an operation '",
                    e.function, "' for an animation event");
    }
}

void Animator::Evaluate(float seconds) {
    if (!EnsureBound() || m_state < 0) return;
    // Held here: an event may Rebind this animator.
    const GraphPtr graph = m_graph;
    // Negative frame times count as 0.
    const float delta = std::max(0.0f, seconds) * m_speed;
    // Comes before the time advances, so a state entered here already plays this frame's time.
    TakeTransition();

    // Kept in a local because an event may change m_state before the comparison at the end.
    const int state = m_state;
    const AnimatorGraph::State& info = graph->states[state];
    const bool includeStart = m_entered;
    // Cleared before the events run, so finding it set afterwards means that an event entered a
    // state, even if it is the same one.
    m_entered = false;
    const double from = m_time;
    // The state's own speed comes on top of the animator's: with speeds 2 and 0.5, a frame of 0.02
    // s gives a delta of 0.04 and moves the state by 0.02.
    m_time += static_cast<double>(delta) * graph->data.states[state].speed;
    bool finished = false;
    if (!graph->Loops(state)) {
        const double length = info.clip >= 0 ? graph->clips[info.clip].duration : 0;
        if (m_time >= length) {
            // Time beyond the end is dropped; a next state starts at 0 in the following frame.
            // While a finished state is held, its events do not repeat, because the start of the
            // range is left out.
            m_time = length;
            finished = true;
        }
    }
    // Fades follow the animator's speed but not that of the state.
    if (m_fadeDuration > 0) m_fadeElapsed += delta;

    Sample(state, m_time, m_target);
    // The pose is written before the events fire, so their operations see the parts as they stand
    // in this frame.
    WritePose();
    FireEvents(from, m_time, includeStart);

    // An event may have changed the state (Play, Rebind); its choice stands.
    if (finished && info.next >= 0 && m_graph == graph && m_state == state && !m_entered)
        Enter(info.next, 0, graph->data.states[state].nextDuration);
}

void Animator::OnEnable() {
    if (m_resetOnEnable) {
        m_resetOnEnable = false;
        m_triggers.clear();
        // An animator that is not bound yet needs no reset, since binding puts it into the default
        // state. The switch has no fade.
        if (m_bound && !m_bindFailed && DefaultState() >= 0) Enter(DefaultState(), 0, 0);
    }
    gameObject().world().GetSystem<AnimationSystem>().Add(*this);
}

void Animator::OnDisable() {
    // Without an animation system there is no list to leave.
    if (auto* system = gameObject().world().TryGetSystem<AnimationSystem>()) system->Remove(*this);
    // Inside SetActive(false) the object already reads inactive; SetEnabled(false) only
    // freezes.
    if (!gameObject().activeInHierarchy() && !m_keepStateOnDisable) m_resetOnEnable = true;
}

// Reports the first problem instead of logging it, and leaves the animator's own graph and binding
// alone. It is stricter than playing, where a missing part or operation is logged and the rest
// goes on.
Status Animator::Validate() const {
    Result<GraphPtr> graph = ResolveGraph(*this);
    if (!graph) return graph.status();
    const AnimatorGraph& g = *graph.value();
    for (const AnimatorGraph::Channel& ch : g.channels)
        if (!ch.path.empty() && !transform().Find(ch.path))
            return Status::Error(Str("clip '", g.data.clips[ch.firstClip].name, "' animates '",
                                     ch.path, "', which is not below this object"));
    for (const AnimationClip& clip : g.data.clips)
        for (const AnimationEvent& e : clip.events) {
            const std::string where =
                Str("clip '", clip.name, "': event '", e.function, "' at ", e.time, " s");
            bool received = false;
            for (const auto& c : gameObject().components()) {
                const OpInfo* op = c->type().FindOp(e.function);
                if (!op) continue;
                received = true;
                // Each component that has the operation must accept the parameter, because
                // CallEvent invokes all of them.
                if (Status s = ParameterFits(op->arg, e.parameter.value); !s)
                    return Status::Error(
                        Str(where, ": ", c->type().name, ".", e.function, ": ", s.error()));
            }
            if (!received)
                return Status::Error(Str(where, ": no component of this object has an operation '",
                                         e.function, "'"));
        }
    return {};
}

void Animator::Reflect(Reflector<Animator>& r) {
    r.Field("controller", &Animator::m_controller);
    r.Field("defaultState", &Animator::m_defaultState);
    r.Field("states", &Animator::m_states);
    r.Field("transitions", &Animator::m_transitions);
    r.Field("clips", &Animator::m_clips);
    // Set through SetSpeed, so its lower bound of 0 holds here as well.
    r.Property("speed", &Animator::speed, &Animator::SetSpeed);
    r.Field("updateMode", &Animator::m_updateMode);
    r.Field("keepStateOnDisable", &Animator::m_keepStateOnDisable);
    r.ReadOnly("currentState", &Animator::currentState);
    r.ReadOnly("normalizedTime", &Animator::normalizedTime);
    r.ReadOnly("raisedTriggers", &Animator::raisedTriggers);
    r.Op("SetTrigger", &Animator::SetTrigger);
    r.Op("ResetTrigger", &Animator::ResetTrigger);
    // The cast picks the overload that takes only a state name; the bare name would be ambiguous.
    r.Op("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
    r.Op("Rebind", &Animator::Rebind);
}

} // namespace engine
