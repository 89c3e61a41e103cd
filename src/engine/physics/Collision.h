#pragma once
// What OnCollisionEnter receives: the other side of a new contact.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vec3 point{0};
    // Points out of the other collider, toward the receiver.
    Vec3 normal{0};
    float separation = 0; // negative while the two overlap
};

// Valid for the duration of the callback; keep a Ref<> to anything needed later.
struct Collision {
    Collider* collider = nullptr;   // the other collider
    Rigidbody* rigidbody = nullptr; // its rigid body, if any
    // The other collider's rigid body's object when it has one, else the collider's.
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    // The receiver's velocity minus the other's, at the contact step.
    Vec3 relativeVelocity{0};
    // The total impulse the solver applied at the contacts this step (N·s).
    Vec3 impulse{0};
    std::vector<ContactPoint> contacts;
};

} // namespace engine
