/*
 * Makes a model follow an animator. Awake looks up the animator, the renderer and the index of
 * each aimed node; LateUpdate then passes turns and state changes to the renderer every frame.
 * Validate does its own lookups, so it does not depend on Awake having run.
 */
#include "engine/anim/AnimatedModel.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/ModelRenderer.h"

namespace engine {

void ModelStateClip::Reflect(Reflector<ModelStateClip>& r) {
    r.Field("state", &ModelStateClip::state);
    r.Field("clip", &ModelStateClip::clip);
    r.Field("speed", &ModelStateClip::speed);
    r.Field("loop", &ModelStateClip::loop);
    r.Field("fade", &ModelStateClip::fade);
}

void ModelAim::Reflect(Reflector<ModelAim>& r) {
    r.Field("node", &ModelAim::node);
    r.Field("constraint", &ModelAim::constraint);
}

// A linear search in written order: of two entries for one state, the first wins.
const ModelStateClip* AnimatedModel::Find(const std::string& state) const {
    for (const ModelStateClip& s : states)
        if (s.state == state) return &s;
    return nullptr;
}

void AnimatedModel::Awake() {
    m_animator = GetComponentInParent<Animator>();
    m_aimNodes.clear();
    m_model = GetComponent<ModelRenderer>();
    const ModelRenderer* model = m_model.Get();
    const Model* loaded = model ? model->loaded() : nullptr;
    // Unfound nodes are stored as -1, not left out, so that m_aimNodes[i] keeps belonging to
    // aims[i]. LateUpdate relies on this, so aims must keep its size and order after Awake.
    for (const ModelAim& a : aims)
        m_aimNodes.push_back(loaded ? loaded->FindNode(a.node) : -1);
}

void AnimatedModel::LateUpdate() {
    ModelRenderer* model = m_model.Get();
    if (!model) return;
    for (size_t i = 0; i < m_aimNodes.size(); ++i) {
        if (m_aimNodes[i] < 0) continue;
        const MultiAimConstraint* c = aims[i].constraint.Get();
        // Without a constraint the node is given the identity, so it does not keep an earlier
        // turn.
        model->SetNodeTurn(m_aimNodes[i], c ? c->worldTurn() : math::Identity());
    }
    const Animator* animator = m_animator.Get();
    if (!animator || animator->IsInState(m_shown)) return;
    // Stored before the lookup, so a state without an entry is also remembered. Going from Walk to
    // an unlisted Idle and back therefore fades to Walk's clip again.
    m_shown = animator->currentState();
    const ModelStateClip* s = Find(m_shown);
    if (!s) return;
    model->speed = s->speed;
    model->loop = s->loop;
    model->CrossFade(s->clip, s->fade);
}

Status AnimatedModel::Validate() const {
    for (const ModelStateClip& s : states) {
        if (s.state.empty() || s.clip.empty())
            return Status::Error("states: every entry names a state and a clip");
        // Comparisons with NaN are false, so the negated test refuses a NaN fade as well as a
        // negative one. Negative speeds pass.
        if (!std::isfinite(s.speed) || !(s.fade >= 0) || !std::isfinite(s.fade))
            return Status::Error(
                Str("states '", s.state, "': speed and fade must be finite, fade 0 or more"));
    }
    const ModelRenderer* renderer = GetComponent<ModelRenderer>();
    // Stays null without a renderer or when the library reports a problem with the model; the node
    // and clip names then go unchecked.
    const std::shared_ptr<const Model> model =
        renderer && ModelLibrary::Problem(renderer->model).empty()
            ? ModelLibrary::TryGet(renderer->model)
            : nullptr;
    for (const ModelAim& a : aims) {
        if (a.node.empty()) return Status::Error("aims: every entry names a node of the model");
        if (model && model->FindNode(a.node) < 0)
            return Status::Error(
                Str("aims: model '", renderer->model, "' has no node '", a.node, "'"));
    }
    if (model)
        for (const ModelStateClip& s : states)
            if (!model->FindClip(s.clip))
                return Status::Error(Str("states '", s.state, "': model '", renderer->model,
                                         "' has no clip '", s.clip, "'"));
    return {};
}

void AnimatedModel::Reflect(Reflector<AnimatedModel>& r) {
    r.Field("states", &AnimatedModel::states);
    r.Field("aims", &AnimatedModel::aims);
}

} // namespace engine
