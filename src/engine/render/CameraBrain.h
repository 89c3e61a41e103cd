#pragma once
// The brain on the main camera: after every LateUpdate of the frame (RenderSystem's
// LateUpdate) it puts its object at the live virtual camera's world pose and copies its
// lens into the Camera on the same object.
//
// When the live virtual camera changes, the brain blends from where the camera is at that
// moment (mid-blend included) to the new one over defaultBlend.time seconds of scaled time
// (unless ignoreTimeScale), easing position, rotation and field of view; the target is
// followed while it moves. A time of 0 or the style Cut cuts at once. The first virtual
// camera ever to go live is cut to, and so is any camera that goes live after a moment
// with none live. With none live, the camera stays where it was.
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

enum class BlendStyle : uint8_t { Cut, EaseInOut, Linear };
template <> struct EnumNames<BlendStyle> {
    static constexpr std::array kNames{"Cut", "EaseInOut", "Linear"};
};

struct CameraBlend {
    BlendStyle style = BlendStyle::EaseInOut;
    float time = 2; // seconds; 0 cuts
    static void Reflect(Reflector<CameraBlend>& r);
};

class CameraBrain final : public Behaviour {
public:
    CameraBlend defaultBlend;
    bool ignoreTimeScale = false; // blend in real time, through pauses

    bool isBlending() const { return m_blending; }
    // 0..1 through the current blend (1 when not blending).
    float blendProgress() const;
    VirtualCamera* activeVirtualCamera() const { return m_live.Get(); }
    void SetDefaultBlendTime(float seconds) { defaultBlend.time = seconds; }

    // Called by RenderSystem once per frame in its LateUpdate; `dt` is the frame's scaled
    // (or unscaled) delta. Not for game code.
    void Advance(VirtualCamera* live, float scaledDelta, float unscaledDelta);

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(Reflector<CameraBrain>& r);

private:
    struct Pose {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        float fieldOfView = 60;
    };
    Pose Current() const;
    void Apply(const Pose& pose, const LensSettings& lens);

    Ref<VirtualCamera> m_live;
    bool m_hadLive = false;
    bool m_blending = false;
    double m_elapsed = 0;
    double m_duration = 0;
    BlendStyle m_style = BlendStyle::EaseInOut;
    Pose m_from;
};

} // namespace engine
