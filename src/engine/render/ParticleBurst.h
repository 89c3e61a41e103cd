#pragma once
// Simple particle effects: a burst of `count` particles when the object becomes active
// (blood, dust) and, with `rate` > 0, a steady stream while it stays active (wind).
// Particles live in world space, fly out along the object's forward axis within a cone of
// `spread` degrees, fall with `gravity` and fade out over their lifetime. They advance in
// Update with scaled time, so a paused game freezes them.
//
// `preset` picks a look: Blood, Dust or Wind set every particle field below when the
// component wakes; Custom keeps the fields as the scene sets them.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

enum class ParticlePreset : uint8_t { Custom, Blood, Dust, Wind };
template <> struct EnumNames<ParticlePreset> {
    static constexpr std::array kNames{"Custom", "Blood", "Dust", "Wind"};
};

class ParticleBurst final : public Behaviour {
public:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float lifetime;
    };

    ParticlePreset preset = ParticlePreset::Custom;
    int count = 20;     // particles per burst
    float rate = 0;     // particles per second while playing; 0 = bursts only
    float lifetime = 1; // seconds
    float speed = 2;    // world units per second
    float spread = 45;  // cone, degrees around the forward axis
    float gravity = 1;  // multiples of 9.81 m/s² downwards
    float size = 0.1f;  // world units
    Color color{0.8f, 0.8f, 0.8f, 1};
    bool playOnEnable = true;

    void Play();  // a burst now, and the stream (if rate > 0) until Stop
    void Stop();  // no new particles; those alive finish
    void Clear(); // removes every particle at once
    bool isPlaying() const { return m_playing; }
    int aliveCount() const { return static_cast<int>(m_particles.size()); }
    const std::vector<Particle>& particles() const { return m_particles; }
    Color ColorAt(const Particle& p) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    Status Validate() const override;
    static void Reflect(Reflector<ParticleBurst>& r);

private:
    void Emit(int n);
    float NextUnit();

    std::vector<Particle> m_particles;
    bool m_playing = false;
    float m_streamDebt = 0;
    uint32_t m_seed = 0x9e3779b9u;
};

} // namespace engine
