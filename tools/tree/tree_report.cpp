/*
 * Gathers what growing a tree recorded into one flat report, from which the exit status can be
 * read. checkTree grows the tree and passes it to reportOn, which copies the figures, measures the
 * bounds and then asks for the warnings. Callers that already hold a grown tree start at reportOn.
 */
#include "tree_report.h"

#include "tree_warnings.h"

namespace orv::treetool {

int TreeReport::exitStatus() const {
    if (!readable) return 2;
    return warnings.empty() ? 0 : 1;
}

TreeReport reportOn(const GrownTree& grown, const TreeModels& models) {
    TreeReport report;
    report.path = grown.path;
    report.readable = grown.readable();
    report.demoOutput = grown.demoOutput;
    // An unreadable file keeps only its path and the demo's output; the other fields stay at their
    // defaults, and exitStatus gives 2 whatever the warnings hold.
    if (!report.readable) return report;

    const LSystem& system = grown.system;
    const TreeGenerator& generator = grown.generator;
    const WalkTally& tally = generator.tally;
    report.startingString = moduleStringText(grown.start);
    report.iterations = system.iterations;
    report.lengths = grown.derivation.lengths;
    report.stochastic = system.usesSeed();
    report.seed = system.seed;
    if (report.stochastic) report.spread = measureSpread(grown);
    report.segments = grown.branchMatrices.size();
    report.leaves = grown.leafMatrices.size();
    report.segmentsCutByLevel = tally.segmentsPastTrunkLevel;
    report.leavesCutByLevel = tally.leavesBelowLeafLevel;
    report.leafSpawnLevel = generator.leafSpawnLevel;
    report.trunkMaxSpawnLevel = generator.trunkMaxSpawnLevel;
    report.branchBufferBytes = report.segments * sizeof(Mat4);
    report.leafBufferBytes = report.leaves * sizeof(Mat4);
    report.deepestNesting = tally.deepestNesting;
    const PlacedBounds bounds = placedBounds(grown, models);
    report.treeSpace = bounds.treeSpace;
    report.world = bounds.world;
    report.ownRulesGrown = grown.reading.fileRulesUsed;
    // Comes after the bounds, since the check for non-finite numbers reads them.
    report.warnings = treeWarnings(grown, report.treeSpace);
    return report;
}

TreeReport checkTree(const std::string& path, const TreeModels& models, std::size_t maxBytes,
                     std::optional<std::uint64_t> seed) {
    return reportOn(growTree(path, maxBytes, seed), models);
}

}  // namespace orv::treetool
