/*
 * Grows a tree from one text in a fixed order: rules, derivation, geometry, then the walk that
 * fills the matrices. Every stage prints to one string stream, whose lines become demoOutput in
 * that order. placedBounds is for afterwards, as it needs the matrices and the walked generator.
 */
#include "grown_tree.h"

#include <algorithm>
#include <sstream>

#include "config/settings_text.h"

namespace orv::treetool {

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

GrownTree growTree(const std::string& path, std::size_t maxBytes, std::optional<std::uint64_t> seed,
                   std::uint64_t maxSteps) {
    // Read once; both readers take their lines from this text, as the demo's
    // would from the file.
    return growTree(path, readWholeTextFile(path), maxBytes, seed, maxSteps);
}

GrownTree growTree(const std::string& path, std::optional<std::string> text, std::size_t maxBytes,
                   std::optional<std::uint64_t> seed, std::uint64_t maxSteps) {
    GrownTree grown;
    grown.path = path;
    grown.maxBytes = maxBytes;
    grown.text = std::move(text);
    // Points into grown.text, so it must come after the move above; null stands for an unreadable
    // file.
    const TreeFileSource source{path, grown.text ? &*grown.text : nullptr};
    std::ostringstream out;
    grown.system = LSystem(source, out, &grown.reading);
    // Set after the reader's result is assigned, which would overwrite it, and before derive.
    if (seed) grown.system.seed = *seed;
    grown.start = {grown.system.current, grown.system.parameterCounts, grown.system.parameters};
    const std::uint64_t asked = grown.system.iterations;
    // Lowered only for derive, then restored: a file asking for 5 with maxSteps 3 derives with 3
    // but still reports 5.
    grown.system.iterations = std::min(asked, maxSteps);
    grown.system.derive(maxBytes, out, &grown.derivation);
    grown.system.iterations = asked;
    grown.geometry = readTreeGeometry(source, out);
    grown.generator = TreeGenerator(grown.geometry);
    grown.generator.walk(grown.branchMatrices, grown.leafMatrices, grown.system.modules(), out);
    grown.demoOutput = splitLines(out.str());
    return grown;
}

PlacedBounds placedBounds(const GrownTree& grown, const TreeModels& models) {
    PlacedBounds b;
    addPlaced(b.treeSpace, grown.branchMatrices, models.branch);
    addPlaced(b.treeSpace, grown.leafMatrices, models.leaf);
    b.world = transformedBounds(b.treeSpace, grown.generator.treeToWorld());
    return b;
}

}  // namespace orv::treetool
