#pragma once
// The turtle settings of the tree configuration file.
#include <cstdint>
#include <iostream>
#include <string>

#include "render/matrix.h"
#include "trees/tree_config_text.h"

namespace orv {

struct TreeGeometry {
    float scaleX = 6.0f;  // width of a branch segment
    float scaleY = 1.0f;  // length axis of a branch segment
    float scaleZ = 6.0f;
    float treeYPos = 18.7f;  // height of the tree's origin in the world
    float treeScale = 0.05f;
    float angle = 30.0f;  // degrees, every rotation symbol
    float scaleFactor = 0.9f;
    float stepSize = 2.0f;
    std::int32_t leafSpawnLevel = 52;
    std::int32_t trunkMaxSpawnLevel = 52;
    // A file with grammar=parametric: its turtle reads modules' parameters,
    // knows "$", and bends every branch toward the tropism direction by
    // susceptibility x |heading x direction| after each move forward. Files
    // without that setting keep the turtle as it always was.
    bool parametric = false;
    Vec3 tropism{0.0f, 0.0f, 0.0f};  // unit length, or zero: none
    float susceptibility = 0.0f;
};

inline constexpr std::string_view kTropismKey = "tropism";
inline constexpr std::string_view kSusceptibilityKey = "susceptibility";

// The geometry reader: skips rule lines, reports a missing file, bad lines and
// values that are not numbers on out; every key it cannot use keeps its default.
TreeGeometry readTreeGeometry(const std::string& path, std::ostream& out = std::cout);
// The same on a file a tool has read already.
TreeGeometry readTreeGeometry(const TreeFileSource& source, std::ostream& out);

}  // namespace orv
