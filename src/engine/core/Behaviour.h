#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
struct Collision;

// A component with callbacks. Every callback is optional and empty by default.
//
// Lifecycle contract, kept by World and GameObject:
// - Awake: once, the first time the object is active in the hierarchy (at scene load for
//   active objects), whether or not the behaviour is enabled.
// - OnEnable: each time the behaviour becomes enabled and active in the hierarchy; for a
//   SetActive(true) or SetEnabled(true) it runs inside that call.
// - Start: once, before the first Update or FixedUpdate, at the next update phase after
//   the behaviour was first enabled. A behaviour joins the phase lists only after Start.
// - Update / LateUpdate / FixedUpdate: only for behaviours that override them.
// - At a scene load or an Instantiate, every new object's active state is in place before
//   the first Awake runs; Awake and OnEnable then run object by object (file order, parent
//   before child), so GetComponentInChildren and FindObjectOfType in them see the whole
//   new scene or copy. An object an earlier Awake switches off does not wake.
// - OnDisable: each time it stops being enabled and active, including just before its
//   scene is unloaded or it is destroyed. Runs inside SetActive(false) / SetEnabled(false).
// - OnDestroy: exactly once, when a behaviour whose Awake ran is removed (end of frame),
//   even if it or its object is destroyed again from its own OnDisable or OnDestroy.
//   Routines it starts there end when it is freed, in the same removal.
// - OnTriggerEnter/Stay/Exit, OnCollisionEnter: from the physics step, see physics/.
// Callbacks may create, activate, deactivate and Destroy objects; nothing is freed while
// a callback runs (Destroy takes effect at the end of the frame). Removal rules:
// - An object created in an OnDisable or OnDestroy of a scene being unloaded belongs to
//   that scene (it is still the active one) and goes with it: its own callbacks run and
//   it is freed before the next scene's Awake. The same when the World closes.
// - A child taken out of its dying parent (SetParent in the parent's OnDisable or
//   OnDestroy, before the child's own OnDestroy) is not removed: it lives on under its new
//   parent, active again if it is active itself (OnEnable again if it had heard OnDisable).
//   An object moved under a dying parent goes with it, OnDestroy included.
class Behaviour : public Component {
public:
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}

    // Starts a routine owned by this behaviour (see Routine.h). Refused, with an error
    // line and an empty handle, when the object is inactive.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine routine);
    void StopAllCoroutines();

    // Calls the registered operation `op` of this behaviour after `seconds` of scaled
    // time. Survives SetEnabled(false) and deactivation; CancelInvoke or destroying the
    // object ends it. The operation must take no argument.
    void Invoke(const std::string& op, float seconds);
    void InvokeRepeating(const std::string& op, float seconds, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(const std::string& op);
    bool IsInvoking(const std::string& op) const;

private:
    friend class World;
    friend class RoutineScheduler;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_startPending = false;
    bool m_live = false;            // enabled, active in the hierarchy, and OnEnable has run
    bool m_destroyNotified = false; // taken into a removal; OnDestroy (if awoken) has run
    uint32_t m_listIndex[3] = {~0u, ~0u, ~0u};
    uint32_t m_routineCount = 0;
};

// Behaviours are plain classes deriving from Behaviour; a callback must be public to be
// seen by the phase detection below.
namespace detail {
template <class T> uint32_t PhasesOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        uint32_t bits = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>)
            bits |= kPhaseUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>)
            bits |= kPhaseLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>)
            bits |= kPhaseFixedUpdate;
        return bits;
    }
}
template <class F> struct ReflectArg;
template <class X> struct ReflectArg<void (*)(Reflector<X>&)> { using type = X; };
template <class T, class = void> struct HasAnyReflect : std::false_type {};
template <class T> struct HasAnyReflect<T, std::void_t<decltype(&T::Reflect)>> : std::true_type {};
} // namespace detail

template <class T> TypeInfo& TypeOf() {
    static_assert(std::is_base_of_v<Component, T>);
    static TypeInfo info = [] {
        TypeInfo t;
        t.name = detail::DemangledName(typeid(T));
        t.isBehaviour = std::is_base_of_v<Behaviour, T>;
        t.phases = detail::PhasesOf<T>();
        if constexpr (!std::is_abstract_v<T>) t.create = &detail::CreateComponent<T>;
        t.isInstance = &detail::IsInstance<T>;
        Reflector<T> r(t.fields, t.ops);
        if constexpr (std::is_base_of_v<Behaviour, T>)
            r.Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled);
        if constexpr (detail::HasAnyReflect<T>::value) {
            // A type without a Reflect of its own inherits its nearest base's list.
            using Declared = typename detail::ReflectArg<decltype(&T::Reflect)>::type;
            if constexpr (std::is_same_v<Declared, T>)
                T::Reflect(r);
            else
                r.template Base<Declared>();
        }
        return t;
    }();
    return info;
}

} // namespace engine
