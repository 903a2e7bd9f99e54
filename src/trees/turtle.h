#pragma once
// The turtle that walks the tree string, and the orientation of what it places.
#include <cstdint>
#include <string_view>

#include "render/matrix.h"

namespace orv {

// The symbols the tree generator acts on; every other symbol changes nothing.
inline constexpr std::string_view kTurtleSymbols = "FfL+-&^\\/|!'[]";

// Copied by value; "[" saves a whole state, "]" restores it.
struct TurtleState {
    Vec3 position{0.0f, 0.0f, 0.0f};  // tree space
    Vec3 heading{0.0f, 1.0f, 0.0f};   // direction of travel, unit length up to rounding
    Vec3 left{1.0f, 0.0f, 0.0f};      // perpendicular to heading
    Vec3 scale{6.0f, 1.0f, 6.0f};     // of the next segment: x and z its width, y its length
    float angle = 30.0f;              // degrees, every rotation symbol
    float scaleFactor = 0.9f;         // width factor of "!" and "'"
    float stepSize = 2.0f;
    std::uint64_t level = 0;  // segments, leaves and blank moves on the path from the root
};

// The rotation that turns (0, 1, 0) onto the unit direction d.
Mat4 rotationFromUp(Vec3 d);

// The orientation of a segment or leaf placed with the given heading. Straight
// down has no unique rotation axis from up, so it is a half turn about X.
Mat4 orientationFor(Vec3 heading);

}  // namespace orv
