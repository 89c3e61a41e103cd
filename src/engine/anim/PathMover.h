#pragma once
// Carries its object along a Path at a speed (the slide ride), in Update, by scaled
// time, so a frozen game freezes the ride.
//
//   { "type": "PathMover", "path": "Map/SlidePath", "speed": 8, "faceAlong": true,
//     "playOnStart": false,
//     "onEnd": [ { "object": "Map/Gate", "component": "Door", "operation": "Open" } ] }
//
// A ride starts at the path's first point (the object is put there at once) and moves
// `speed` world units along the path per second. At the last point it stops and reports
// its end once: the callback given to Follow runs, then the scene event onEnd (both
// after the object is placed at the end, so either may start another ride). A ride ends
// without a report when it is stopped,
// replaced by another Follow, or when its path's object is destroyed or unloaded (the
// mover then simply stays where it is). Disabling the mover pauses the ride; enabling
// it again goes on.
#include <functional>

#include "engine/anim/Path.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneEvent.h"

namespace engine {

class PathMover final : public Behaviour {
public:
    Ref<Path> m_path;
    float m_speed = 5;          // world units per second; negative counts as 0
    bool m_faceAlong = false;   // turn the object's forward along the direction of travel
    bool m_playOnStart = false; // ride m_path from Start
    SceneEvent m_onEnd;         // calls made at the end of every ride that reaches it

    // Rides `path` at `speed`, reporting the end through `onEnd`.
    void Follow(Path* path, float speed, std::function<void()> onEnd = {});
    // Rides m_path from its start at m_speed, with no callback.
    void Play();
    // Ends the ride where it is, with no report.
    void Stop();

    bool isMoving() const { return m_moving; }
    // World units travelled along the path in this ride.
    float distance() const { return m_distance; }
    // Rides that reached their end since the mover was made.
    int endCount() const { return m_endCount; }

    void Start() override;
    void Update() override;
    Status Validate() const override;
    static void Reflect(Reflector<PathMover>& r);

private:
    void Place(const Path& path);

    std::function<void()> m_onEndCallback;
    float m_distance = 0;
    bool m_moving = false;
    int m_endCount = 0;
};

} // namespace engine
