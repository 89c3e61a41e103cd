#pragma once
// Colliders: the shapes the physics world knows. A collider takes part while it is
// enabled and its object is active in the hierarchy: it registers with the world's
// PhysicsSystem in OnEnable and leaves in OnDisable, so a disabled collider is hit by
// no query, blocks nothing and is in no trigger.
//
// Pose: every fixed step, and before every query or controller move, a collider is put
// where its transform is (world position, rotation and lossy scale; `center` is in the
// object's local space). A collider under a moving parent therefore moves with it, and
// one moved by a tween blocks where the tween put it.
//
// Rigid bodies: a solid collider belongs to the nearest enabled Rigidbody on its own
// object or an ancestor (attachedRigidbody) and moves with that body. A collider with no
// rigid body is static; moving its transform moves it, as a door does.
//
// Trigger and collision callbacks (Behaviour::OnTriggerEnter/Stay/Exit,
// OnCollisionEnter) are delivered by the physics step, after FixedUpdate and the fixed
// routines of that step, in the order enter, stay, exit:
// - A trigger pair is a trigger collider overlapping another collider (solid or
//   trigger) when at least one of the two has an attached rigid body or belongs to an
//   object with a CharacterController. Two static colliders never make a pair.
// - Enter comes in the first step the two overlap, Stay in every later step they still
//   overlap, Exit in the first step they no longer do. Overlap is tested at each step's
//   poses only: a collider that jumps across a trigger between two steps gets nothing.
// - A collider that is disabled, or whose object is deactivated, while inside ends its
//   pairs: in the next step Exit goes to the side whose object is still active (a
//   one-shot volume that disables its own collider still hears the Exit). A destroyed
//   collider ends its pairs without any Exit, as there is nothing left to name.
//   Enabling it again inside gives a fresh Enter.
// - Each event goes to every behaviour of the collider's object and, when the collider
//   belongs to a rigid body on another object, of the body's object too; disabled
//   behaviours are called as well (enabling a behaviour from a contact is a pattern the
//   game uses), inactive objects are not. The argument is the other collider.
// - An event whose collider was disabled or deactivated by an earlier callback of the
//   same step is dropped; an Enter dropped that way never happened (no Exit follows).
//   This is what lets a one-shot volume switch its collider off in OnTriggerEnter and
//   be sure it fires once even when two colliders of the player enter together.
// - OnCollisionEnter: the first step two solid colliders touch, when at least one of
//   them belongs to a non-kinematic rigid body. CharacterController moves raise none.
// Callbacks may enable, disable, move, create and destroy anything; changes take effect
// for the next query or step.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody;
class PhysicsSystem;
namespace physics_detail {
struct ColliderRecord;
struct Impl;
} // namespace physics_detail

// An axis-aligned box in world space.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0}; // half the size on each axis
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool Contains(const Vec3& p) const;
};

enum class ColliderShape : uint8_t { Box, Sphere, Capsule, Mesh };

class Collider : public Behaviour {
public:
    // Offset of the shape's centre from the object's origin, in the object's local space.
    Vec3 center() const { return m_center; }
    void SetCenter(const Vec3& c);
    bool isTrigger() const { return m_isTrigger; }
    // Switching at run time turns a solid collider into a volume or back; its pairs of
    // the other kind end (with their Exit) in the next step.
    void SetIsTrigger(bool value);

    // The nearest enabled Rigidbody on this object or an ancestor, or null.
    Rigidbody* attachedRigidbody() const;
    // The world box around the collider at its current transform.
    Bounds bounds() const;

    virtual ColliderShape shape() const = 0;
    // The collider's surface as world-space triangles (counter-clockwise seen from
    // outside), appended to `vertices` / `indices`. The navigation bake reads this.
    virtual void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const = 0;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<Collider>& r);

protected:
    // A field that changes the shape was set: a registered collider rebuilds it before
    // the next query or step.
    void ShapeChanged();
    // The shape's pose in world space: the transform with `center` applied.
    Vec3 WorldCenter() const;

private:
    friend class PhysicsSystem;
    friend struct physics_detail::Impl;
    Vec3 m_center{0};
    bool m_isTrigger = false;
    physics_detail::ColliderRecord* m_record = nullptr; // set while registered
};

class BoxCollider : public Collider {
public:
    Vec3 size() const { return m_size; }
    void SetSize(const Vec3& s);
    ColliderShape shape() const override { return ColliderShape::Box; }
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    Status Validate() const override;
    static void Reflect(Reflector<BoxCollider>& r);

private:
    Vec3 m_size{1}; // local units, before the object's scale
};

class SphereCollider : public Collider {
public:
    float radius() const { return m_radius; }
    void SetRadius(float r);
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    Status Validate() const override;
    static void Reflect(Reflector<SphereCollider>& r);

private:
    float m_radius = 0.5f; // scaled by the largest axis of the object's scale
};

enum class Axis : uint8_t { X, Y, Z };
template <> struct EnumNames<Axis> { static constexpr std::array kNames{"X", "Y", "Z"}; };

class CapsuleCollider : public Collider {
public:
    float radius() const { return m_radius; }
    void SetRadius(float r);
    // End to end, caps included; a height below twice the radius makes a sphere.
    float height() const { return m_height; }
    void SetHeight(float h);
    Axis direction() const { return m_direction; }
    void SetDirection(Axis a);
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    Status Validate() const override;
    static void Reflect(Reflector<CapsuleCollider>& r);

protected:
    float m_radius = 0.5f;
    float m_height = 2.0f;
    Axis m_direction = Axis::Y;
};

// A triangle mesh for static level geometry. On a non-kinematic rigid body it is
// replaced by the convex hull of its vertices (a moving concave mesh is not supported).
// Triangles are index triples into `vertices`, in the object's local space.
class MeshCollider : public Collider {
public:
    const std::vector<Vec3>& vertices() const { return m_vertices; }
    void SetVertices(std::vector<Vec3> vertices);
    const std::vector<int>& triangles() const { return m_triangles; }
    void SetTriangles(std::vector<int> triangles);
    ColliderShape shape() const override { return ColliderShape::Mesh; }
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    Status Validate() const override;
    static void Reflect(Reflector<MeshCollider>& r);

private:
    std::vector<Vec3> m_vertices;
    std::vector<int> m_triangles;
};

} // namespace engine
