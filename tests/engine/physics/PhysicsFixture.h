#pragma once
// A world for physics tests, built in code and stepped one fixed step at a time, with
// the project-wide physics state (layer names, collision matrix, defaults) reset around
// each test.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/CoreTypes.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "support/Recorder.h"
#include "support/TestProject.h"

namespace engine::testing {

inline void ResetPhysicsGlobals() {
    NameTestProject();
    Physics::ResetCollisionMatrix();
    Physics::SetDefaultGravity(Vec3(0, -9.81f, 0));
    Physics::SetDefaultQueriesHitTriggers(true);
}

// Writes every contact callback into the shared Journal: "<label>+<other>" on enter,
// "<label>=<other>" on stay, "<label>-<other>" on exit, "<label>*<other>" on a collision.
class ContactLog : public Behaviour {
public:
    std::string label = "log";
    Collision lastCollision;
    int collisions = 0;

    void OnTriggerEnter(Collider& other) override { Journal::Add(label + "+" + other.name()); }
    void OnTriggerStay(Collider& other) override { Journal::Add(label + "=" + other.name()); }
    void OnTriggerExit(Collider& other) override { Journal::Add(label + "-" + other.name()); }
    void OnCollisionEnter(Collision& c) override {
        ++collisions;
        lastCollision = c;
        Journal::Add(label + "*" + c.collider->name());
    }
};

class PhysicsTest : public ::testing::Test {
public:
    static constexpr float kStep = 0.02f;

    PhysicsTest() {
        ResetPhysicsGlobals();
        RegisterCoreTypes();
        RegisterPhysicsTypes();
        Journal::Clear();
        world.MakeCurrent();
    }
    ~PhysicsTest() override { ResetPhysicsGlobals(); }

    World world;

    GameObject* Object(const std::string& name, const Vec3& position,
                       const std::string& layer = "Default") {
        GameObject* go = world.CreateObject(name);
        go->transform().SetPosition(position);
        go->layer = Layers::NameToLayer(layer);
        return go;
    }
    GameObject* Box(const std::string& name, const Vec3& position, const Vec3& size,
                    const std::string& layer = "Default", bool trigger = false) {
        GameObject* go = Object(name, position, layer);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return go;
    }
    GameObject* Ball(const std::string& name, const Vec3& position, float radius,
                     bool trigger = false) {
        GameObject* go = Object(name, position);
        auto* s = go->AddComponent<SphereCollider>();
        s->SetRadius(radius);
        s->SetIsTrigger(trigger);
        return go;
    }
    // A floor whose top is at y = 0.
    GameObject* Floor(float size = 40, float thickness = 1, const std::string& layer = "Ground") {
        return Box("Floor", Vec3(0, -thickness * 0.5f, 0), Vec3(size, thickness, size), layer);
    }
    ContactLog* Log(GameObject* go, const std::string& label) {
        auto* log = go->AddComponent<ContactLog>();
        log->label = label;
        return log;
    }
    // One frame holding exactly one fixed step.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i)
            world.Frame(kStep);
    }
    PhysicsSystem& physics() { return world.GetSystem<PhysicsSystem>(); }
};

} // namespace engine::testing
