/*
 * Writes a report as one JSON object straight to the stream, with the keys in a fixed order and
 * present in every report. The punctuation is placed by hand: each key after the first brings the
 * comma that ends the value before it, so a key added in between must do the same. Text from the
 * report goes through writeJsonString for quoting, and coordinates through jsonNumber.
 */
#include <ostream>

#include "json_text.h"
#include "number_text.h"
#include "report_writers.h"

namespace orv::treetool {

namespace {

// Empty bounds have no corners to give and become null as a whole; in other bounds a single
// coordinate that is not finite becomes null by itself.
void jsonBounds(std::ostream& out, const Bounds& b) {
    if (b.empty) {
        out << "null";
        return;
    }
    out << "{\"min\": [" << jsonNumber(b.min.x) << ", " << jsonNumber(b.min.y) << ", " << jsonNumber(b.min.z)
        << "], \"max\": [" << jsonNumber(b.max.x) << ", " << jsonNumber(b.max.y) << ", " << jsonNumber(b.max.z)
        << "]}";
}

}  // namespace

void writeReportJson(std::ostream& out, const TreeReport& r) {
    out << "{\n  \"file\": ";
    writeJsonString(out, r.path);
    out << ",\n  \"readable\": " << (r.readable ? "true" : "false");
    out << ",\n  \"exit_status\": " << r.exitStatus();
    out << ",\n  \"starting_string\": ";
    writeJsonString(out, r.startingString);
    out << ",\n  \"iterations\": " << r.iterations << ",\n  \"lengths\": [";
    for (std::size_t k = 0; k < r.lengths.size(); ++k) out << (k ? ", " : "") << r.lengths[k];
    out << "],\n  \"stochastic\": " << (r.stochastic ? "true" : "false") << ",\n  \"seed\": " << r.seed
        << ",\n  \"spread\": ";
    // Without random rules, or with no seeds tried, there is no range to tell; null keeps the key
    // in place for readers.
    if (!r.stochastic || r.spread.seedCount == 0) {
        out << "null";
    } else {
        const auto counts = [&](const SeedSpread::Counts& c) {
            out << "{\"min\": " << c.min << ", \"median\": " << c.median << ", \"max\": " << c.max << '}';
        };
        out << "{\"first_seed\": " << r.spread.firstSeed << ", \"seeds\": " << r.spread.seedCount
            << ", \"segments\": ";
        counts(r.spread.segments);
        out << ", \"leaves\": ";
        counts(r.spread.leaves);
        out << '}';
    }
    out << ",\n  \"segments\": " << r.segments << ",\n  \"leaves\": " << r.leaves
        << ",\n  \"segments_cut_by_level\": " << r.segmentsCutByLevel
        << ",\n  \"leaves_cut_by_level\": " << r.leavesCutByLevel
        << ",\n  \"trunk_max_spawn_level\": " << r.trunkMaxSpawnLevel
        << ",\n  \"leaf_spawn_level\": " << r.leafSpawnLevel
        << ",\n  \"branch_buffer_bytes\": " << r.branchBufferBytes
        << ",\n  \"leaf_buffer_bytes\": " << r.leafBufferBytes << ",\n  \"deepest_nesting\": " << r.deepestNesting
        << ",\n  \"bounds_tree\": ";
    jsonBounds(out, r.treeSpace);
    out << ",\n  \"bounds_world\": ";
    jsonBounds(out, r.world);
    out << ",\n  \"demo_output\": [";
    for (std::size_t i = 0; i < r.demoOutput.size(); ++i) {
        out << (i ? ", " : "");
        writeJsonString(out, r.demoOutput[i]);
    }
    out << "],\n  \"warnings\": [";
    for (std::size_t i = 0; i < r.warnings.size(); ++i) {
        out << (i ? "," : "") << "\n    {\"kind\": ";
        writeJsonString(out, r.warnings[i].kind);
        out << ", \"text\": ";
        writeJsonString(out, r.warnings[i].text);
        out << '}';
    }
    // An empty list closes on its own line as "[]"; otherwise the bracket moves to a new line
    // below the last warning.
    out << (r.warnings.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace orv::treetool
