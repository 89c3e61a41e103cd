/*
 * Moves an object along a Path by keeping one number, the distance travelled, and turning it into
 * a position on every Update. Follow sets up a ride and places the object at once; Play and Start
 * lead into it with the stored path and speed. Update advances the distance until it reaches the
 * path's length, then reports the end.
 */
#include "engine/anim/PathMover.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void PathMover::Follow(Path* path, float speed, std::function<void()> onEnd) {
    if (!path) {
        Log::Errorf(gameObject().path(),
                    ": PathMover.Follow: no path given; the ride does not start");
        return;
    }
    m_path = path;
    m_speed = speed;
    m_onEndCallback = std::move(onEnd);
    m_distance = 0;
    m_moving = true;
    Place(*path);
}

void PathMover::Play() {
    if (!m_path) {
        Log::Errorf(gameObject().path(), ": PathMover.Play: no path set");
        return;
    }
    Follow(m_path.Get(), m_speed);
}

void PathMover::Stop() {
    m_moving = false;
    m_onEndCallback = nullptr;
}

void PathMover::Start() {
    if (m_playOnStart) Play();
}

void PathMover::Place(const Path& path) {
    transform().SetPosition(path.PointAtDistance(m_distance));
    if (m_faceAlong) {
        const Vec3 direction = path.DirectionAtDistance(m_distance);
        // Coincident points give a zero direction, which defines no rotation, so the object keeps
        // the one it has.
        if (glm::length(direction) > 0) transform().SetRotation(math::LookRotation(direction));
    }
}

void PathMover::Update() {
    if (!m_moving) return;
    const Path* path = m_path.Get();
    if (!path) {
        Stop();
        return;
    }
    const float length = path->length();
    // Clamped to the length, so the last step lands exactly on the end: on a path of 10, 9.8 plus
    // 0.4 gives 10, and the test below sees the ride as over.
    m_distance = std::min(length, m_distance + std::max(0.0f, m_speed) * Time::deltaTime());
    Place(*path);
    if (m_distance < length) return;
    // Cleared before the calls below, so a Follow made from either of them stays in force.
    m_moving = false;
    ++m_endCount;
    // Taken out first: the callback may start the next ride.
    std::function<void()> onEnd = std::move(m_onEndCallback);
    m_onEndCallback = nullptr;
    if (onEnd) onEnd();
    m_onEnd.Invoke();
}

Status PathMover::Validate() const {
    return m_onEnd.CheckStaticArguments();
}

void PathMover::Reflect(Reflector<PathMover>& r) {
    r.Field("path", &PathMover::m_path);
    r.Field("speed", &PathMover::m_speed);
    r.Field("faceAlong", &PathMover::m_faceAlong);
    r.Field("playOnStart", &PathMover::m_playOnStart);
    r.Field("onEnd", &PathMover::m_onEnd);
    r.ReadOnly("moving", &PathMover::isMoving);
    r.ReadOnly("distance", &PathMover::distance);
    r.ReadOnly("endCount", &PathMover::endCount);
    r.Op("Play", &PathMover::Play);
    r.Op("Stop", &PathMover::Stop);
}

} // namespace engine
