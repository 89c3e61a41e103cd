#pragma once
// A model that follows its figure's animator: beside an Animator and a ModelRenderer on
// one object, each of the animator's states names the model clip that shows it (a
// creature's "Attack" state plays the model's "Lunge"). The animator keeps running its own
// controller, so its triggers, transitions, exits and events are the game's as before; the
// model shows the state the animator is in, from the clip's start each time the state is
// entered. A state with no entry keeps the model's clip as it is.
//
// Runs in LateUpdate, after the animator has evaluated for the frame; the model renderer
// poses itself in its own LateUpdate, which may come before or after: a state change shows
// in that frame or the next.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

struct ModelStateClip {
    std::string state; // an animator state
    std::string clip;  // the model's clip that shows it
    float speed = 1;   // clip seconds a second
    bool loop = true;
    static void Reflect(Reflector<ModelStateClip>& r);
};

class AnimatedModel final : public Behaviour {
public:
    std::vector<ModelStateClip> states;

    void LateUpdate() override;
    Status Validate() const override;
    static void Reflect(Reflector<AnimatedModel>& r);

    // The entry for `state`, or null.
    const ModelStateClip* Find(const std::string& state) const;

private:
    std::string m_shown; // the animator state last shown
};

} // namespace engine
