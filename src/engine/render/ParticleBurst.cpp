/*
 * Simulates small particle effects on the CPU. Play emits a burst at once and opens the stream
 * that Update feeds; Update then moves, ages and removes the particles. The render system reads
 * the survivors and asks ColorAt for their faded colour. A preset has to be applied in Awake
 * before OnEnable calls Play, because Emit reads the fields it sets.
 */
#include "engine/render/ParticleBurst.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

constexpr size_t kMaxParticles = 2000;

} // namespace

void ParticleBurst::Awake() {
    switch (preset) {
    case ParticlePreset::Custom:
        break;
    case ParticlePreset::Blood:
        // With rate 0 this look is a single burst per Play; Wind below is the reverse, count 0
        // with a stream only.
        count = 40, rate = 0, lifetime = 0.8f, speed = 3, spread = 60, gravity = 1, size = 0.06f;
        color = Color(0.45f, 0.02f, 0.02f, 1);
        break;
    case ParticlePreset::Dust:
        // Negative gravity turns the pull round: -9.81 * -0.02 is about +0.2, so dust drifts
        // slowly upwards.
        count = 30, rate = 0, lifetime = 1.6f, speed = 0.8f, spread = 80, gravity = -0.02f,
        size = 0.25f;
        color = Color(0.55f, 0.5f, 0.42f, 0.5f);
        break;
    case ParticlePreset::Wind:
        count = 0, rate = 60, lifetime = 0.6f, speed = 9, spread = 12, gravity = 0, size = 0.08f;
        color = Color(0.85f, 0.9f, 1.0f, 0.45f);
        break;
    }
}

float ParticleBurst::NextUnit() {
    // Its own generator: effects must not shift the game's seeded random sequence.
    m_seed = m_seed * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result is at least 0
    // and below 1.
    return static_cast<float>(m_seed >> 8) / static_cast<float>(1u << 24);
}

void ParticleBurst::Emit(int n) {
    const Vec3 origin = transform().position();
    const Quat rot = transform().rotation();
    const float maxAngle = 0.5f * spread * math::kDeg2Rad;
    // At the cap the rest of the request is dropped, not queued: with 1990 alive, a burst of 40
    // adds 10.
    for (int i = 0; i < n && m_particles.size() < kMaxParticles; ++i) {
        // Uniform over the spherical cap of the cone.
        const float cosA = 1 - NextUnit() * (1 - std::cos(maxAngle));
        // Rounding can push cosA * cosA slightly above 1; the max keeps the square root from
        // giving NaN.
        const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
        const float phi = NextUnit() * 6.2831853f;
        const Vec3 local(sinA * std::cos(phi), sinA * std::sin(phi), cosA);
        // Speeds vary from 60% to 100% of `speed`, and lifetimes below from 70% to 100%, so a
        // burst does not move and vanish as one.
        const float s = speed * (0.6f + 0.4f * NextUnit());
        m_particles.push_back({origin, rot * local * s, 0, lifetime * (0.7f + 0.3f * NextUnit())});
    }
}

void ParticleBurst::Play() {
    m_playing = true;
    // A restart drops the fraction of a particle left over from the previous stream.
    m_streamDebt = 0;
    Emit(count);
}

void ParticleBurst::Stop() {
    m_playing = false;
}
void ParticleBurst::Clear() {
    m_particles.clear();
}

Color ParticleBurst::ColorAt(const Particle& p) const {
    const float fade = 1 - math::Clamp01(p.age / std::max(1e-4f, p.lifetime));
    return Color(color.r, color.g, color.b, color.a * fade);
}

void ParticleBurst::Update() {
    const float dt = Time::deltaTime();
    if (m_playing && rate > 0) {
        // The fraction carries over, so the rate holds at any frame length: rate 60 with dt 0.025
        // gives 1.5, emits 1 and keeps 0.5 for the next frame.
        m_streamDebt += rate * dt;
        const int n = static_cast<int>(m_streamDebt);
        m_streamDebt -= n;
        Emit(n);
    }
    const Vec3 g(0, -9.81f * gravity, 0);
    for (auto& p : m_particles) {
        // Velocity changes before position, so the move uses the new velocity. Particles emitted
        // above take this step too.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleBurst::OnEnable() {
    gameObject().world().GetSystem<RenderSystem>().Add(this);
    if (playOnEnable) Play();
}

void ParticleBurst::OnDisable() {
    m_playing = false;
    m_particles.clear();
    if (auto* rs = gameObject().world().TryGetSystem<RenderSystem>()) rs->Remove(this);
}

Status ParticleBurst::Validate() const {
    if (count < 0) return Status::Error("count: expected a whole number >= 0");
    if (rate < 0) return Status::Error("rate: expected a number >= 0");
    // Written as !(x > 0) so that NaN fails as well as zero and negatives.
    if (!(lifetime > 0)) return Status::Error("lifetime: expected seconds > 0");
    if (!(size > 0)) return Status::Error("size: expected a number > 0");
    return {};
}

void ParticleBurst::Reflect(Reflector<ParticleBurst>& r) {
    r.Field("preset", &ParticleBurst::preset);
    r.Field("count", &ParticleBurst::count);
    r.Field("rate", &ParticleBurst::rate);
    r.Field("lifetime", &ParticleBurst::lifetime);
    r.Field("speed", &ParticleBurst::speed);
    r.Field("spread", &ParticleBurst::spread);
    r.Field("gravity", &ParticleBurst::gravity);
    r.Field("size", &ParticleBurst::size);
    r.Field("color", &ParticleBurst::color);
    r.Field("playOnEnable", &ParticleBurst::playOnEnable);
    r.Op("Play", &ParticleBurst::Play);
    r.Op("Stop", &ParticleBurst::Stop);
    r.ReadOnly("aliveCount", &ParticleBurst::aliveCount);
    r.ReadOnly("isPlaying", &ParticleBurst::isPlaying);
}

} // namespace engine
