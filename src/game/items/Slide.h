#pragma once
// A slide that carries the player along a path away from the kangaroo, used through the
// pick button or simply entered: both take the one path, MoveSlide. From the slide on the
// kangaroo's catch volume no longer catches; a player already caught (the kangaroo's
// attack camera on) is refused without a word. The ride pitches and freezes the look;
// the end of a ride gives it back level, except on the map's last slide (m_slideEndGame),
// which darkens the screen and ends the map when its ride ends. A ride whose path is
// unloaded on the way stops there and ends nothing.
#include "game/items/Items.h"

namespace engine {
class Path;
}

namespace game {

class BoxCollierPlayerKangaroo;

class Slide : public Items {
public:
    engine::Ref<engine::Path> m_pathPlayer;                           // the path the player rides
    engine::Ref<BoxCollierPlayerKangaroo> m_boxCollierPlayerKangaroo; // the kangaroo's catch volume
    float m_speedLine = 8;       // ride speed along the path, world units per second
    float m_rotationPlayer = 40; // camera pitch during the ride, degrees
    bool m_slideEndGame = false; // this slide ends the map
    bool m_riding = false;       // runtime: this slide's ride is under way

    void ReleaseItemNotNumber() override { MoveSlide(); }
    void OnTriggerEnter(engine::Collider& other) override;
    void MoveSlide();

    engine::Status Validate() const override;
    static void Reflect(engine::Reflector<Slide>& r);

private:
    // The ride has reached the path's end.
    void OnRideEnded();
    // The last slide's end: black panel, then the map is won.
    void EndMap();
};

} // namespace game
