#pragma once
// A path through points in the scene, for rides (the slide) and anything that follows a
// route. The points are either listed (positions in the path object's local space) or,
// when the list is empty, the path object's children in sibling order, so a designer
// can place them as objects. The path runs through every point: a centripetal
// Catmull-Rom curve (no loops or cusps between unevenly spaced points), or straight
// segments.
//
//   { "name": "SlidePath", "components": [
//       { "type": "Path", "kind": "CatmullRom", "points": [[0, 3, 0], [0, 2, 4], [2, 0, 9]] } ] }
//
// Distances are measured along the curve in world units. The path follows its points
// when they (or the path object) move: the length table is rebuilt at the next query.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class PathKind : uint8_t { CatmullRom, Linear };
template <> struct EnumNames<PathKind> {
    static constexpr std::array kNames{"CatmullRom", "Linear"};
};

class Path final : public Component {
public:
    std::vector<Vec3> m_points; // local to this object; empty: the children's positions
    PathKind m_kind = PathKind::CatmullRom;

    // World units from the first point to the last along the path.
    float length() const;
    // The world position `distance` units along the path, clamped to its ends.
    Vec3 PointAtDistance(float distance) const;
    // The unit direction of travel there (zero for a path of coincident points).
    Vec3 DirectionAtDistance(float distance) const;
    size_t pointCount() const;
    // A point of the path in world space.
    Vec3 GetPoint(size_t index) const;

    // A path needs two points or more.
    Status Validate() const override;
    static void Reflect(Reflector<Path>& r);

private:
    struct Sample {
        float distance; // from the start
        int segment;
        float t; // parameter within the segment
    };
    void Refresh() const;
    Vec3 Evaluate(int segment, float t) const;
    // The segment and parameter at a distance along the path.
    void Locate(float distance, int& segment, float& t) const;

    mutable std::vector<Vec3> m_world;
    mutable std::vector<Sample> m_table;
    mutable std::vector<uint64_t> m_signature;
    mutable std::vector<uint64_t> m_builtSignature;
    mutable std::vector<Vec3> m_builtPoints;
};

} // namespace engine
