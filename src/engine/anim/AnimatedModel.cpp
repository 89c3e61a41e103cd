#include "engine/anim/AnimatedModel.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/ModelRenderer.h"

namespace engine {

void ModelStateClip::Reflect(Reflector<ModelStateClip>& r) {
    r.Field("state", &ModelStateClip::state);
    r.Field("clip", &ModelStateClip::clip);
    r.Field("speed", &ModelStateClip::speed);
    r.Field("loop", &ModelStateClip::loop);
}

const ModelStateClip* AnimatedModel::Find(const std::string& state) const {
    for (const ModelStateClip& s : states)
        if (s.state == state) return &s;
    return nullptr;
}

void AnimatedModel::LateUpdate() {
    const Animator* animator = GetComponent<Animator>();
    ModelRenderer* model = GetComponent<ModelRenderer>();
    if (!animator || !model) return;
    const std::string state = animator->currentState();
    if (state == m_shown) return;
    m_shown = state;
    const ModelStateClip* s = Find(state);
    if (!s) return;
    model->speed = s->speed;
    model->loop = s->loop;
    model->Play(s->clip);
}

Status AnimatedModel::Validate() const {
    for (const ModelStateClip& s : states)
        if (s.state.empty() || s.clip.empty())
            return Status::Error("states: every entry names a state and a clip");
    return {};
}

void AnimatedModel::Reflect(Reflector<AnimatedModel>& r) {
    r.Field("states", &AnimatedModel::states);
}

} // namespace engine
