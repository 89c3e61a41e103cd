#pragma once
// The physics system's own records behind the components, and the Bullet objects they
// own. Only the physics module's sources include this header.
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class Collider;
class Rigidbody;
} // namespace engine

namespace engine::physics_detail {

inline btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 ToVec(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat ToQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

enum class ProxyKind : uint8_t { Static, Trigger, Controller, Body };

struct ColliderRecord;
struct BodyRecord;

// What the user pointer of every Bullet object of ours points to; the broadphase filter,
// the queries and the event passes read it.
struct Proxy {
    ProxyKind kind = ProxyKind::Static;
    int layer = 0;
    uint32_t mask = ~0u;               // the layers this one collides with
    const GameObject* owner = nullptr; // the attached rigid body's object, else its own
    bool eligible = false;             // has a rigid body or a character controller
    bool dynamic = false;
    bool phantom = false;               // a body with no solid collider: touches nothing
    ColliderRecord* collider = nullptr; // objects of one collider
    BodyRecord* body = nullptr;         // rigid bodies
};

inline Proxy* ProxyOf(const btCollisionObject* o) {
    return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr;
}
inline Proxy* ProxyOf(const btBroadphaseProxy* p) {
    return p ? ProxyOf(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
}

// The shape of one collider at one scale, with the storage a mesh shape points into.
struct ShapeData {
    std::unique_ptr<btCollisionShape> shape;
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
    float volume = 0; // for the centre of mass of a body
};

struct ColliderRecord {
    Collider* collider = nullptr; // valid while registered (until its OnDisable)
    GameObject* object = nullptr;
    bool isController = false;
    bool eligible = false;
    Rigidbody* attached = nullptr;

    ShapeData shape;
    Vec3 builtScale{0};
    bool shapeDirty = true;

    // A collider with no rigid body (or a trigger, or a controller) has an object of its
    // own; a solid collider of a rigid body is a child shape of the body's compound.
    Proxy proxy;
    std::unique_ptr<btCollisionObject> standalone;
    bool inWorld = false;
    bool apart = false; // in the physics system's world apart (see Impl::apart)
    BodyRecord* body = nullptr;
    uint64_t version = 0;              // the transform's worldVersion at the last sync
    const Transform* parent = nullptr; // its parent then: a new one may bring a new rigid body

    // Controllers: the capsule grown by the skin width, swept by Move.
    std::unique_ptr<btCollisionShape> sweepShape;
    std::unique_ptr<btCollisionObject> sweepObject;
};

struct BodyRecord {
    Rigidbody* rb = nullptr;
    GameObject* object = nullptr;
    Proxy proxy;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> phantomShape;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRecord*> children; // in compound child order
    Vec3 centerOfMass{0};       // from the object's origin, in its rotated (unscaled) frame
    Vec3 velocityBeforeStep{0}; // what a collision reports: the solver has changed it since
    uint64_t version = 0;
    bool rebuild = true;
    bool inWorld = false;
};

} // namespace engine::physics_detail
