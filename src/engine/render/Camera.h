#pragma once
// A camera: the view the window shows. The main camera (the enabled one tagged
// "MainCamera", else the first enabled one) is the one drawn; a CameraBrain on its
// object moves it to the live virtual camera.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

struct ViewRay {
    Vec3 origin;
    Vec3 direction; // unit length
};

class Camera final : public Behaviour {
public:
    float fieldOfView = 60;     // vertical, degrees
    float nearClipPlane = 0.3f; // world units
    float farClipPlane = 1000;  // world units
    Color backgroundColor{0.02f, 0.02f, 0.03f, 1};

    // The camera drawn this frame in the current world, or null.
    static Camera* main();

    // Screen-space helpers for the current screen size (Input::screenSize()); screen
    // points are pixels from the lower left.
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    float aspect() const;
    ViewRay ScreenPointToRay(Vec2 screenPoint) const;
    ViewRay ViewportPointToRay(Vec2 viewportPoint) const; // (0,0) lower left, (1,1) upper right
    // x, y in pixels; z is the distance in front of the camera (negative behind it).
    Vec3 WorldToScreenPoint(const Vec3& world) const;

    void OnEnable() override;
    void OnDisable() override;
    Status Validate() const override;
    static void Reflect(Reflector<Camera>& r);
};

} // namespace engine
