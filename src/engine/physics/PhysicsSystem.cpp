/*
 * Drives one physics step over the Bullet world held in the shared Impl and keeps the registry of
 * colliders and bodies that the step works on. Components register and unregister themselves here,
 * and each holds a raw pointer to its record while the Impl's lists own it. Changes mostly just
 * raise dirty flags; the next Refresh, called from Sync or directly, turns them into Bullet
 * objects. Step depends on its order: sync, simulate, write back, collect events, deliver
 * callbacks.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace physics_detail {

// A function-local static is built on the first call, so a hook can be added even during another
// source's static initialisation.
std::vector<SceneLoadedHook>& Hooks() {
    static std::vector<SceneLoadedHook> hooks;
    return hooks;
}

} // namespace physics_detail

using namespace physics_detail;

// --- PhysicsSystem ----------------------------------------------------------------------

PhysicsSystem::PhysicsSystem() : m_impl(std::make_unique<Impl>()) {
    m_queriesHitTriggers = Physics::defaultQueriesHitTriggers();
}

// Components leave (OnDisable) before the world frees its systems, so no record is left.
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::Run(Phase phase, World& world) {
    if (phase == Phase::FixedStep) Step(world.clock().fixedDeltaTime);
}

void PhysicsSystem::OnSceneLoaded(World& world, const Scene& scene, const Json& settings) {
    // Hooks run in the order they were added. A hook must not add a new one from here: growing the
    // vector would invalidate this loop.
    for (SceneLoadedHook hook : physics_detail::Hooks())
        hook(world, scene, settings);
}

void AddSceneLoadedHook(SceneLoadedHook hook) {
    auto& hooks = physics_detail::Hooks();
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void PhysicsSystem::Sync() {
    Impl& m = *m_impl;
    if (m.matrixVersion != Physics::collisionMatrixVersion()) {
        m.matrixVersion = Physics::collisionMatrixVersion();
        // Bullet takes an object's group and mask when it is added, so a changed layer matrix
        // reaches existing objects only by adding them again.
        for (auto& r : m.colliders)
            if (r->inWorld) m.Readd(*r);
        for (auto& b : m.bodies)
            if (b->inWorld) {
                m.RemoveBody(*b);
                m.AddBody(*b);
            }
    }
    Refresh();
    for (auto& r : m.colliders)
        m.PoseStandalone(*r);
    for (auto& b : m.bodies)
        m.PoseBody(*b);
    if (m.reparented) {
        // A collider changed parents: it may belong to another rigid body now.
        m.reparented = false;
        // The first Refresh ran before the poses revealed the new parent, so membership has to be
        // resolved a second time.
        m_structureDirty = true;
        Refresh();
    }
}

void PhysicsSystem::Refresh() {
    if (!m_structureDirty) return;
    // Cleared before resolving, so a mark made meanwhile is kept for the next Refresh.
    m_structureDirty = false;
    m_impl->ResolveStructure();
}

void PhysicsSystem::Step(float seconds) {
    Impl& m = *m_impl;
    Sync();
    // Read after Sync, which may rebuild bodies, and before the solver changes the velocities.
    for (auto& b : m.bodies)
        if (b->body) b->velocityBeforeStep = ToVec(b->body->getLinearVelocity());
    // With zero substeps Bullet advances by exactly `seconds` in one step, without its own
    // accumulator. At zero seconds nothing moves, but events are still collected and the step
    // counted.
    if (seconds > 0) m.world.stepSimulation(seconds, 0);
    m.WriteBack();
    // Triggers riding on bodies follow them before the pairs are taken.
    for (auto& r : m.colliders)
        m.PoseStandalone(*r);
    m.CollectEvents();
    ++m_steps;
    // Last, so callbacks see written-back poses and a step count that includes this step.
    m.Deliver();
}

Vec3 PhysicsSystem::gravity() const {
    return m_impl->gravity;
}

void PhysicsSystem::SetGravity(const Vec3& g) {
    Impl& m = *m_impl;
    m.gravity = g;
    m.world.setGravity(ToBt(g));
    // Bullet only hands the new gravity to awake bodies; sleeping ones must hear it too.
    for (auto& b : m.bodies)
        if (b->body && b->proxy.dynamic && b->rb->useGravity()) {
            b->body->setGravity(ToBt(g));
            b->body->activate(true);
        }
}

size_t PhysicsSystem::colliderCount() const {
    return m_impl->colliders.size();
}
void PhysicsSystem::ForEachCollider(const std::function<void(const Collider&)>& visit) const {
    for (const auto& r : m_impl->colliders)
        visit(*r->collider);
}
size_t PhysicsSystem::bodyCount() const {
    return m_impl->bodies.size();
}

void PhysicsSystem::Register(Collider& c) {
    if (c.m_record) return;
    auto r = std::make_unique<ColliderRecord>();
    r->collider = &c;
    r->object = &c.gameObject();
    r->isController = dynamic_cast<CharacterController*>(&c) != nullptr;
    c.m_record = r.get();
    // The list holds pointers, so a record's address survives growth and swaps, and m_record stays
    // valid.
    m_impl->colliders.push_back(std::move(r));
    m_structureDirty = true;
}

void PhysicsSystem::Unregister(Collider& c) {
    ColliderRecord* r = c.m_record;
    if (!r) return;
    Impl& m = *m_impl;
    m.RemoveStandalone(*r);
    if (BodyRecord* b = r->body) {
        // Out of the compound now: the shape goes with the record.
        auto it = std::find(b->children.begin(), b->children.end(), r);
        if (it != b->children.end() && b->compound) {
            // The children list must match the compound index for index. Removing index 1 from A,
            // B, C leaves A, C in both.
            const auto index = static_cast<int>(it - b->children.begin());
            b->compound->removeChildShapeByIndex(index);
            std::swap(b->children[index], b->children.back()); // Bullet swaps the same way
            b->children.pop_back();
        }
        b->rebuild = true;
    }
    auto& list = m.colliders;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == r; });
    if (it != list.end()) {
        // Removal swaps with the last record, so the list's order changes.
        std::swap(*it, list.back());
        list.pop_back();
    }
    c.m_record = nullptr;
    m_structureDirty = true;
}

void PhysicsSystem::Register(Rigidbody& rb) {
    if (rb.m_record) return;
    auto b = std::make_unique<BodyRecord>();
    b->rb = &rb;
    b->object = &rb.gameObject();
    rb.m_record = b.get();
    m_impl->bodies.push_back(std::move(b));
    m_structureDirty = true;
}

void PhysicsSystem::Unregister(Rigidbody& rb) {
    BodyRecord* b = rb.m_record;
    if (!b) return;
    Impl& m = *m_impl;
    if (b->body) {
        // Saved on the component before RemoveBody, because the record is about to be freed.
        rb.m_pendingVelocity = ToVec(b->body->getLinearVelocity());
        rb.m_pendingAngularVelocity = ToVec(b->body->getAngularVelocity());
    }
    m.RemoveBody(*b);
    // Colliders outlive the body's record, so their pointers to it are cleared before it goes.
    for (auto& r : m.colliders)
        if (r->body == b) r->body = nullptr;
    auto& list = m.bodies;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == b; });
    if (it != list.end()) {
        std::swap(*it, list.back());
        list.pop_back();
    }
    rb.m_record = nullptr;
    m_structureDirty = true;
}

void PhysicsSystem::MarkShapeChanged(Collider& c) {
    if (ColliderRecord* r = c.m_record) {
        r->shapeDirty = true;
        r->version = 0;
        if (r->body) {
            // A body's child is part of its compound, so a new shape means rebuilding the whole
            // body.
            r->body->rebuild = true;
            m_structureDirty = true;
        }
    }
}

void PhysicsSystem::MarkBodyChanged(Rigidbody& rb) {
    if (rb.m_record) {
        rb.m_record->rebuild = true;
        m_structureDirty = true;
    }
}

} // namespace engine
