/*
 * Replaces a prop with a grid of small physics cubes, then pushes the bodies around it outward.
 * Start derives the offset that createPiece subtracts from each grid position, so it has to run
 * before the first blast. Both triggers, the key and the floor, lead to explode, which hides the
 * prop, builds the pieces and applies the force last.
 */
#include "game/drone/Explosion.h"

#include "engine/core/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

namespace game {
using namespace engine;

void Explosion::Start() {
    // With the defaults, 0.2 x 5 / 2 gives 0.5 on each axis, so piece x = 0 lies 0.5 below the
    // prop's position and piece x = 4 lies 0.3 above it.
    cubesPivotDistance = cubeSize * static_cast<float>(cubesInRow) / 2;
    cubesPivot = Vec3(cubesPivotDistance);
}

void Explosion::Update() {
    if (Input::GetKeyDown(Key::T)) explode();
}

void Explosion::OnTriggerEnter(Collider& other) {
    if (other.gameObject().name == "Floor") explode();
}

void Explosion::explode() {
    // Once: a prop already gone (the key and the floor in one frame) does not shatter
    // a second time.
    if (!gameObject().activeInHierarchy()) return;
    gameObject().SetActive(false);
    // The count grows with the cube of cubesInRow: 5 makes 125 objects, 10 makes 1000, and 0 makes
    // none while the blast below still runs.
    for (int x = 0; x < cubesInRow; ++x)
        for (int y = 0; y < cubesInRow; ++y)
            for (int z = 0; z < cubesInRow; ++z)
                createPiece(x, y, z);

    const Vec3 at = transform().position();
    for (Collider* hit : Physics::OverlapSphere(at, explosionRadius)) {
        if (!hit) continue;
        if (auto* body = hit->gameObject().GetComponent<Rigidbody>())
            body->AddExplosionForce(explosionForce, at, explosionRadius, explosionUpward);
    }
}

void Explosion::createPiece(int x, int y, int z) {
    World& world = gameObject().world();
    GameObject* piece = world.CreateObject("Piece");
    piece->transform().SetPosition(
        transform().position() +
        cubeSize * Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) -
        cubesPivot);
    piece->transform().SetLocalScale(Vec3(cubeSize));
    if (auto* source = GetComponent<MeshRenderer>(); source && !source->materials().empty()) {
        auto* look = piece->AddComponent<MeshRenderer>();
        look->materials() = source->materials();
    } else {
        piece->AddComponent<MeshRenderer>();
    }
    piece->AddComponent<BoxCollider>();
    piece->AddComponent<Rigidbody>()->SetMass(cubeSize);
}

Status Explosion::Validate() const {
    // Written as a negated comparison so that NaN is refused too; cubeSize <= 0 would let it
    // through.
    if (!(cubeSize > 0)) return Status::Error("cubeSize: expected a number > 0");
    if (cubesInRow < 0) return Status::Error("cubesInRow: expected a count >= 0");
    return {};
}

void Explosion::Reflect(Reflector<Explosion>& r) {
    r.Field("cubeSize", &Explosion::cubeSize);
    r.Field("cubesInRow", &Explosion::cubesInRow);
    r.Field("cubesPivotDistance", &Explosion::cubesPivotDistance);
    r.Field("cubesPivot", &Explosion::cubesPivot);
    r.Field("explosionForce", &Explosion::explosionForce);
    r.Field("explosionRadius", &Explosion::explosionRadius);
    r.Field("explosionUpward", &Explosion::explosionUpward);
    r.Op("explode", &Explosion::explode);
}

} // namespace game
