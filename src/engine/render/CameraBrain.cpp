/*
 * Moves the camera object after the live virtual camera and blends when that camera changes. Each
 * Advance compares the live camera with the remembered one, starts or drops a blend on a change,
 * then writes a pose through Apply. A blend runs from a pose frozen at the change to the target's
 * present pose, so it arrives even if the target moves.
 */
#include "engine/render/CameraBrain.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void CameraBlend::Reflect(Reflector<CameraBlend>& r) {
    r.Field("style", &CameraBlend::style);
    r.Field("time", &CameraBlend::time);
}

float CameraBrain::blendProgress() const {
    if (!m_blending || m_duration <= 0) return 1;
    return static_cast<float>(std::min(1.0, m_elapsed / m_duration));
}

CameraBrain::Pose CameraBrain::Current() const {
    Pose p;
    p.position = transform().position();
    p.rotation = transform().rotation();
    if (auto* cam = GetComponent<Camera>()) p.fieldOfView = cam->fieldOfView;
    return p;
}

// The clip planes switch to the live lens at once; position, rotation and field of view are what
// blends.
void CameraBrain::Apply(const Pose& pose, const LensSettings& lens) {
    transform().SetPositionAndRotation(pose.position, pose.rotation);
    if (auto* cam = GetComponent<Camera>()) {
        cam->fieldOfView = pose.fieldOfView;
        cam->nearClipPlane = lens.nearClipPlane;
        cam->farClipPlane = lens.farClipPlane;
    }
}

void CameraBrain::Advance(VirtualCamera* live, float scaledDelta, float unscaledDelta) {
    if (live != m_live.Get()) {
        const bool canBlend =
            live && m_hadLive && defaultBlend.style != BlendStyle::Cut && defaultBlend.time > 0;
        m_blending = canBlend;
        if (canBlend) {
            // Length and style are copied with the start pose, so editing defaultBlend later
            // leaves a running blend alone.
            m_from = Current();
            m_elapsed = 0;
            m_duration = defaultBlend.time;
            m_style = defaultBlend.style;
        }
        m_live = live;
    }
    // Set after the change test above, which needs the previous call's value to choose between
    // blend and cut.
    m_hadLive = live != nullptr;
    if (!live) {
        m_blending = false;
        return;
    }
    Pose target;
    target.position = live->transform().position();
    target.rotation = live->transform().rotation();
    target.fieldOfView = live->lens.fieldOfView;
    if (m_blending) {
        // The frame that notices the change counts its own time: the switch happened
        // during it, and a routine waiting the blend's length then ends with the blend.
        m_elapsed += ignoreTimeScale ? unscaledDelta : scaledDelta;
        const float t = blendProgress();
        // Smoothstep starts and ends with no speed: t 0.25 gives 0.156, t 0.5 gives 0.5.
        const float e = m_style == BlendStyle::Linear ? t : t * t * (3 - 2 * t);
        Pose p;
        p.position = glm::mix(m_from.position, target.position, e);
        p.rotation = math::Slerp(m_from.rotation, target.rotation, e);
        p.fieldOfView = math::LerpUnclamped(m_from.fieldOfView, target.fieldOfView, e);
        // The tolerance ends a blend whose summed frame times fall just short through rounding;
        // that frame then takes the exact target.
        if (m_elapsed + 1e-6 >= m_duration) m_blending = false;
        Apply(m_blending ? p : target, live->lens);
    } else {
        Apply(target, live->lens);
    }
}

void CameraBrain::OnEnable() {
    gameObject().world().GetSystem<RenderSystem>().Add(this);
}

void CameraBrain::OnDisable() {
    if (auto* rs = gameObject().world().TryGetSystem<RenderSystem>()) rs->Remove(this);
}

void CameraBrain::Reflect(Reflector<CameraBrain>& r) {
    r.Field("defaultBlend", &CameraBrain::defaultBlend);
    r.Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
    r.Op("SetDefaultBlendTime", &CameraBrain::SetDefaultBlendTime);
    r.ReadOnly("isBlending", &CameraBrain::isBlending);
}

} // namespace engine
