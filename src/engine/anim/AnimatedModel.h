#pragma once
// A model that follows its figure's animator: beside a ModelRenderer, on the animator's
// object or below it (a child placed and scaled to fit the model to the figure), each of
// the animator's states names the model clip that shows it (a creature's "Attack" state
// plays the model's "Lunge"). The animator keeps running its own controller, so its
// triggers, transitions, exits and events are the game's as before; the model shows the
// state the animator is in, from the clip's start each time the state is entered, faded
// in from the pose it showed. A state with no entry keeps the model's clip as it is.
//
// Head-look: each entry of `aims` turns a node of the model (the neck) as a figure's
// MultiAimConstraint turns the figure's part, in world axes, so the model's head follows
// the rig the game switches on and off.
//
// Runs in LateUpdate, after the animators and rigs have evaluated for the frame; the
// model renderer poses itself in its own LateUpdate, which may come before or after: a
// state change or a turn shows in that frame or the next.
#include <string>
#include <vector>

#include "engine/anim/MultiAimConstraint.h"
#include "engine/core/Behaviour.h"

namespace engine {

class Animator;
class ModelRenderer;

struct ModelStateClip {
    std::string state; // an animator state
    std::string clip;  // the model's clip that shows it
    float speed = 1;   // clip seconds a second
    bool loop = true;
    float fade = 0.15f; // seconds of blend from the pose shown before
    static void Reflect(Reflector<ModelStateClip>& r);
};

struct ModelAim {
    std::string node;                   // the model's node that turns (its neck)
    Ref<MultiAimConstraint> constraint; // the figure's head rig whose turn it takes
    static void Reflect(Reflector<ModelAim>& r);
};

class AnimatedModel final : public Behaviour {
public:
    std::vector<ModelStateClip> states;
    std::vector<ModelAim> aims;

    void Awake() override;
    void LateUpdate() override;
    Status Validate() const override;
    static void Reflect(Reflector<AnimatedModel>& r);

    // The entry for `state`, or null.
    const ModelStateClip* Find(const std::string& state) const;

private:
    Ref<Animator> m_animator;    // on this object or the nearest above it, found on Awake
    Ref<ModelRenderer> m_model;  // beside this one, found on Awake
    std::string m_shown;         // the animator state last shown
    std::vector<int> m_aimNodes; // aims[i].node's index in the model, or -1
};

} // namespace engine
