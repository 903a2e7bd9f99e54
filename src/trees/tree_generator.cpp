#include "trees/tree_generator.h"

#include <cmath>

#include "trees/tree.h"
#include "trees/tree_string.h"

namespace orv {

namespace {

std::uint64_t asLevel(std::int32_t setting) {
    // Sign-extended on purpose: a negative limit becomes a huge level.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(setting));
}

// Right-handed rotation of v about the unit axis k, given the angle's cosine and sine.
Vec3 rotated(Vec3 v, Vec3 k, float c, float s) {
    return c * v + s * cross(k, v) + ((1.0f - c) * dot(k, v)) * k;
}

// T(position) · O · S(size): O's columns scaled, then the translation.
Mat4 placed(Vec3 position, Vec3 heading, Vec3 size) {
    Mat4 m = orientationFor(heading);
    for (int row = 0; row < 3; ++row) {
        m(0, row) *= size.x;
        m(1, row) *= size.y;
        m(2, row) *= size.z;
    }
    m(3, 0) = position.x;
    m(3, 1) = position.y;
    m(3, 2) = position.z;
    return m;
}

}  // namespace

TreeGenerator::TreeGenerator(const std::string& path, std::ostream& out)
    : TreeGenerator(readTreeGeometry(path, out)) {}

TreeGenerator::TreeGenerator(const TreeGeometry& g)
    : leafSpawnLevel(g.leafSpawnLevel), trunkMaxSpawnLevel(g.trunkMaxSpawnLevel), treeYPos(g.treeYPos),
      treeScale(g.treeScale) {
    state.scale = {g.scaleX, g.scaleY, g.scaleZ};
    state.angle = g.angle;
    state.scaleFactor = g.scaleFactor;
    state.stepSize = g.stepSize;
}

void TreeGenerator::generate(std::shared_ptr<Tree> target) { generate(std::move(target), treeString); }

void TreeGenerator::generate(std::shared_ptr<Tree> target, std::string_view symbols, std::ostream& out) {
    tree = std::move(target);
    tree->position = {0.0f, treeYPos, 0.0f};
    tree->scale = {treeScale, treeScale, treeScale};

    const std::uint64_t segmentLimit = asLevel(trunkMaxSpawnLevel);
    const std::uint64_t leafLevel = asLevel(leafSpawnLevel);
    std::uint64_t droppedSegments = 0;
    std::uint64_t droppedLeaves = 0;
    bool stackOverflowed = false;

    // No symbol changes the angle, so one cosine and sine serve the whole walk.
    const float radians = state.angle * kDegreesToRadians;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const auto turn = [this, c](float sine, Vec3 axis) {
        const Vec3 k = normalize(axis);
        state.heading = rotated(state.heading, k, c, sine);
        state.left = rotated(state.left, k, c, sine);
    };

    for (const char symbol : symbols) {
        switch (symbol) {
        case 'F':
            if (state.level > segmentLimit) break;
            if (tree->branchMatrices.size() < maxMatrices) {
                tree->branchMatrices.push_back(placed(state.position, state.heading, state.scale));
            } else {
                ++droppedSegments;
            }
            state.position += state.stepSize * state.heading;
            ++state.level;
            break;
        case 'f':
            state.position += state.stepSize * state.heading;
            ++state.level;
            break;
        case 'L':
            if (state.level < leafLevel) break;
            if (tree->leafMatrices.size() < maxMatrices) {
                tree->leafMatrices.push_back(placed(state.position, state.heading, {4.0f, 4.0f, 4.0f}));
            } else {
                ++droppedLeaves;
            }
            ++state.level;
            break;
        case '+': turn(-s, state.left); break;
        case '-': turn(s, state.left); break;
        case '&': turn(s, cross(state.heading, state.left)); break;
        case '^': turn(-s, cross(state.heading, state.left)); break;
        case '\\': turn(-s, state.heading); break;
        case '/': turn(s, state.heading); break;
        case '|': state.heading = -state.heading; break;
        case '!':
            state.scale.x *= state.scaleFactor;
            state.scale.z *= state.scaleFactor;
            break;
        case '\'': {
            const float thicker = 1.0f / state.scaleFactor;
            state.scale.x *= thicker;
            state.scale.z *= thicker;
            break;
        }
        case '[':
            if (stack.size() < maxStackDepth) {
                stack.push_back(state);
            } else {
                ++unsavedStates;
                stackOverflowed = true;
            }
            break;
        case ']':
            // A "]" without its "[" has nothing to restore and is ignored.
            if (unsavedStates > 0) {
                --unsavedStates;
            } else if (!stack.empty()) {
                state = stack.back();
                stack.pop_back();
            }
            break;
        default: break;
        }
    }
    tree.reset();

    if (droppedSegments > 0) {
        out << "Tree has more than " << maxMatrices << " branch segments; " << droppedSegments
            << " of them were left out." << std::endl;
    }
    if (droppedLeaves > 0) {
        out << "Tree has more than " << maxMatrices << " leaves; " << droppedLeaves
            << " of them were left out." << std::endl;
    }
    if (stackOverflowed) {
        out << "Tree string nests \"[\" deeper than " << maxStackDepth
            << "; the deeper branches go on from where their inner branch ended." << std::endl;
    }
}

}  // namespace orv
