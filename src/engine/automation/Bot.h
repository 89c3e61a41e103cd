#pragma once
// The bot behind the script commands `walkto` and `aim`: it plays with the fingers a
// player has (the on-screen stick and the look area, through the simulated fingers of
// UiAutomation.h), never by moving the body or the view itself.
//
// What it drives is found afresh every frame, so a view that hands over (a camera blend,
// the drone taking the view) is followed as it happens:
//   view  the camera that renders the frame (Camera::main()); the screen centre is its
//         forward axis;
//   body  what walks: the body the view rides on, i.e. the nearest ancestor of the live
//         virtual camera (else of the drawn camera) with an enabled CharacterController or
//         Rigidbody. So when the view hands over to a drone's camera, the drone is the
//         body, and creatures' controllers are never taken for the player's. With no
//         such ancestor (a view not carried by its body), the active, enabled
//         CharacterController nearest to the view;
//   stick the one active FloatingJoystick; look area: the one active TouchLookArea.
// A game whose body is neither (a drone moved by its own code alone) registers a rig
// finder that names its body and view while it is in control; a finder that leaves a
// member empty lets the default above stand for it.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Result.h"

namespace engine {

class Camera;
class GameObject;
class Transform;
class World;

struct BotRig {
    Transform* body = nullptr;
    Camera* view = nullptr;
};

using BotRigFinder = std::function<BotRig(World&)>;
// Replaces the game's finder (none: the defaults alone). Main thread, between frames.
void SetBotRigFinder(BotRigFinder finder);
// The rig for this frame, or why there is none ("no camera renders the frame", "no
// active, enabled CharacterController").
Result<BotRig> FindBotRig(World& world);
// The view alone (aiming needs no body), or null.
Camera* FindBotView(World& world);

// What the bot walks to and aims at for an object: the world box around the mesh
// renderers on it and its active children, else around its enabled colliders (triggers
// included: a volume is aimed at by its box), else its position (an empty box).
struct BotTargetBox {
    Vec3 min{0}, max{0};
    Vec3 centre() const { return (min + max) * 0.5f; }
};
BotTargetBox BotTargetBounds(const GameObject& object);
Vec3 BotTargetPoint(const GameObject& object);

} // namespace engine
