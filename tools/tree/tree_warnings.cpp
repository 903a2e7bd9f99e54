/*
 * Turns the traces left by reading, deriving and walking a tree into warnings, each a short key
 * with a sentence. The file's own lines are checked first, then rules that have no effect, symbols
 * nothing acts on, brackets, level limits, the demo's bounds and the finished shape. The checks
 * add to one list, which is handed over at the end. They read the tree string as well as the
 * tallies, so a caller has to ask before that string is emptied.
 */
#include "tree_warnings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string_view>

#include "file_checks.h"
#include "number_text.h"
#include "symbol_words.h"
#include "trees/turtle.h"

namespace orv::treetool {

std::vector<Warning> treeWarnings(const GrownTree& grown, const Bounds& treeSpace) {
    WarningList warnings;
    // Without the file's text there is nothing to check, so the list is empty.
    if (!grown.text) return warnings.take();
    // Adds to the list itself as well as returning the rule lines used further down.
    const FileFindings findings = checkFileLines(*grown.text, grown.reading, warnings);
    const LSystem& system = grown.system;
    const TreeGenerator& generator = grown.generator;
    const WalkTally& tally = generator.tally;
    const std::uint64_t segments = grown.branchMatrices.size();
    const std::uint64_t leaves = grown.leafMatrices.size();

    // What the file asks for and the demo does otherwise.
    const TreeReading& reading = grown.reading;
    const bool hasRules = std::any_of(reading.lines.begin(), reading.lines.end(), [](const TreeLineNote& note) {
        return note.action == TreeLineAction::RuleAccepted || note.action == TreeLineAction::RuleRejected;
    });
    if (hasRules && !reading.hasStartingSymbol) {
        warnings.add("builtin-tree", "the file has rules but no \"startingSymbol\" setting, so the demo grows its "
                                     "built-in tree and ignores them.");
    }
    std::map<unsigned char, std::size_t> ruleLines = findings.ruleLines;
    if (system.parametric) {
        for (const ParametricRule& rule : system.parametric->rules) {
            ruleLines.emplace(static_cast<unsigned char>(rule.predecessor.symbol), rule.line);  // the first
        }
    }
    // When the built-in tree is grown, the file's rules had no part in the derivation, so its
    // symbols say nothing about them.
    if (reading.fileRulesUsed) {
        for (const auto& [symbol, line] : ruleLines) {
            if (!grown.derivation.occurred[symbol]) {
                warnings.add("unused-rule", "line " + std::to_string(line) + ": the rule for " +
                                                describeSymbol(symbol) +
                                                " never applies; its predecessor does not occur in the derivation.");
            }
        }
    }

    // Symbols in the tree string that nothing acts on.
    std::array<std::uint64_t, 256> counts{};
    // char may be signed; without the cast a byte above 127 could index before the array.
    for (const char c : system.current) ++counts[static_cast<unsigned char>(c)];
    for (unsigned s = 0; s < 256; ++s) {
        const auto symbol = static_cast<unsigned char>(s);
        if (counts[s] == 0 || kTurtleSymbols.find(static_cast<char>(symbol)) != std::string_view::npos) continue;
        // "$" is spared here only when the parametric turtle walks the string; otherwise it is
        // judged like other symbols.
        if (generator.parametricTurtle && symbol == '$') continue;
        if (system.hasProduction(static_cast<char>(symbol))) continue;  // rewritten on the way, as meant
        warnings.add("ignored-symbol", describeSymbol(symbol) + " occurs " + times(counts[s]) +
                                           " in the tree string; no rule rewrites it and the turtle "
                                           "ignores it.");
    }

    // An open bracket either still has its state on the stack or was too deep to be saved and is
    // only counted; with 3 on the stack and 2 unsaved, 5 brackets are open.
    const std::uint64_t unclosed = generator.stack.size() + generator.unsavedStates;
    if (tally.unmatchedCloses > 0) {
        warnings.add("unbalanced-brackets", "the tree string has " + withThousands(tally.unmatchedCloses) +
                                                " \"]\" without a \"[\", the first at position " +
                                                withThousands(tally.firstUnmatchedClose) + "; the turtle ignores them.");
    }
    if (unclosed > 0) {
        warnings.add("unbalanced-brackets", "the tree string leaves " + withThousands(unclosed) +
                                                " \"[\" open at its end.");
    }

    // The level limits. Every tree loses something to them (the built-in one
    // keeps one segment in seven), so only a loss that leaves little of the
    // tree is a warning: no leaf at all, or fewer than one segment in ten.
    const std::uint64_t segmentSymbols = counts['F'];
    constexpr std::uint64_t kKeptShare = 10;
    // Multiplying avoids the rounding of an integer division: of 1,000 "F" symbols, 99 kept
    // segments give 990 and a warning, while 100 give 1,000 and none. The first condition skips
    // trees that lost no segment to this level.
    if (tally.segmentsPastTrunkLevel > 0 && segments * kKeptShare < segmentSymbols) {
        warnings.add("level-cut", "trunk_max_spawn_level " + std::to_string(generator.trunkMaxSpawnLevel) +
                                      " cuts off " + withThousands(tally.segmentsPastTrunkLevel) + " of the " +
                                      withThousands(segmentSymbols) + " segments; the tree keeps " +
                                      withThousands(segments) + ".");
    }
    if (tally.leavesBelowLeafLevel > 0 && leaves == 0) {
        warnings.add("level-cut", "leaf_spawn_level " + std::to_string(generator.leafSpawnLevel) + " cuts off " +
                                      (tally.leavesBelowLeafLevel == 1 ? std::string("the one leaf")
                                                                        : "all " + withThousands(tally.leavesBelowLeafLevel) + " leaves") +
                                      ": none grows at that level or higher.");
    }

    // The demo's bounds, and where they bite.
    const DerivationRecord& d = grown.derivation;
    // Step 0 stands for no refusal. lengths begins with the length before step 1, so its last
    // index is the number of the last step kept: three entries mean step 2.
    if (d.refusedStep != 0) {
        warnings.add("demo-bound",
                     d.refusedForSize
                         ? "the tree string would pass " + withThousands(grown.maxBytes) +
                               " bytes at rewriting step " + std::to_string(d.refusedStep) + " of " +
                               std::to_string(system.iterations) + "; the demo keeps the " +
                               withThousands(d.lengths.back()) + " symbols of step " +
                               std::to_string(d.lengths.size() - 1) + "."
                         : "rewriting stops after " + std::to_string(kMaxRewritingSteps) +
                               " steps that change the string, " + std::to_string(system.iterations) +
                               " were asked for.");
    }
    // firstDroppedSegment holds kNowhere when nothing was dropped; otherwise the limit is reported
    // once, with the first position it hit.
    if (tally.firstDroppedSegment != WalkTally::kNowhere) {
        warnings.add("demo-bound", "the tree has more than " + withThousands(generator.maxMatrices) +
                                       " segments; the demo leaves out every later one, from tree string "
                                       "position " + withThousands(tally.firstDroppedSegment) + " on.");
    }
    if (tally.firstDroppedLeaf != WalkTally::kNowhere) {
        warnings.add("demo-bound", "the tree has more than " + withThousands(generator.maxMatrices) +
                                       " leaves; the demo leaves out every later one, from tree string position " +
                                       withThousands(tally.firstDroppedLeaf) + " on.");
    }
    if (tally.firstUnsavedState != WalkTally::kNowhere) {
        warnings.add("demo-bound", "brackets nest deeper than " + withThousands(generator.maxStackDepth) +
                                       ", first at tree string position " + withThousands(tally.firstUnsavedState) +
                                       "; deeper branches go on from where their inner branch ended.");
    }
    if (segments == 0 && leaves == 0) {
        warnings.add("empty-tree", "the tree has no segments and no leaves; the demo shows nothing of it.");
    }
    // Both corners are checked, and the break keeps it to one warning when both are bad.
    for (const Vec3 v : {treeSpace.min, treeSpace.max}) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            warnings.add("not-finite", "the tree's bounds are not finite numbers; check the geometry settings.");
            break;
        }
    }
    return warnings.take();
}

}  // namespace orv::treetool
