#include "trees/tree_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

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
      treeScale(g.treeScale), parametricTurtle(g.parametric), tropism(g.tropism), susceptibility(g.susceptibility) {
    state.scale = {g.scaleX, g.scaleY, g.scaleZ};
    state.angle = g.angle;
    state.scaleFactor = g.scaleFactor;
    state.stepSize = g.stepSize;
}

Mat4 TreeGenerator::treeToWorld() const {
    return modelMatrixFor({0.0f, treeYPos, 0.0f}, kTreeRotationDegrees, {treeScale, treeScale, treeScale});
}

namespace {

// One walk of the turtle over a tree string: the string is read symbol by
// symbol, a segment or a leaf is placed where the turtle stands, turns, rolls
// and the bracket stack move it. Separate from TreeGenerator so that each step
// is a short function of its own.
class TurtleWalk {
public:
    TurtleWalk(TreeGenerator& generator, std::vector<Mat4>& branchMatrices, std::vector<Mat4>& leafMatrices)
        : g_(generator), branches_(branchMatrices), leaves_(leafMatrices),
          segmentLimit_(asLevel(generator.trunkMaxSpawnLevel)), leafLevel_(asLevel(generator.leafSpawnLevel)),
          radians_(generator.state.angle * kDegreesToRadians), c_(std::cos(radians_)), s_(std::sin(radians_)) {
        for (std::uint64_t n = 0; n <= kKeptRuns; ++n) {
            runCos_[n] = std::cos(static_cast<float>(n) * radians_);
            runSin_[n] = std::sin(static_cast<float>(n) * radians_);
        }
    }

    void walk(ModuleStringView modules) {
        const std::string_view symbols = modules.symbols;
        reserveFor(branches_, symbols, 'F');
        reserveFor(leaves_, symbols, 'L');
        if (g_.parametricTurtle) {
            walkModules(modules);
            return;
        }
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            switch (symbols[i]) {
            case 'F': placeSegment(i); break;
            case 'f': step(); break;
            case 'L': placeLeaf(i); break;
            case '+': turnHeading(-s_); break;
            case '-': turnHeading(s_); break;
            case '&': turnBoth(s_); break;
            case '^': turnBoth(-s_); break;
            case '\\':
            case '/': i = rollRun(symbols, i); break;
            case '|': g_.state.heading = -g_.state.heading; break;
            case '!': scaleWidth(g_.state.scaleFactor); break;
            case '\'': scaleWidth(1.0f / g_.state.scaleFactor); break;
            case '[': save(i); break;
            case ']': restore(i); break;
            default: break;
            }
        }
    }

    // A parametric file's string: a module's first parameter, where it has
    // one, gives the distance, angle or width of its symbol; "$" levels the
    // turtle; tropism bends it after every move forward.
    void walkModules(ModuleStringView modules) {
        const std::string_view symbols = modules.symbols;
        const bool counted = modules.parameterCounts.size() == symbols.size();
        std::size_t offset = 0;
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            std::size_t count = counted ? modules.parameterCounts[i] : 0;
            count = std::min(count, modules.parameters.size() - std::min(offset, modules.parameters.size()));
            const std::optional<double> p = count > 0 ? std::optional<double>(modules.parameters[offset]) : std::nullopt;
            offset += count;
            switch (symbols[i]) {
            case 'F':
                if (placeSegment(i, p ? distance(*p) : g_.state.stepSize)) bend();
                break;
            case 'f':
                move(p ? distance(*p) : g_.state.stepSize);
                bend();
                break;
            case 'L': placeLeaf(i); break;
            case '+': turnHeadingBy(-turnOf(p)); break;
            case '-': turnHeadingBy(turnOf(p)); break;
            case '&': turnBothBy(turnOf(p)); break;
            case '^': turnBothBy(-turnOf(p)); break;
            case '\\': roll(-turnOf(p)); break;
            case '/': roll(turnOf(p)); break;
            case '|': g_.state.heading = -g_.state.heading; break;
            case '$': levelLeft(); break;
            case '!':
                if (p) {
                    g_.state.scale.x = g_.state.scale.z = distance(*p);
                } else {
                    scaleWidth(g_.state.scaleFactor);
                }
                break;
            case '\'': scaleWidth(1.0f / g_.state.scaleFactor); break;
            case '[': save(i); break;
            case ']': restore(i); break;
            default: break;
            }
        }
    }

    // What the walk's bounds left out, once each.
    void report(std::ostream& out) const {
        if (droppedSegments_ > 0) {
            out << "Tree has more than " << g_.maxMatrices << " branch segments; " << droppedSegments_
                << " of them were left out." << std::endl;
        }
        if (droppedLeaves_ > 0) {
            out << "Tree has more than " << g_.maxMatrices << " leaves; " << droppedLeaves_
                << " of them were left out." << std::endl;
        }
        if (stackOverflowed_) {
            out << "Tree string nests \"[\" deeper than " << g_.maxStackDepth
                << "; the deeper branches go on from where their inner branch ended." << std::endl;
        }
    }

private:
    // Rolls come in runs ("/////") about the heading; short runs are the common
    // case, their cosines and sines are worked out once.
    static constexpr std::uint64_t kKeptRuns = 16;

    // Each placeable symbol adds at most one matrix. Reserving that much up front
    // avoids copying the lists as they grow; pages that stay unused cost nothing.
    void reserveFor(std::vector<Mat4>& list, std::string_view symbols, char symbol) const {
        const auto wanted = static_cast<std::size_t>(std::count(symbols.begin(), symbols.end(), symbol));
        list.reserve(std::min(list.size() + wanted, std::max(list.size(), g_.maxMatrices)));
    }

    void step() { move(g_.state.stepSize); }

    void move(float length) {
        g_.state.position += length * g_.state.heading;
        ++g_.state.level;
    }

    // Places a segment of the given length and moves over it; false when the
    // level limit skips it (no move).
    bool placeSegment(std::size_t i, float length) {
        TurtleState& state = g_.state;
        if (state.level > segmentLimit_) {
            ++g_.tally.segmentsPastTrunkLevel;
            return false;
        }
        if (branches_.size() < g_.maxMatrices) {
            Vec3 size = state.scale;
            // The mesh spans one step at the segment's length scale; another
            // length stretches it to match.
            if (length != state.stepSize && state.stepSize != 0.0f) size.y *= length / state.stepSize;
            branches_.push_back(placed(state.position, state.heading, size));
        } else {
            if (droppedSegments_ == 0) g_.tally.firstDroppedSegment = i;
            ++droppedSegments_;
        }
        move(length);
        return true;
    }

    void placeSegment(std::size_t i) { placeSegment(i, g_.state.stepSize); }

    // A module's distance or width, bounded so that tree space stays finite
    // whatever the numbers a rule computes.
    static float distance(double value) {
        constexpr double kFarthest = 1e9;
        return static_cast<float>(std::clamp(value, -kFarthest, kFarthest));
    }

    // A turn's angle in radians: the module's degrees, or the file's angle.
    float turnOf(const std::optional<double>& degrees) const {
        if (!degrees) return radians_;
        return static_cast<float>(std::fmod(*degrees, 360.0)) * kDegreesToRadians;
    }

    void turnHeadingBy(float radians) {
        TurtleState& state = g_.state;
        state.heading = rotated(state.heading, unit(state.left), std::cos(radians), std::sin(radians));
    }

    void turnBothBy(float radians) {
        TurtleState& state = g_.state;
        const Vec3 k = unit(cross(state.heading, state.left));
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        state.heading = rotated(state.heading, k, c, s);
        state.left = rotated(state.left, k, c, s);
    }

    void roll(float radians) {
        TurtleState& state = g_.state;
        state.left = rotated(state.left, unit(state.heading), std::cos(radians), std::sin(radians));
    }

    // "$": rolls about the heading until the axis that "&" and "^" turn about
    // lies level, so that side branches spread sideways, not up or down.
    // Heading straight up or down has no level axis; nothing changes then.
    void levelLeft() {
        TurtleState& state = g_.state;
        const Vec3 across = cross(Vec3{0.0f, 1.0f, 0.0f}, state.heading);
        const float length = std::sqrt(dot(across, across));
        if (!(length > 1e-6f)) return;
        state.left = unit(cross((1.0f / length) * across, state.heading));
    }

    // Tropism: the heading turns toward the direction by susceptibility x
    // |heading x direction| radians, so a branch bends the more the further
    // it points away, and not at all along the direction.
    void bend() {
        if (g_.susceptibility == 0.0f) return;
        TurtleState& state = g_.state;
        const Vec3 axis = cross(state.heading, g_.tropism);
        const float length = std::sqrt(dot(axis, axis));
        if (!(length > 1e-6f)) return;
        const Vec3 k = (1.0f / length) * axis;
        const float angle = g_.susceptibility * length;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        state.heading = rotated(state.heading, k, c, s);
        state.left = rotated(state.left, k, c, s);
    }

    void placeLeaf(std::size_t i) {
        TurtleState& state = g_.state;
        if (state.level < leafLevel_) {
            ++g_.tally.leavesBelowLeafLevel;
            return;
        }
        if (leaves_.size() < g_.maxMatrices) {
            leaves_.push_back(placed(state.position, state.heading, {4.0f, 4.0f, 4.0f}));
        } else {
            if (droppedLeaves_ == 0) g_.tally.firstDroppedLeaf = i;
            ++droppedLeaves_;
        }
        ++state.level;
    }

    // No symbol changes the angle, so one cosine and sine serve the whole walk.
    // A turn about heading or left leaves that vector where it is (a rotation
    // keeps its axis), so only the other one is rotated.
    void turnHeading(float sine) {
        TurtleState& state = g_.state;
        state.heading = rotated(state.heading, unit(state.left), c_, sine);
    }

    void turnBoth(float sine) {
        TurtleState& state = g_.state;
        const Vec3 k = unit(cross(state.heading, state.left));
        state.heading = rotated(state.heading, k, c_, sine);
        state.left = rotated(state.left, k, c_, sine);
    }

    // A run of rolls about the heading, which they do not move, is one turn by
    // its net angle. Returns the index of the run's last symbol.
    std::size_t rollRun(std::string_view symbols, std::size_t i) {
        std::int64_t net = 0;
        for (; i < symbols.size() && (symbols[i] == '/' || symbols[i] == '\\'); ++i) {
            net += symbols[i] == '/' ? 1 : -1;
        }
        if (net != 0) {
            const std::uint64_t n = net < 0 ? 0 - static_cast<std::uint64_t>(net) : static_cast<std::uint64_t>(net);
            const float runRadians = static_cast<float>(net) * radians_;
            const float rc = n <= kKeptRuns ? runCos_[n] : std::cos(runRadians);
            const float rs = n <= kKeptRuns ? (net < 0 ? -runSin_[n] : runSin_[n]) : std::sin(runRadians);
            g_.state.left = rotated(g_.state.left, unit(g_.state.heading), rc, rs);
        }
        return i - 1;
    }

    void scaleWidth(float factor) {  // "!" thinner, "'" thicker
        g_.state.scale.x *= factor;
        g_.state.scale.z *= factor;
    }

    void save(std::size_t i) {
        if (g_.stack.size() < g_.maxStackDepth) {
            g_.stack.push_back(g_.state);
        } else {
            if (!stackOverflowed_) g_.tally.firstUnsavedState = i;
            ++g_.unsavedStates;
            stackOverflowed_ = true;
        }
        g_.tally.deepestNesting = std::max<std::uint64_t>(g_.tally.deepestNesting, g_.stack.size() + g_.unsavedStates);
    }

    // A "]" without its "[" has nothing to restore and is ignored.
    void restore(std::size_t i) {
        if (g_.unsavedStates > 0) {
            --g_.unsavedStates;
        } else if (!g_.stack.empty()) {
            g_.state = g_.stack.back();
            g_.stack.pop_back();
        } else {
            if (g_.tally.unmatchedCloses == 0) g_.tally.firstUnmatchedClose = i;
            ++g_.tally.unmatchedCloses;
        }
    }

    TreeGenerator& g_;
    std::vector<Mat4>& branches_;
    std::vector<Mat4>& leaves_;
    const std::uint64_t segmentLimit_;
    const std::uint64_t leafLevel_;
    const float radians_;
    const float c_;
    const float s_;
    std::array<float, kKeptRuns + 1> runCos_{};
    std::array<float, kKeptRuns + 1> runSin_{};
    std::uint64_t droppedSegments_ = 0;
    std::uint64_t droppedLeaves_ = 0;
    bool stackOverflowed_ = false;
};

}  // namespace

void TreeGenerator::walk(std::vector<Mat4>& branchMatrices, std::vector<Mat4>& leafMatrices,
                         ModuleStringView modules, std::ostream& out) {
    tally = WalkTally{};
    TurtleWalk turtle(*this, branchMatrices, leafMatrices);
    turtle.walk(modules);
    turtle.report(out);
}

}  // namespace orv
