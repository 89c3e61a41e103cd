#pragma once
// The animator: a state machine of clips driven by named triggers, as the game's figures
// use it (SetTrigger("Run"), SetTrigger("Die"), ...).
//
// Data. A controller is a default state, states (each playing one clip), transitions and
// clips. It is written either inline in the component, or once in a shared file
// assets/anim/<Name>.json named by "controller" (a file holds the same four keys, and
// may carry "//" comment keys at its top level); a component uses one or the other,
// never both, except that a component naming a controller may give its own
// "defaultState" (a figure placed mid-walk). Shared files are read once per run.
//
//   { "type": "Animator", "controller": "ExampleFigure", "speed": 1 }
//   { "type": "Animator", "defaultState": "Idle",
//     "states": [ { "name": "Idle", "clip": "Idle" },
//                 { "name": "Attack", "clip": "Lunge", "next": "Idle" } ],
//     "transitions": [ { "trigger": "Attack", "to": "Attack", "duration": 0.1 },
//                      { "trigger": "Idle", "from": ["Attack"], "to": "Idle" } ],
//     "clips": [ ...AnimationClip.h... ] }
//
// Triggers. SetTrigger raises a trigger; it stays raised until a transition consumes it
// or ResetTrigger lowers it, so a trigger raised where no transition takes it is kept
// and fires once a state that has one is reached. Each evaluation the transitions are
// tried in the order written: the first whose trigger is raised and whose "from" lists
// the current state (an empty list: any state) consumes its trigger and is taken; at
// most one transition is taken per evaluation. A transition into the state already
// playing consumes its trigger and does nothing, unless "canTransitionToSelf" asks for
// a restart, so a figure told "Walk" every frame keeps walking smoothly.
//
// Exit: a state whose clip does not loop may name a "next" state, entered when its clip
// has played once (attacks and jumps go back to idle this way). A non-looping clip
// without one holds its last pose.
//
// Poses. Every part that any clip of the controller animates is written at every
// evaluation: from the current clip where it has a curve for that part and property,
// else the part's rest value (its pose when the animator first ran), so each clip starts
// from the same rest figure. A transition (or "next") with a duration cross-fades from
// the pose on screen to the new state over that many seconds of animator time. A clip
// that animates the animator's own object (path "") holds that object in every state,
// so moving a figure about belongs to code, tweens or agents, and clips move its parts.
//
// Events call a registered operation on the components of the animator's object
// (Reflector::Op), once per pass over their time: every pass of a looping clip, once for
// a clip that does not loop, and an event at 0 when its state is entered. The loader
// fails a file whose events have no receiver on that object or pass a parameter of the
// wrong kind, and whose clips animate parts that are not there.
//
// Time. The AnimationSystem evaluates every enabled animator once a frame in the tween
// phase, after the tweens and before LateUpdate, so triggers raised in Update or in
// routines act in the same frame, the animator has the last word over tweens on the
// parts it animates, and rigs and LateUpdate code see the final pose. Time is scaled
// time x speed (unscaled time for updateMode "UnscaledTime", for interface animations
// that play while the game is frozen). Disabling the animator freezes it where it is;
// triggers raised meanwhile are kept. Deactivating its object resets it to the default
// state when it is next active (unless keepStateOnDisable).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {

struct AnimatorState {
    std::string name;
    std::string clip;       // a clip of the controller; empty: the rest pose
    float speed = 1;        // times the animator's speed
    std::string next;       // entered when a non-looping clip has played once; empty: hold
    float nextDuration = 0; // seconds of cross-fade into `next`

    static void Reflect(Reflector<AnimatorState>& r);
};

struct AnimatorTransition {
    std::string trigger;
    std::vector<std::string> from; // states it leaves; empty: any state
    std::string to;
    float duration = 0; // seconds of cross-fade
    bool canTransitionToSelf = false;

    static void Reflect(Reflector<AnimatorTransition>& r);
};

// A whole controller, as a shared file holds it.
struct AnimatorController {
    std::string defaultState; // empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<AnimationClip> clips;

    static void Reflect(Reflector<AnimatorController>& r);
};

// The checked, indexed form of a controller. Immutable; animators sharing a controller
// file share one.
struct AnimatorGraph;

enum class AnimatorUpdateMode : uint8_t { Normal, UnscaledTime };
template <> struct EnumNames<AnimatorUpdateMode> {
    static constexpr std::array kNames{"Normal", "UnscaledTime"};
};

class Animator final : public Behaviour {
public:
    Animator();
    ~Animator() override;

    // --- data (see above) ---------------------------------------------------------
    std::string m_controller; // a file assets/anim/<name>.json; empty: the inline data
    std::string m_defaultState;
    std::vector<AnimatorState> m_states;
    std::vector<AnimatorTransition> m_transitions;
    std::vector<AnimationClip> m_clips;
    AnimatorUpdateMode m_updateMode = AnimatorUpdateMode::Normal;
    bool m_keepStateOnDisable = false;

    // --- control --------------------------------------------------------------------
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(std::string_view name) const;
    // Enters a state at once (its pose is written at the next evaluation), with no
    // cross-fade. An unknown state is refused with an error line.
    void Play(const std::string& state);
    void Play(const std::string& state, float normalizedTime);
    float speed() const { return m_speed; }
    // Negative speeds count as 0.
    void SetSpeed(float speed);

    // --- queries --------------------------------------------------------------------
    // The state playing ("" when the controller has no states or failed to bind).
    std::string currentState() const;
    bool IsInState(std::string_view state) const;
    // Passes played of the current state's clip: the fraction of the current pass plus
    // the passes completed (a looping clip counts on: 2.25 is a quarter into the third
    // pass); a clip that does not loop stops at 1. A clip of length 0 reads 1.
    float normalizedTime() const;
    // Seconds of animator time since the current state was entered.
    float stateTime() const;
    std::vector<std::string> raisedTriggers() const { return m_triggers; }

    // Reads the data again, finds the parts again and goes back to the default state.
    // Code that builds or changes an animator's data after it first ran calls this.
    void Rebind();

    // Advances the machine by `seconds` of animator time before speed is applied, then
    // writes the pose and fires the events passed. The AnimationSystem calls it once a
    // frame for every enabled animator; tools may call it directly.
    void Evaluate(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    // Checks the controller, that every animated part exists below this object and that
    // every event has a receiver on it.
    Status Validate() const override;

    static void Reflect(Reflector<Animator>& r);

private:
    friend class AnimationSystem;
    struct Binding;
    struct Pose;

    bool EnsureBound() const;
    void Enter(int state, double time, float fade);
    bool TakeTransition();
    void Sample(int state, double time, std::vector<Pose>& out) const;
    void WritePose();
    void FireEvents(double from, double to, bool includeStart);
    void CallEvent(const AnimationEvent& e);
    int StateIndex(std::string_view name) const;
    int DefaultState() const;

    float m_speed = 1;
    std::vector<std::string> m_triggers;

    // Bound on first use, which may be a query: the graph, the parts and the machine.
    mutable std::shared_ptr<const AnimatorGraph> m_graph;
    mutable std::vector<Binding> m_bindings;
    mutable bool m_bound = false;
    mutable bool m_bindFailed = false;
    mutable int m_state = -1;
    mutable double m_time = 0;      // seconds into the current state, unwrapped
    mutable bool m_entered = false; // the state was entered since the last evaluation
    bool m_resetOnEnable = false;

    std::vector<Pose> m_target;   // scratch: the state's pose this evaluation
    std::vector<Pose> m_fadeFrom; // the pose on screen when a cross-fade began
    float m_fadeDuration = 0;
    float m_fadeElapsed = 0;
    std::vector<std::string> m_missingReceivers; // reported once each
    int m_systemSlot = -1;
};

} // namespace engine
