#pragma once
// The benchmark map: a 60 × 60 m floor with 50 boxes, 30 trigger volumes, 40 creatures
// (a capsule body, a trigger sphere and a kinematic rigid body each, as the chasing
// creatures have) and one player (a character controller). Built in code with a fixed
// seed, so every run measures the same scene.
#include <random>
#include <vector>

#include "engine/core/CoreTypes.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"

namespace engine::bench {

struct BenchMap {
    static constexpr int kBoxes = 50;
    static constexpr int kVolumes = 30;
    static constexpr int kCreatures = 40;
    static constexpr float kHalf = 30;

    World world;
    std::vector<GameObject*> boxes, volumes, creatures;
    GameObject* player = nullptr;
    std::mt19937 rng{7};

    explicit BenchMap(bool dynamicBoxes = false) {
        Log::SetEcho(false);
        RegisterCoreTypes();
        RegisterPhysicsTypes();
        world.MakeCurrent();
        Box("Floor", Vec3(0, -0.5f, 0), Vec3(2 * kHalf, 1, 2 * kHalf), "Ground");
        std::uniform_real_distribution<float> where(-kHalf + 3, kHalf - 3), size(1, 2.5f);
        for (int i = 0; i < kBoxes; ++i) {
            const Vec3 s(size(rng), size(rng), size(rng));
            Vec3 p(where(rng), s.y * 0.5f, where(rng));
            if (glm::length(Vec3(p.x, 0, p.z)) < 4) p.x += 8; // keep the middle free for the player
            GameObject* box = Box("Box", p, s, "Default");
            if (dynamicBoxes) box->AddComponent<Rigidbody>();
            boxes.push_back(box);
        }
        for (int i = 0; i < kVolumes; ++i) {
            GameObject* v =
                Box("Volume", Vec3(where(rng), 1, where(rng)), Vec3(3, 2, 3), "Default");
            v->GetComponent<Collider>()->SetIsTrigger(true);
            volumes.push_back(v);
        }
        for (int i = 0; i < kCreatures; ++i) {
            GameObject* c = world.CreateObject("Creature");
            c->layer = Layers::NameToLayer("Enemy");
            c->transform().SetPosition(CreaturePlace(i, 0));
            auto* body = c->AddComponent<CapsuleCollider>();
            body->SetRadius(0.4f);
            body->SetHeight(1.6f);
            body->SetCenter(Vec3(0, 0.8f, 0));
            auto* reach = c->AddComponent<SphereCollider>();
            reach->SetRadius(1);
            reach->SetIsTrigger(true);
            c->AddComponent<Rigidbody>()->SetIsKinematic(true);
            creatures.push_back(c);
        }
        player = world.CreateObject("Player");
        player->layer = Layers::NameToLayer("Player");
        player->tag = "Player";
        player->transform().SetPosition(Vec3(0, 1.08f, 0));
        player->AddComponent<CharacterController>();
        player->AddComponent<CapsuleCollider>();
        physics().Step(0.02f);
    }

    // Creature i on a circle round the middle, moved on by `phase` radians.
    static Vec3 CreaturePlace(int i, float phase) {
        const float radius = 6 + static_cast<float>(i % 8) * 2.8f;
        const float a = static_cast<float>(i) * 0.7f + phase * (i % 2 ? 1.0f : -1.0f);
        return Vec3(radius * std::cos(a), 0, radius * std::sin(a));
    }

    GameObject* Box(const char* name, const Vec3& p, const Vec3& s, const char* layer) {
        GameObject* go = world.CreateObject(name);
        go->transform().SetPosition(p);
        go->layer = Layers::NameToLayer(layer);
        go->AddComponent<BoxCollider>()->SetSize(s);
        return go;
    }

    PhysicsSystem& physics() { return world.GetSystem<PhysicsSystem>(); }
};

} // namespace engine::bench
