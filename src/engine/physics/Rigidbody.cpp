/*
 * Connects the component's properties to a Bullet body held by the physics system. Property
 * setters store the value and report the change, while velocities, forces and sleep act on the
 * body directly. Those calls reach it through Body(), which lets the system finish pending work
 * first and returns null when there is no body; velocities are then kept in the pending fields.
 * OnEnable and OnDisable register and unregister the component. The codec at the top converts
 * constraint flags to and from their JSON names.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {
namespace {

using physics_detail::ToBt;
using physics_detail::ToVec;

struct ConstraintName {
    const char* name;
    RigidbodyConstraints value;
};
// Combined names first, so writing picks the shortest spelling.
constexpr ConstraintName kConstraintNames[] = {
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"None", RigidbodyConstraints::None},
};

uint32_t Bits(RigidbodyConstraints c) {
    return static_cast<uint32_t>(c);
}

} // namespace

std::string FieldCodec<RigidbodyConstraints>::Expected() {
    std::string s = "a constraint name or a list of them:";
    for (const auto& n : kConstraintNames)
        s += Str(" \"", n.name, "\"");
    return s;
}

// An exact match is written as a single string, anything else as a list built greedily from the
// table. FreezePositionY with FreezeRotation is 4 + 112 = 116: no entry equals it, FreezeRotation
// is taken and leaves 4, then FreezePositionY takes the rest.
Json FieldCodec<RigidbodyConstraints>::Write(const RigidbodyConstraints& v, RefContext&) {
    for (const auto& n : kConstraintNames)
        if (n.value == v) return n.name;
    Json list = Json::array();
    uint32_t left = Bits(v);
    // None has no bits and would match any value, so it is skipped here.
    for (const auto& n : kConstraintNames)
        if (Bits(n.value) != 0 && (left & Bits(n.value)) == Bits(n.value)) {
            list.push_back(n.name);
            // Clearing the bits keeps FreezeRotationX and its like from being listed again after
            // FreezeRotation.
            left &= ~Bits(n.value);
        }
    return list;
}

// Accepts one name or a list, whose flags are joined, so repeats do no harm and an empty list
// means None. The target is written only after every name has been recognised, so a failed read
// leaves it unchanged.
Status FieldCodec<RigidbodyConstraints>::Read(RigidbodyConstraints& v, const Json& j, RefContext&) {
    auto one = [](const Json& e, uint32_t& bits) -> Status {
        if (e.is_string())
            for (const auto& n : kConstraintNames)
                if (e.get<std::string>() == n.name) {
                    bits |= Bits(n.value);
                    return {};
                }
        return Status::Error(Str("expected ", Expected(), ", found ", e.dump()));
    };
    uint32_t bits = 0;
    if (j.is_array()) {
        for (const Json& e : j)
            if (Status s = one(e, bits); !s) return s;
    } else if (Status s = one(j, bits); !s) {
        return s;
    }
    v = static_cast<RigidbodyConstraints>(bits);
    return {};
}

// --- properties -----------------------------------------------------------------------

void Rigidbody::SetMass(float m) {
    m_mass = m;
    PropertiesChanged();
}
void Rigidbody::SetDrag(float d) {
    m_drag = d;
    PropertiesChanged();
}
void Rigidbody::SetAngularDrag(float d) {
    m_angularDrag = d;
    PropertiesChanged();
}
void Rigidbody::SetUseGravity(bool value) {
    m_useGravity = value;
    PropertiesChanged();
}
void Rigidbody::SetIsKinematic(bool value) {
    // Setting the same value again must not mark the body as changed.
    if (m_isKinematic == value) return;
    m_isKinematic = value;
    PropertiesChanged();
}
void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    m_constraints = c;
    PropertiesChanged();
}
void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    m_collisionDetection = mode;
    PropertiesChanged();
}

// Tells the system that the body no longer matches the fields. With no record there is nothing to
// mark, and the field simply holds the value.
void Rigidbody::PropertiesChanged() {
    if (!m_record) return;
    if (auto* s = gameObject().world().TryGetSystem<PhysicsSystem>()) s->MarkBodyChanged(*this);
}

// Changes are only marked by the setters, so a pending rebuild is carried out here before anyone
// uses the body. The record is tested again afterwards because the refresh may still leave no
// body. Callers must handle null, and here each method asks anew instead of keeping the pointer.
physics_detail::BodyRecord* Rigidbody::Body() const {
    if (!m_record) return nullptr;
    if (m_record->rebuild || !m_record->body)
        if (auto* s = gameObject().world().TryGetSystem<PhysicsSystem>()) s->Refresh();
    return m_record && m_record->body ? m_record : nullptr;
}

// --- motion ---------------------------------------------------------------------------

Vec3 Rigidbody::velocity() const {
    if (auto* b = Body()) return ToVec(b->body->getLinearVelocity());
    return m_pendingVelocity;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    // Stored in every case, so the value is still there when there is no body or the body is
    // kinematic.
    m_pendingVelocity = v;
    if (auto* b = Body(); b && !m_isKinematic) {
        // The factor works axis by axis: (3, 4, 0) with a factor of (1, 0, 1) becomes (3, 0, 0),
        // so a locked axis gains no velocity.
        b->body->setLinearVelocity(ToBt(v) * b->body->getLinearFactor());
        // Setting a velocity does not wake a Bullet body by itself, and a sleeping one would not
        // move.
        b->body->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (auto* b = Body()) return ToVec(b->body->getAngularVelocity());
    return m_pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    m_pendingAngularVelocity = w;
    if (auto* b = Body(); b && !m_isKinematic) {
        b->body->setAngularVelocity(ToBt(w) * b->body->getAngularFactor());
        b->body->activate(true);
    }
}

Vec3 Rigidbody::position() const {
    return transform().position();
}
Quat Rigidbody::rotation() const {
    return transform().rotation();
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (auto* b = Body()) return ToVec(b->body->getCenterOfMassPosition());
    return transform().position();
}

void Rigidbody::MovePosition(const Vec3& p) {
    transform().SetPosition(p);
}
void Rigidbody::MoveRotation(const Quat& q) {
    transform().SetRotation(q);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (m_isKinematic) return;
    auto* b = Body();
    if (!b) {
        // Out of the world: only the immediate kinds can be kept, as a velocity.
        if (mode == ForceMode::Impulse)
            m_pendingVelocity += force / m_mass;
        else if (mode == ForceMode::VelocityChange)
            m_pendingVelocity += force;
        // Force and Acceleration are dropped here, since there is no coming step for them to act
        // over.
        return;
    }
    btRigidBody& body = *b->body;
    const btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force:
        body.applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Bullet divides a force by the mass, so multiplying first cancels it: an acceleration of
        // 10 on a mass of 2 is applied as 20 and yields 10. VelocityChange below does the same
        // with an impulse.
        body.applyCentralForce(f * m_mass);
        break;
    case ForceMode::Impulse:
        body.applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        body.applyCentralImpulse(f * m_mass);
        break;
    }
    body.activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (m_isKinematic) return;
    auto* b = Body();
    // Unlike AddForce, nothing is kept without a body: the inertia that an impulse needs is known
    // only there.
    if (!b) return;
    btRigidBody& body = *b->body;
    btVector3 t = ToBt(torque);
    // The acceleration kinds ask for an angular acceleration whatever the inertia.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Bullet multiplies a torque by the inverse inertia, so the request is first multiplied by
        // the inertia itself. With an inverse of 0.5 about an axis, a request for 4 becomes a
        // torque of 8, which yields 4. An inverse tensor with determinant 0 cannot be inverted,
        // and the value is then used as a plain torque.
        const btMatrix3x3& inv = body.getInvInertiaTensorWorld();
        if (inv.determinant() != 0) t = inv.inverse() * t;
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        body.applyTorque(t);
    else
        body.applyTorqueImpulse(t);
    body.activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& position, float radius,
                                  float upwardsModifier, ForceMode mode) {
    if (m_isKinematic) return;
    auto* b = Body();
    if (!b) return;
    btVector3 lo, hi;
    b->body->getAabb(lo, hi);
    // The closest point is taken on the body's axis-aligned bounding box, not on its exact shape.
    // A blast inside that box has distance 0 and pushes at full force.
    const Vec3 closest = glm::clamp(position, ToVec(lo), ToVec(hi));
    const float distance = glm::length(closest - position);
    if (radius > 0 && distance > radius) return;
    const Vec3 com = ToVec(b->body->getCenterOfMassPosition());
    // Only the direction uses the lowered point; reach and falloff use the true position. With a
    // modifier of 2 and a centre of mass 2 to the side at the same height, the push points 45
    // degrees upward.
    const Vec3 from = position - math::kUp * upwardsModifier;
    Vec3 dir = com - from;
    const float len = glm::length(dir);
    // A blast right at the centre of mass has no direction to normalise, so it pushes straight up.
    dir = len > 1e-6f ? dir / len : math::kUp;
    // At distance 4 of radius 10 the scale is 0.6, so a force of 100 becomes 60.
    const float scale = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // AddForce acts through the centre of mass, so the blast adds no spin, and it applies the mass
    // rules of the mode.
    AddForce(dir * (force * scale), mode);
}

bool Rigidbody::IsSleeping() const {
    auto* b = Body();
    return b && !m_isKinematic && b->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    auto* b = Body();
    if (!b || m_isKinematic) return;
    // The velocities are cleared first so that the body starts from rest when it next wakes.
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (auto* b = Body()) b->body->activate(true);
}

void Rigidbody::OnEnable() {
    gameObject().world().GetSystem<PhysicsSystem>().Register(*this);
}

void Rigidbody::OnDisable() {
    // The system may already be gone when a component is disabled, whereas OnEnable requires it.
    if (auto* s = gameObject().world().TryGetSystem<PhysicsSystem>()) s->Unregister(*this);
}

Status Rigidbody::Validate() const {
    // Written as a negated comparison so that NaN fails too. A mass of 0 would also divide by zero
    // where AddForce keeps an impulse as a velocity.
    if (!(m_mass > 0)) return Status::Error(Str("mass must be greater than 0, found ", m_mass));
    if (!(m_drag >= 0)) return Status::Error(Str("drag must not be negative, found ", m_drag));
    if (!(m_angularDrag >= 0))
        return Status::Error(Str("angularDrag must not be negative, found ", m_angularDrag));
    return {};
}

// Properties are bound to the setters and not to the fields, so a value set through reflection
// reaches PropertiesChanged or the body just as one set from code does.
void Rigidbody::Reflect(Reflector<Rigidbody>& r) {
    r.Property("mass", &Rigidbody::mass, &Rigidbody::SetMass).Range(0, 1e6);
    r.Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag).Range(0, 1e6);
    r.Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag).Range(0, 1e6);
    r.Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity);
    r.Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic);
    r.Property("constraints", &Rigidbody::constraints, &Rigidbody::SetConstraints);
    r.Property("collisionDetectionMode", &Rigidbody::collisionDetectionMode,
               &Rigidbody::SetCollisionDetectionMode);
    r.Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity);
    r.Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity);
    r.Op("WakeUp", &Rigidbody::WakeUp);
    r.Op("Sleep", &Rigidbody::Sleep);
}

} // namespace engine
