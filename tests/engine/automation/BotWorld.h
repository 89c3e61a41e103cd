#pragma once
// A small world for the bot and the monkey: a first-person body on a floor with a wall,
// the stick and the look area on a canvas.
#include <algorithm>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/TouchLookArea.h"
#include "engine/ui/UiTypes.h"
#include "support/SceneTestContext.h"

namespace engine::testing {

// A first-person body as a game builds one: the stick walks the controller along the
// view's heading, drags on the look area turn the view (pitch clamped).
class StickWalker : public Behaviour {
public:
    Ref<ui::FloatingJoystick> stick;
    Ref<Transform> view;
    float speed = 4; // units per second at full stick

    void Update() override {
        CharacterController* body = GetComponent<CharacterController>();
        if (!body || !stick || !view) return;
        const Vec2 s = stick->Direction();
        Vec3 forward = view->forward(), right = view->right();
        forward.y = right.y = 0;
        forward = glm::normalize(forward);
        right = glm::normalize(right);
        body->Move((right * s.x + forward * s.y) * speed * Time::deltaTime() + Vec3(0, -0.05f, 0));
    }
    static void Reflect(Reflector<StickWalker>& r) {
        r.Field("stick", &StickWalker::stick);
        r.Field("view", &StickWalker::view);
        r.Field("speed", &StickWalker::speed);
    }
};

class DragLook : public Behaviour {
public:
    Ref<ui::TouchLookArea> area;
    float degreesPerPixel = 0.1f; // negative: an inverted look
    float maxPitch = 60;          // degrees either way
    Vec2 angles{0};               // pitch, yaw

    void LateUpdate() override {
        const Vec2 d = area ? area->delta() : Vec2(0);
        angles.x = std::clamp(angles.x - d.y * degreesPerPixel, -maxPitch, maxPitch);
        angles.y += d.x * degreesPerPixel;
        transform().SetLocalRotation(math::Euler(angles.x, angles.y, 0));
    }
    static void Reflect(Reflector<DragLook>& r) {
        r.Field("area", &DragLook::area);
        r.Field("degreesPerPixel", &DragLook::degreesPerPixel);
        r.Field("maxPitch", &DragLook::maxPitch);
        r.Field("angles", &DragLook::angles);
    }
};

// A 40 x 40 floor with a wall across it at z = 6 (its near face at 5.5), a post behind
// the start, a lamp high overhead; the body starts at the origin facing +Z. The canvas
// holds the stick (left half) and the look area (right half).
// `extra` adds root objects and `widgets` canvas children (each starting with a comma).
inline std::string BotScene(const std::string& lookFields = "", const std::string& extra = "",
                            const std::string& widgets = "") {
    return R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"name": "Wall", "position": [0, 1.5, 6], "components": [{"type": "BoxCollider", "size": [40, 3, 1]}]},
  {"name": "Post", "position": [3, 1, -8], "scale": [0.5, 2, 0.5], "components": [{"type": "MeshRenderer"}]},
  {"name": "Lamp", "position": [0.2, 40, 0], "components": [{"type": "MeshRenderer", "mesh": "Sphere"}]},
  {"name": "Body", "position": [0, 1.05, 0], "components": [
    {"type": "CharacterController", "radius": 0.4, "height": 2},
    {"type": "StickWalker", "stick": "Canvas/Stick", "view": "Body/Eye"}],
   "children": [{"name": "Eye", "position": [0, 0.6, 0], "components": [
     {"type": "Camera"}, {"type": "DragLook", "area": "Canvas/Look")" +
           lookFields + R"(}]}]})" + extra + R"(,
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Stick", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [1, 1, 1, 0]},
      {"type": "FloatingJoystick", "background": "Canvas/Stick/Ring", "handle": "Canvas/Stick/Ring/Knob"}],
     "children": [{"name": "Ring", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image"}],
       "children": [{"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [80, 80]}, {"type": "Image"}]}]}]},
    {"name": "Look", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [1, 1, 1, 0]}, {"type": "TouchLookArea"}]})" +
           widgets + R"(]}
]})";
}

inline void RegisterBotWorldTypes() {
    RegisterUiTypes();
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    TypeRegistry::Add<StickWalker>("StickWalker");
    TypeRegistry::Add<DragLook>("DragLook");
    InputFeed::SetScreenSize({1920, 1080});
}

} // namespace engine::testing
