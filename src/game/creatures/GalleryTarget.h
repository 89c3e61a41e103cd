#pragma once
// What the gallery's bullets kill: a creature that dies and comes out of its tube again
// later (the chase creature; a test's stand-in).
namespace game {

class GalleryTarget {
public:
    virtual void SpawnAgaiscrimletOne() = 0;

protected:
    ~GalleryTarget() = default;
};

} // namespace game
