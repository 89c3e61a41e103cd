#pragma once
// The shooting gallery of the second map. The gallery volume (BoxCheckGameShootScrimletOne)
// keeps the list of creatures (colliders tagged "Enemy") inside it and whether the player
// stands there; the first time the player walks in, the game starts: doors open, lights
// come on, the chase groups release their creatures, and Glimmox (GlimmoxShootGun) fires
// ballistic bullets (BulletGlimmox) at creatures in the volume, only while the player is
// there too. Fifteen kills end the game: creatures hidden and stopped, Glimmox walks off,
// the signs change and the glass pane rises. A kill that lands after the fifteenth (a
// bullet already in flight) counts no further and does not run the end again.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {
class Animator;
class TextMesh;
} // namespace engine

namespace game {

class GlimmoxShootGun;

class BoxCheckGameShootScrimletOne : public engine::Behaviour {
public:
    static constexpr int kKillsToWin = 15;
    static constexpr float kDoorStep = 0.077f;

    // Run time: the creatures in the area, each once however many of its colliders are in.
    std::vector<engine::Ref<engine::Transform>> lstTransScrimletOne;
    std::vector<engine::Ref<engine::GameObject>> m_lstControlScrimletOneChasePlayer;
    std::vector<engine::Ref<engine::Transform>> m_lstDoor;
    std::vector<engine::Ref<engine::GameObject>>
        m_lstObjTextShootScrimletOne; // before, during, after
    engine::Ref<GlimmoxShootGun> m_glimmoxShootGun;
    engine::Ref<engine::GameObject> m_sirGrumbolt;
    std::vector<engine::Ref<engine::GameObject>> m_lstLight;
    engine::Ref<engine::Transform> m_glass;
    engine::Ref<engine::TextMesh> m_txtCountScrimletOneDie;
    int m_countScrimletOneDie = 0;
    bool m_spawnScrimletOne = false;
    bool m_completedShootGun = false;
    bool m_canShoot = false;

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void OnChangedCountScrimletOneDie(engine::Transform* _scrimletOne);
    // An index into the creature list, or none when it is empty or the player is away.
    std::optional<int> RandomCount() const;
    void SetCompletedShootGun(bool _stage) { m_completedShootGun = _stage; }
    bool CompletedShootGun() const { return m_completedShootGun; }
    static void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }

    static void Reflect(engine::Reflector<BoxCheckGameShootScrimletOne>& r);

private:
    // Colliders inside the volume, one entry each: the player and a creature have more
    // than one, and each enters and leaves on its own.
    std::vector<engine::Ref<engine::Transform>> m_enemyColliders;
    int m_playerColliders = 0;
    void StartGame();
    void Sign(size_t index, bool stage);
};

class GlimmoxShootGun : public engine::Behaviour {
public:
    static constexpr float kFlightSeconds = 0.3f; // a bullet reaches its aim point in this
    static constexpr float kAimFactor = 0.4f;     // slerp factor per physics step

    engine::Ref<BoxCheckGameShootScrimletOne> m_boxCheckGameShootScrimletOne;
    engine::Ref<engine::Transform> m_parenBullet;
    engine::Ref<engine::Animator> m_animGlimmox;
    engine::Ref<engine::GameObject> m_bulletPre;
    engine::Ref<engine::Transform> m_posBulletAttacked;
    engine::Ref<engine::Transform> m_targetLookGlimmox;
    engine::Ref<engine::Transform> m_firePoint;
    engine::Ref<engine::Transform> m_posEnd;
    engine::Vec3 m_direction{0};
    engine::Vec3 Vo{0};
    engine::Quat m_rotGoal{1, 0, 0, 0};
    engine::Coroutine m_shootScrimletOne;
    bool m_cantShoot = false;
    bool m_shootFirst = false;

    void OnEnable() override;
    void FixedUpdate() override;

    void ShootScrimletOne();
    engine::Routine IEShootScrimletOne();
    void StopShootScrimletOne();
    void MovePosEnd();
    void OnChangedAnimGlimmox(const std::string& _nameAnim);
    // The launch velocity that brings a body from `origin` to `target` in `time` seconds
    // under `gravity`.
    static engine::Vec3 CalculateVelocity(const engine::Vec3& target, const engine::Vec3& origin,
                                          float time, const engine::Vec3& gravity);
    engine::Vec3 CalculateVelocity(const engine::Vec3& target, const engine::Vec3& origin,
                                   float time) const;

    static void Reflect(engine::Reflector<GlimmoxShootGun>& r);

private:
    void Fire();
};

class BulletGlimmox : public engine::Behaviour {
public:
    static constexpr float kLifeSeconds = 1;

    engine::Ref<BoxCheckGameShootScrimletOne> m_boxCheckGameShootScrimletOne;

    void OnEnable() override;
    void OnCollisionEnter(engine::Collision& collision) override;
    engine::Routine IEHideBullet();
    static void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }

    static void Reflect(engine::Reflector<BulletGlimmox>& r);
};

} // namespace game
