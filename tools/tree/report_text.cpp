/*
 * Prints one finished TreeReport as plain text, from top to bottom in a fixed order, computing
 * almost nothing itself. An unreadable file ends the report after two lines, since its other
 * fields describe no tree. Seed lines appear just for stochastic rules, and warnings come last.
 * The stream's state is not checked here, so noticing a failed write is left to the caller.
 */
#include <ostream>

#include "number_text.h"
#include "report_writers.h"
#include "symbol_words.h"

namespace orv::treetool {

namespace {

// An empty box is named as such before its corners are read, so they need not hold meaningful
// numbers.
std::string range(const Bounds& b) {
    if (b.empty) return "empty";
    return "x " + fixedThree(b.min.x) + " to " + fixedThree(b.max.x) + ", y " + fixedThree(b.min.y) + " to " +
           fixedThree(b.max.y) + ", z " + fixedThree(b.min.z) + " to " + fixedThree(b.max.z);
}

}  // namespace

void writeReportText(std::ostream& out, const TreeReport& r) {
    out << "Tree file: " << r.path << '\n';
    if (!r.readable) {
        out << "Cannot read the file. The demo would grow its built-in tree.\n";
        return;
    }
    out << "Starting string: " << quoted(r.startingString) << ", " << r.iterations << " rewriting steps asked for\n";
    out << "String length by step:\n";
    // Entry 0 is the starting string before any rewriting, so the step number is the index itself.
    for (std::size_t k = 0; k < r.lengths.size(); ++k) {
        out << "  step " << k << ": " << withThousands(r.lengths[k]) << '\n';
    }
    // Six lengths mean five steps done; with seven asked for, the note below is printed. The empty
    // case is handled apart because 0 - 1 would wrap to a huge unsigned number and hide the note.
    const std::uint64_t done = r.lengths.empty() ? 0 : r.lengths.size() - 1;
    if (done < r.iterations) out << "  (no later step changes the string)\n";
    out << "Segments: " << withThousands(r.segments) << "  Leaves: " << withThousands(r.leaves) << '\n';
    if (r.stochastic) {
        out << "Seed: " << r.seed << " (stochastic rules: each seed grows another tree)\n";
        const SeedSpread& s = r.spread;
        // A count of 0 is measureSpread's mark for a string above its size limit, so the minimum,
        // median and maximum must not be printed then.
        if (s.seedCount == 0) {
            out << "Spread over seeds: not measured, the tree string is over " << withThousands(kSpreadMaxBytes)
                << " bytes\n";
        } else {
            // The range includes both ends: nine seeds from 5 are printed as 5 to 13.
            out << "Spread over seeds " << s.firstSeed << " to " << s.firstSeed + (s.seedCount - 1)
                << " (min, median, max): segments " << withThousands(s.segments.min) << ", "
                << withThousands(s.segments.median) << ", " << withThousands(s.segments.max) << "; leaves "
                << withThousands(s.leaves.min) << ", " << withThousands(s.leaves.median) << ", "
                << withThousands(s.leaves.max) << '\n';
        }
    }
    out << "Cut off by the level limits: " << withThousands(r.segmentsCutByLevel)
        << " segments (trunk_max_spawn_level " << r.trunkMaxSpawnLevel << "), " << withThousands(r.leavesCutByLevel)
        << " leaves (leaf_spawn_level " << r.leafSpawnLevel << ")\n";
    out << "Instance buffers: " << withThousands(r.branchBufferBytes) << " bytes of segment matrices, "
        << withThousands(r.leafBufferBytes) << " bytes of leaf matrices\n";
    out << "Deepest bracket nesting: " << r.deepestNesting << '\n';
    out << "Bounds in tree space: " << range(r.treeSpace) << '\n';
    out << "Bounds in the world: " << range(r.world) << '\n';
    out << "Demo output:\n";
    for (const std::string& line : r.demoOutput) out << "  " << line << '\n';
    if (r.warnings.empty()) {
        out << "No warnings.\n";
    } else {
        out << "Warnings (" << r.warnings.size() << "):\n";
        for (const Warning& w : r.warnings) out << "  " << w.text << '\n';
    }
}

}  // namespace orv::treetool
