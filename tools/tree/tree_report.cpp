#include "tree_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "texture_square.h"
#include "config/settings_text.h"
#include "platform/utf8_system.h"
#include "render/obj_parser.h"
#include "trees/tree_assets.h"
#include "trees/tree_config_text.h"
#include "trees/turtle.h"

namespace orv::treetool {

namespace {

// Warnings of one kind past this many are summed up in one line.
constexpr std::size_t kWarningsPerKind = 24;

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string times(std::uint64_t n) { return n == 1 ? "once" : withThousands(n) + " times"; }

// A symbol as the author would recognise it.
std::string describeSymbol(unsigned char c) {
    if (c == ' ') return "a blank";
    if (c == '\t') return "a tab";
    if (c >= 0x21 && c < 0x7f) return std::string("\"") + static_cast<char>(c) + "\"";
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(c));
    return std::string("the byte ") + hex;
}

std::string quoted(std::string_view text) {
    constexpr std::size_t kShown = 60;
    std::string shown(text.substr(0, kShown));
    if (text.size() > kShown) shown += "...";
    return "\"" + shown + "\"";
}

enum class ValueKind { Text, Int, Float, Flag, Seed };
struct KnownKey {
    std::string_view name;
    ValueKind kind;
};
// The settings the two readers use.
constexpr std::array<KnownKey, 14> kKnownKeys{{
    {"startingSymbol", ValueKind::Text},   {"iterations", ValueKind::Int},
    {"scale_x", ValueKind::Float},         {"scale_y", ValueKind::Float},
    {"scale_z", ValueKind::Float},         {"tree_y_pos", ValueKind::Float},
    {"tree_scale", ValueKind::Float},      {"angle", ValueKind::Float},
    {"scale_factor", ValueKind::Float},    {"step_size", ValueKind::Float},
    {"leaf_spawn_level", ValueKind::Int},  {"trunk_max_spawn_level", ValueKind::Int},
    {kStochasticKey, ValueKind::Flag},     {kSeedKey, ValueKind::Seed},
}};

const KnownKey* findKey(std::string_view key) {
    for (const KnownKey& k : kKnownKeys) {
        if (k.name == key) return &k;
    }
    return nullptr;
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Characters that look like a turtle symbol or the arrow but are not ASCII.
struct LookAlike {
    char32_t code;
    std::string_view name;
    std::string_view meant;
};
constexpr std::array<LookAlike, 38> kLookAlikes{{
    {0x2018, "a typographic opening quote", "'"},   {0x2019, "a typographic closing quote", "'"},
    {0x201A, "a low typographic quote", "'"},       {0x201B, "a reversed typographic quote", "'"},
    {0x2032, "a prime", "'"},                       {0x00B4, "an acute accent", "'"},
    {0x02BC, "a modifier apostrophe", "'"},         {0x201C, "a typographic double quote", "'"},
    {0x201D, "a typographic double quote", "'"},    {0x201E, "a low typographic double quote", "'"},
    {0x2227, "the logical-and sign \"\xE2\x88\xA7\"", "^"},
    {0x02C4, "a modifier up arrowhead", "^"},       {0x02C6, "a modifier circumflex", "^"},
    {0x2038, "a caret mark", "^"},                  {0xFF3E, "a full-width circumflex", "^"},
    {0x2212, "the minus sign \"\xE2\x88\x92\"", "-"},
    {0x2010, "a hyphen", "-"},                      {0x2011, "a non-breaking hyphen", "-"},
    {0x2012, "a figure dash", "-"},                 {0x2013, "an en dash", "-"},
    {0x2014, "an em dash", "-"},                    {0xFE63, "a small hyphen-minus", "-"},
    {0xFF0D, "a full-width hyphen-minus", "-"},     {0x2192, "an arrow \"\xE2\x86\x92\"", "->"},
    {0x27F6, "a long arrow", "->"},                 {0xFF3B, "a full-width bracket", "["},
    {0xFF3D, "a full-width bracket", "]"},          {0x2215, "a division slash", "/"},
    {0x2044, "a fraction slash", "/"},              {0xFF0F, "a full-width slash", "/"},
    {0x2216, "a set minus", "\\"},                  {0xFF3C, "a full-width backslash", "\\"},
    {0x2223, "a divides sign", "|"},                {0x01C0, "a dental click letter", "|"},
    {0xFF5C, "a full-width vertical bar", "|"},     {0xFF01, "a full-width exclamation mark", "!"},
    {0x00A0, "a no-break space", " "},              {0xFF0B, "a full-width plus", "+"},
}};

// One UTF-8 sequence starting at text[i]: its code point and length, or nothing
// when the bytes do not form one.
std::optional<std::pair<char32_t, std::size_t>> decodeUtf8(std::string_view text, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t code = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        code = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        code = b0 & 0x0Fu;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        code = b0 & 0x07u;
    } else {
        return std::nullopt;
    }
    if (i + length > text.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0u) != 0x80u) return std::nullopt;
        code = (code << 6) | (b & 0x3Fu);
    }
    return std::make_pair(code, length);
}

class Warnings {
public:
    void add(std::string_view kind, std::string text) {
        std::size_t& count = counts_[std::string(kind)];
        if (++count <= kWarningsPerKind) list_.push_back({std::string(kind), std::move(text)});
    }
    std::vector<Warning> take() {
        for (const auto& [kind, count] : counts_) {
            if (count > kWarningsPerKind) {
                list_.push_back({kind, "... and " + withThousands(count - kWarningsPerKind) +
                                           " more warnings of this kind (" + kind + ")."});
            }
        }
        return std::move(list_);
    }

private:
    std::vector<Warning> list_;
    std::map<std::string, std::size_t> counts_;
};

std::string at(std::size_t line, std::size_t column) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The column, in characters, of the byte at offset in line.
std::size_t columnOf(std::string_view line, std::size_t offset) {
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < line.size(); ++i) {
        if ((static_cast<unsigned char>(line[i]) & 0xC0u) != 0x80u) ++column;
    }
    return column;
}

// Brackets of one starting string or production, a part of line.
void checkBrackets(std::string_view line, std::string_view text, std::size_t lineNumber, std::string_view what,
                   Warnings& warnings) {
    const auto start = static_cast<std::size_t>(text.data() - line.data());
    const auto where = [&](std::size_t i) { return at(lineNumber, columnOf(line, start + i)); };
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[') {
            open.push_back(i);
        } else if (text[i] == ']') {
            if (open.empty()) {
                warnings.add("unbalanced-brackets", where(i) + ": \"]\" in " + std::string(what) +
                                                        " closes no \"[\"; the turtle ignores it.");
            } else {
                open.pop_back();
            }
        }
    }
    for (const std::size_t i : open) {
        warnings.add("unbalanced-brackets", where(i) + ": \"[\" in " + std::string(what) +
                                                " is never closed; the branch it starts goes on to the end.");
    }
}

struct RuleSeen {
    std::size_t line = 0;
    bool accepted = false;
};

// One production of a stochastic file, where its probability is written.
struct ProductionSeen {
    std::size_t line = 0;
    std::size_t column = 0;  // of the probability, or of the symbol without one
    std::optional<std::uint64_t> probability;
};

// A probability held in billionths, as the author would write it: "0.33", "1.3".
std::string probabilityText(std::uint64_t billionths) {
    std::string text = std::to_string(billionths / kProbabilityOne);
    std::string decimals = std::to_string(kProbabilityOne + billionths % kProbabilityOne).substr(1);
    while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
    if (!decimals.empty()) text += "." + decimals;
    return text;
}

std::string linesOf(const std::vector<std::size_t>& lines) {
    std::string text = lines.size() == 1 ? "line " : "lines ";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += i + 1 == lines.size() ? " and " : ", ";
        text += std::to_string(lines[i]);
    }
    return text;
}

// Probabilities of one symbol that the grower has to make sense of: it scales
// them to add up to 1, and gives the productions without one what is left.
void checkProbabilities(unsigned char symbol, const std::vector<ProductionSeen>& productions, Warnings& warnings) {
    constexpr std::uint64_t kTolerance = kProbabilityOne / 1000;
    std::uint64_t given = 0;
    const ProductionSeen* firstGiven = nullptr;
    std::vector<std::size_t> withoutLines;
    for (const ProductionSeen& p : productions) {
        if (p.probability) {
            given += *p.probability;
            if (!firstGiven) firstGiven = &p;
        } else {
            withoutLines.push_back(p.line);
        }
    }
    if (!firstGiven) return;  // even shares
    const std::string where = at(firstGiven->line, firstGiven->column) + ": the probabilities of " +
                              describeSymbol(symbol) + " add up to " + probabilityText(given);
    if (withoutLines.empty()) {
        if (given == 0) {
            warnings.add("probability-sum", where + "; the demo never rewrites it.");
        } else if (given + kTolerance < kProbabilityOne || given > kProbabilityOne + kTolerance) {
            warnings.add("probability-sum", where + ", not 1; the demo scales them to add up to 1.");
        }
    } else if (given >= kProbabilityOne) {
        warnings.add("probability-sum",
                     where + (given > kProbabilityOne + kTolerance ? ", more than 1" : "") +
                         ", so nothing is left for the " + (withoutLines.size() == 1 ? "production" : "productions") +
                         " without one on " + linesOf(withoutLines) + ": never chosen." +
                         (given > kProbabilityOne + kTolerance ? " The demo scales the others to add up to 1." : ""));
    }
}

// The file, line by line, through the demo's line classification.
struct FileScan {
    bool opened = false;
    bool stochastic = false;  // the file turns stochastic rules on
    bool hasStartingSymbol = false;
    bool hasRejectedRule = false;
    bool hasRules = false;
    std::map<unsigned char, RuleSeen> rules;  // the last accepted rule line per predecessor
    std::map<unsigned char, std::vector<ProductionSeen>> productions;  // stochastic files
};

FileScan scanFile(const std::string& path, Warnings& warnings) {
    FileScan scan;
    // The readers decide how to read rules from the last stochastic setting,
    // wherever it is.
    const auto stochasticValue = findTreeSetting(path, kStochasticKey);
    scan.stochastic = stochasticValue && parseStochasticFlag(*stochasticValue).value_or(false);
    std::size_t lineNumber = 0;
    scan.opened = forEachLine(path, [&](std::string_view line) {
        ++lineNumber;
        // Characters outside ASCII: each byte is a symbol of its own to the demo.
        std::size_t column = 0;
        for (std::size_t i = 0; i < line.size();) {
            ++column;
            const auto byte = static_cast<unsigned char>(line[i]);
            if (byte < 0x80) {
                ++i;
                continue;
            }
            const auto decoded = decodeUtf8(line, i);
            if (!decoded) {
                warnings.add("non-ascii", at(lineNumber, column) + ": " + describeSymbol(byte) +
                                              " is not ASCII text; the demo takes it as a symbol of its own.");
                ++i;
                continue;
            }
            const auto match = std::find_if(kLookAlikes.begin(), kLookAlikes.end(),
                                            [&](const LookAlike& l) { return l.code == decoded->first; });
            if (match != kLookAlikes.end()) {
                warnings.add("look-alike", at(lineNumber, column) + ": " + std::string(match->name) +
                                               " looks like \"" + std::string(match->meant) +
                                               "\" but is not; the demo reads its " +
                                               std::to_string(decoded->second) + " bytes as other symbols.");
            } else {
                warnings.add("non-ascii", at(lineNumber, column) + ": a character outside ASCII; the demo reads its " +
                                              std::to_string(decoded->second) + " bytes as symbols of their own.");
            }
            i += decoded->second;
        }

        switch (classifyLine(line, /*rulesAllowed=*/true)) {
        case LineKind::Empty:
        case LineKind::Comment: break;
        case LineKind::Bad:
            warnings.add("bad-line", "line " + std::to_string(lineNumber) + " " + quoted(line) +
                                         " is neither a setting, a rule nor a comment; both readers skip it and "
                                         "report bad lines.");
            break;
        case LineKind::Setting: {
            const auto [key, value] = splitAtFirst(line, "=");
            const KnownKey* known = findKey(key);
            if (!known) {
                const KnownKey* meant = findKey(trimmed(key));
                if (meant) {
                    warnings.add("unknown-key", "line " + std::to_string(lineNumber) + ": the key " + quoted(key) +
                                                    " has blanks around it; blanks are part of the key, so \"" +
                                                    std::string(meant->name) + "\" keeps its default.");
                } else {
                    warnings.add("unknown-key", "line " + std::to_string(lineNumber) + ": " + quoted(key) +
                                                    " is not a tree setting; the demo ignores it.");
                }
                break;
            }
            if (known->kind == ValueKind::Text) {
                scan.hasStartingSymbol = true;
                checkBrackets(line, value, lineNumber, "the starting symbol", warnings);
            } else if (known->kind == ValueKind::Flag) {
                if (!parseStochasticFlag(value)) {
                    warnings.add("bad-value", "line " + std::to_string(lineNumber) + ": \"stochastic\" is " +
                                                  quoted(value) + ", not 0 or 1; the demo reads the rules as plain ones.");
                }
            } else if (known->kind == ValueKind::Seed) {
                if (!scan.stochastic) {
                    warnings.add("unused-setting", "line " + std::to_string(lineNumber) +
                                                       ": \"seed\" has no effect without stochastic=1.");
                } else if (!parseSeed(value)) {
                    warnings.add("bad-value", "line " + std::to_string(lineNumber) + ": \"seed\" is " + quoted(value) +
                                                  ", not a whole number from 0 to 18446744073709551615; the demo uses "
                                                  "the seed " + std::to_string(kDefaultSeed) + ".");
                }
            } else {
                const auto error = known->kind == ValueKind::Int ? parseLeadingInt(value).error
                                                                 : parseLeadingFloat(value).error;
                if (error) {
                    warnings.add("bad-value", "line " + std::to_string(lineNumber) + ": " +
                                                  conversionFailureMessage(key, value, *error) +
                                                  "; the demo keeps the default.");
                } else if (key == "iterations" && parseLeadingInt(value).value < 0) {
                    warnings.add("bad-value", "line " + std::to_string(lineNumber) +
                                                  ": \"iterations\" is negative; the demo applies no rewriting step.");
                }
            }
            break;
        }
        case LineKind::Rule: {
            scan.hasRules = true;
            const auto [predecessor, production] = splitAtFirst(line, "->");
            if (scan.stochastic) {
                const StochasticPredecessor read = readStochasticPredecessor(predecessor);
                const std::string rejected =
                    ". The rule reader rejects the line, reports bad lines, and the demo grows its built-in tree "
                    "instead of this file's rules.";
                if (read.problem == PredecessorProblem::NotOneSymbol) {
                    scan.hasRejectedRule = true;
                    warnings.add("rejected-rule", "line " + std::to_string(lineNumber) + " " + quoted(line) + ": " +
                                                      describePredecessorProblem(read, predecessor) + rejected);
                    break;
                }
                if (read.problem != PredecessorProblem::None) {
                    scan.hasRejectedRule = true;
                    warnings.add("bad-probability", at(lineNumber, columnOf(line, 2)) + ": " +
                                                        describePredecessorProblem(read, predecessor) + rejected);
                    break;
                }
                const auto symbol = static_cast<unsigned char>(read.symbol);
                auto& seen = scan.productions[symbol];
                if (seen.size() == kMaxProductionsPerSymbol) {
                    scan.hasRejectedRule = true;
                    warnings.add("rejected-rule", "line " + std::to_string(lineNumber) + ": " +
                                                      describeSymbol(symbol) + " has more than " +
                                                      std::to_string(kMaxProductionsPerSymbol) + " productions" +
                                                      rejected);
                    break;
                }
                seen.push_back({lineNumber, columnOf(line, read.probability ? 2 : 0), read.probability});
                if (scan.rules.count(symbol) == 0) scan.rules[symbol] = RuleSeen{lineNumber, true};
                checkBrackets(line, production, lineNumber, "the rule for " + describeSymbol(symbol), warnings);
                break;
            }
            if (predecessor.size() != 1) {
                scan.hasRejectedRule = true;
                const std::string_view core = trimmed(predecessor);
                const std::string why =
                    core.size() == 1 && predecessor.size() > 1
                        ? "has blanks around the arrow, so its predecessor " + quoted(predecessor) + " is " +
                              std::to_string(predecessor.size()) + " characters long"
                        : "has the predecessor " + quoted(predecessor) + " of " +
                              std::to_string(predecessor.size()) + " characters; a rule rewrites exactly one";
                warnings.add("rejected-rule", "line " + std::to_string(lineNumber) + " " + quoted(line) + " " + why +
                                                  ". The rule reader rejects it, reports bad lines, and the demo "
                                                  "grows its built-in tree instead of this file's rules.");
                break;
            }
            const auto symbol = static_cast<unsigned char>(predecessor.front());
            const auto previous = scan.rules.find(symbol);
            if (previous != scan.rules.end()) {
                warnings.add("replaced-rule", "line " + std::to_string(lineNumber) + ": a second rule for " +
                                                  describeSymbol(symbol) + " replaces the one on line " +
                                                  std::to_string(previous->second.line) + ".");
            }
            scan.rules[symbol] = RuleSeen{lineNumber, true};
            checkBrackets(line, production, lineNumber, "the rule for " + describeSymbol(symbol), warnings);
            break;
        }
        }
    });
    for (const auto& [symbol, productions] : scan.productions) checkProbabilities(symbol, productions, warnings);
    return scan;
}

}  // namespace

std::string withThousands(std::uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

void Bounds::add(Vec3 p) {
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

GrownTree growTree(const std::string& path, std::size_t maxBytes, std::optional<std::uint64_t> seed,
                   std::uint64_t maxSteps) {
    GrownTree grown;
    grown.path = path;
    grown.maxBytes = maxBytes;
    std::ostringstream out;
    grown.readable = forEachLine(path, [](std::string_view) {});
    grown.system = LSystem(path, out);
    if (seed) grown.system.seed = *seed;
    grown.startingString = grown.system.current;
    const std::uint64_t asked = grown.system.iterations;
    grown.system.iterations = std::min(asked, maxSteps);
    grown.system.derive(maxBytes, out, &grown.derivation);
    grown.system.iterations = asked;
    grown.generator = TreeGenerator(path, out);
    grown.generator.walk(grown.branchMatrices, grown.leafMatrices, grown.system.current, out);
    grown.demoOutput = splitLines(out.str());
    return grown;
}

int TreeReport::exitStatus() const {
    if (!readable) return 2;
    return warnings.empty() ? 0 : 1;
}

namespace {

std::vector<Vec3> distinctPositions(const MeshData& mesh) {
    std::vector<Vec3> positions;
    for (std::size_t i = 0; i + kFloatsPerVertex <= mesh.vertices.size(); i += kFloatsPerVertex) {
        const Vec3 p{mesh.vertices[i], mesh.vertices[i + 1], mesh.vertices[i + 2]};
        if (std::find(positions.begin(), positions.end(), p) == positions.end()) positions.push_back(p);
    }
    if (positions.empty()) positions.push_back({0.0f, 0.0f, 0.0f});
    return positions;
}

void addPlaced(Bounds& bounds, const std::vector<Mat4>& matrices, const MeshData& mesh) {
    const std::vector<Vec3> positions = distinctPositions(mesh);
    for (const Mat4& m : matrices) {
        for (const Vec3 p : positions) bounds.add(transformPoint(m, p));
    }
}

SeedSpread::Counts spreadOf(std::vector<std::uint64_t> counts) {
    std::sort(counts.begin(), counts.end());
    return {counts.front(), counts[counts.size() / 2], counts.back()};
}

// The tree grown again with the seeds that follow the grown one's.
SeedSpread measureSpread(const GrownTree& grown) {
    SeedSpread spread;
    spread.firstSeed = grown.system.seed;
    if (grown.system.current.size() > kSpreadMaxBytes) return spread;
    std::vector<std::uint64_t> segments{grown.branchMatrices.size()};
    std::vector<std::uint64_t> leaves{grown.leafMatrices.size()};
    std::ostringstream ignored;  // the demo's lines are those of the grown tree
    for (std::uint64_t i = 1; i < kSpreadSeeds; ++i) {
        LSystem system = grown.system;
        system.current = grown.startingString;
        system.stepsDone = 0;
        system.seed = grown.system.seed + i;  // wraps past the largest seed, as unsigned numbers do
        system.derive(grown.maxBytes, ignored);
        TreeGenerator generator(grown.path, ignored);
        std::vector<Mat4> branchMatrices;
        std::vector<Mat4> leafMatrices;
        generator.walk(branchMatrices, leafMatrices, system.current, ignored);
        segments.push_back(branchMatrices.size());
        leaves.push_back(leafMatrices.size());
    }
    spread.seedCount = kSpreadSeeds;
    spread.segments = spreadOf(segments);
    spread.leaves = spreadOf(leaves);
    return spread;
}

}  // namespace

TreeReport reportOn(const GrownTree& grown, const TreeModels& models) {
    TreeReport report;
    report.path = grown.path;
    report.readable = grown.readable;
    report.demoOutput = grown.demoOutput;
    if (!grown.readable) return report;

    Warnings warnings;
    const FileScan scan = scanFile(grown.path, warnings);
    const LSystem& system = grown.system;
    const TreeGenerator& generator = grown.generator;
    const WalkTally& tally = generator.tally;

    report.startingString = grown.startingString;
    report.iterations = system.iterations;
    report.lengths = grown.derivation.lengths;
    report.stochastic = !system.stochasticRules.empty();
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

    addPlaced(report.treeSpace, grown.branchMatrices, models.branch);
    addPlaced(report.treeSpace, grown.leafMatrices, models.leaf);
    if (!report.treeSpace.empty) {
        const Mat4 toWorld = generator.treeToWorld();
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p{(corner & 1) ? report.treeSpace.max.x : report.treeSpace.min.x,
                         (corner & 2) ? report.treeSpace.max.y : report.treeSpace.min.y,
                         (corner & 4) ? report.treeSpace.max.z : report.treeSpace.min.z};
            report.world.add(transformPoint(toWorld, p));
        }
    }

    // What the file asks for and the demo does otherwise.
    const bool fileRulesUsed = scan.hasStartingSymbol && !scan.hasRejectedRule;
    report.ownRulesGrown = fileRulesUsed;
    if (scan.hasRules && !scan.hasStartingSymbol) {
        warnings.add("builtin-tree", "the file has rules but no \"startingSymbol\" setting, so the demo grows its "
                                     "built-in tree and ignores them.");
    }
    if (fileRulesUsed) {
        for (const auto& [symbol, seen] : scan.rules) {
            if (!grown.derivation.occurred[symbol]) {
                warnings.add("unused-rule", "line " + std::to_string(seen.line) + ": the rule for " +
                                                describeSymbol(symbol) +
                                                " never applies; its predecessor does not occur in the derivation.");
            }
        }
    }

    // Symbols in the tree string that nothing acts on.
    std::array<std::uint64_t, 256> counts{};
    for (const char c : system.current) ++counts[static_cast<unsigned char>(c)];
    for (unsigned s = 0; s < 256; ++s) {
        const auto symbol = static_cast<unsigned char>(s);
        if (counts[s] == 0 || kTurtleSymbols.find(static_cast<char>(symbol)) != std::string_view::npos) continue;
        if (system.hasProduction(static_cast<char>(symbol))) continue;  // rewritten on the way, as meant
        warnings.add("ignored-symbol", describeSymbol(symbol) + " occurs " + times(counts[s]) +
                                           " in the tree string; no rule rewrites it and the turtle "
                                           "ignores it.");
    }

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
    if (tally.segmentsPastTrunkLevel > 0 && report.segments * kKeptShare < segmentSymbols) {
        warnings.add("level-cut", "trunk_max_spawn_level " + std::to_string(generator.trunkMaxSpawnLevel) +
                                      " cuts off " + withThousands(tally.segmentsPastTrunkLevel) + " of the " +
                                      withThousands(segmentSymbols) + " segments; the tree keeps " +
                                      withThousands(report.segments) + ".");
    }
    if (tally.leavesBelowLeafLevel > 0 && report.leaves == 0) {
        warnings.add("level-cut", "leaf_spawn_level " + std::to_string(generator.leafSpawnLevel) + " cuts off " +
                                      (tally.leavesBelowLeafLevel == 1 ? std::string("the one leaf")
                                                                        : "all " + withThousands(tally.leavesBelowLeafLevel) + " leaves") +
                                      ": none grows at that level or higher.");
    }

    // The demo's bounds, and where they bite.
    const DerivationRecord& d = grown.derivation;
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
    if (report.segments == 0 && report.leaves == 0) {
        warnings.add("empty-tree", "the tree has no segments and no leaves; the demo shows nothing of it.");
    }
    for (const Vec3 v : {report.treeSpace.min, report.treeSpace.max}) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            warnings.add("not-finite", "the tree's bounds are not finite numbers; check the geometry settings.");
            break;
        }
    }
    report.warnings = warnings.take();
    return report;
}

namespace {

MeshData readModel(const std::string& dataFolder, std::string_view relative) {
    std::ifstream in(orv::pathFromUtf8(dataFolder + "/" + std::string(relative)), std::ios::binary);
    if (!in) return {};
    std::ostringstream ignored;  // the reader reports on its own; the mesh is all that counts here
    return parseObj(in, ignored);
}

}  // namespace

TreeModels readTreeModels(const std::string& dataFolder) {
    return {readModel(dataFolder, kBranchModelPath), clipToTextureSquare(readModel(dataFolder, kLeafModelPath))};
}

TreeReport checkTree(const std::string& path, const TreeModels& models, std::size_t maxBytes,
                     std::optional<std::uint64_t> seed) {
    return reportOn(growTree(path, maxBytes, seed), models);
}

namespace {

std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(v));
    return text;
}

std::string range(const Bounds& b) {
    if (b.empty) return "empty";
    return "x " + number(b.min.x) + " to " + number(b.max.x) + ", y " + number(b.min.y) + " to " +
           number(b.max.y) + ", z " + number(b.min.z) + " to " + number(b.max.z);
}

void jsonString(std::ostream& out, std::string_view text) {
    out << '"';
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out << '\\' << c;
        } else if (u < 0x20 || u >= 0x7f) {
            // Bytes outside printable ASCII, one escape each: the output stays
            // valid JSON whatever the file held.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(u));
            out << hex;
        } else {
            out << c;
        }
    }
    out << '"';
}

void jsonBounds(std::ostream& out, const Bounds& b) {
    if (b.empty) {
        out << "null";
        return;
    }
    out << "{\"min\": [" << number(b.min.x) << ", " << number(b.min.y) << ", " << number(b.min.z) << "], \"max\": ["
        << number(b.max.x) << ", " << number(b.max.y) << ", " << number(b.max.z) << "]}";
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
    for (std::size_t k = 0; k < r.lengths.size(); ++k) {
        out << "  step " << k << ": " << withThousands(r.lengths[k]) << '\n';
    }
    const std::uint64_t done = r.lengths.empty() ? 0 : r.lengths.size() - 1;
    if (done < r.iterations) out << "  (no later step changes the string)\n";
    out << "Segments: " << withThousands(r.segments) << "  Leaves: " << withThousands(r.leaves) << '\n';
    if (r.stochastic) {
        out << "Seed: " << r.seed << " (stochastic rules: each seed grows another tree)\n";
        const SeedSpread& s = r.spread;
        if (s.seedCount == 0) {
            out << "Spread over seeds: not measured, the tree string is over " << withThousands(kSpreadMaxBytes)
                << " bytes\n";
        } else {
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

void writeReportJson(std::ostream& out, const TreeReport& r) {
    out << "{\n  \"file\": ";
    jsonString(out, r.path);
    out << ",\n  \"readable\": " << (r.readable ? "true" : "false");
    out << ",\n  \"exit_status\": " << r.exitStatus();
    out << ",\n  \"starting_string\": ";
    jsonString(out, r.startingString);
    out << ",\n  \"iterations\": " << r.iterations << ",\n  \"lengths\": [";
    for (std::size_t k = 0; k < r.lengths.size(); ++k) out << (k ? ", " : "") << r.lengths[k];
    out << "],\n  \"stochastic\": " << (r.stochastic ? "true" : "false") << ",\n  \"seed\": " << r.seed
        << ",\n  \"spread\": ";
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
        jsonString(out, r.demoOutput[i]);
    }
    out << "],\n  \"warnings\": [";
    for (std::size_t i = 0; i < r.warnings.size(); ++i) {
        out << (i ? "," : "") << "\n    {\"kind\": ";
        jsonString(out, r.warnings[i].kind);
        out << ", \"text\": ";
        jsonString(out, r.warnings[i].text);
        out << '}';
    }
    out << (r.warnings.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace orv::treetool
