#include "trees/tree_generator.h"

#include <algorithm>
#include <array>
#include <cmath>


namespace orv {

namespace {

std::uint64_t asLevel(std::int32_t setting) {
    // Sign-extended on purpose: a negative limit becomes a huge level.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(setting));
}

Vec3 unit(Vec3 v) { return (1.0f / std::sqrt(dot(v, v))) * v; }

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

Mat4 TreeGenerator::treeToWorld() const {
    return modelMatrixFor({0.0f, treeYPos, 0.0f}, kTreeRotationDegrees, {treeScale, treeScale, treeScale});
}

void TreeGenerator::walk(std::vector<Mat4>& branchMatrices, std::vector<Mat4>& leafMatrices,
                         std::string_view symbols, std::ostream& out) {
    tally = WalkTally{};

    // Each placeable symbol adds at most one matrix. Reserving that much up front
    // avoids copying the lists as they grow; pages that stay unused cost nothing.
    const auto reserveFor = [&](std::vector<Mat4>& list, char symbol) {
        const auto wanted = static_cast<std::size_t>(std::count(symbols.begin(), symbols.end(), symbol));
        list.reserve(std::min(list.size() + wanted, std::max(list.size(), maxMatrices)));
    };
    reserveFor(branchMatrices, 'F');
    reserveFor(leafMatrices, 'L');

    const std::uint64_t segmentLimit = asLevel(trunkMaxSpawnLevel);
    const std::uint64_t leafLevel = asLevel(leafSpawnLevel);
    std::uint64_t droppedSegments = 0;
    std::uint64_t droppedLeaves = 0;
    bool stackOverflowed = false;

    // No symbol changes the angle, so one cosine and sine serve the whole walk.
    // A turn about heading or left leaves that vector where it is (a rotation
    // keeps its axis), so only the other one is rotated.
    const float radians = state.angle * kDegreesToRadians;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const auto turnHeading = [this, c](float sine) {
        state.heading = rotated(state.heading, unit(state.left), c, sine);
    };
    const auto turnBoth = [this, c](float sine) {
        const Vec3 k = unit(cross(state.heading, state.left));
        state.heading = rotated(state.heading, k, c, sine);
        state.left = rotated(state.left, k, c, sine);
    };
    // Rolls come in runs ("/////") about the heading, which they do not move, so a
    // run is one turn by its net angle. Short runs are the common case.
    constexpr std::uint64_t kKeptRuns = 16;
    std::array<float, kKeptRuns + 1> runCos{};
    std::array<float, kKeptRuns + 1> runSin{};
    for (std::uint64_t n = 0; n <= kKeptRuns; ++n) {
        runCos[n] = std::cos(static_cast<float>(n) * radians);
        runSin[n] = std::sin(static_cast<float>(n) * radians);
    }
    const auto roll = [&](std::int64_t net) {
        if (net == 0) return;
        const std::uint64_t n = net < 0 ? 0 - static_cast<std::uint64_t>(net) : static_cast<std::uint64_t>(net);
        const float runRadians = static_cast<float>(net) * radians;
        const float rc = n <= kKeptRuns ? runCos[n] : std::cos(runRadians);
        const float rs = n <= kKeptRuns ? (net < 0 ? -runSin[n] : runSin[n]) : std::sin(runRadians);
        state.left = rotated(state.left, unit(state.heading), rc, rs);
    };

    for (std::size_t i = 0; i < symbols.size(); ++i) {
        switch (symbols[i]) {
        case 'F':
            if (state.level > segmentLimit) {
                ++tally.segmentsPastTrunkLevel;
                break;
            }
            if (branchMatrices.size() < maxMatrices) {
                branchMatrices.push_back(placed(state.position, state.heading, state.scale));
            } else {
                if (droppedSegments == 0) tally.firstDroppedSegment = i;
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
            if (state.level < leafLevel) {
                ++tally.leavesBelowLeafLevel;
                break;
            }
            if (leafMatrices.size() < maxMatrices) {
                leafMatrices.push_back(placed(state.position, state.heading, {4.0f, 4.0f, 4.0f}));
            } else {
                if (droppedLeaves == 0) tally.firstDroppedLeaf = i;
                ++droppedLeaves;
            }
            ++state.level;
            break;
        case '+': turnHeading(-s); break;
        case '-': turnHeading(s); break;
        case '&': turnBoth(s); break;
        case '^': turnBoth(-s); break;
        case '\\':
        case '/': {
            std::int64_t net = 0;
            for (; i < symbols.size() && (symbols[i] == '/' || symbols[i] == '\\'); ++i) {
                net += symbols[i] == '/' ? 1 : -1;
            }
            --i;  // back onto the run's last symbol; the loop steps past it
            roll(net);
            break;
        }
        case '|':
            state.heading = -state.heading;
            break;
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
                if (!stackOverflowed) tally.firstUnsavedState = i;
                ++unsavedStates;
                stackOverflowed = true;
            }
            tally.deepestNesting = std::max<std::uint64_t>(tally.deepestNesting, stack.size() + unsavedStates);
            break;
        case ']':
            // A "]" without its "[" has nothing to restore and is ignored.
            if (unsavedStates > 0) {
                --unsavedStates;
            } else if (!stack.empty()) {
                state = stack.back();
                stack.pop_back();
            } else {
                if (tally.unmatchedCloses == 0) tally.firstUnmatchedClose = i;
                ++tally.unmatchedCloses;
            }
            break;
        default: break;
        }
    }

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
