#pragma once
// A prop that shatters: it switches itself off and leaves a block of cubesInRow³ small
// cubes (each cubeSize across and weighing cubeSize) in its place, then blows every
// body within explosionRadius apart. It goes off when an object named exactly "Floor"
// enters its trigger, or on the desk-testing key T. The debris stays in the scene.
#include "engine/core/World.h"

namespace game {

class Explosion : public engine::Behaviour {
public:
    float cubeSize = 0.2f;        // edge of one debris cube (units), and its mass
    int cubesInRow = 5;           // cubes per edge of the debris block
    float cubesPivotDistance = 0; // cubeSize x cubesInRow / 2 (runtime)
    engine::Vec3 cubesPivot{0};   // the block's centre offset (runtime)
    float explosionForce = 50;
    float explosionRadius = 4;    // units
    float explosionUpward = 0.4f; // upward modifier of the blast

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void explode();
    void createPiece(int x, int y, int z);

    engine::Status Validate() const override;
    static void Reflect(engine::Reflector<Explosion>& r);
};

} // namespace game
