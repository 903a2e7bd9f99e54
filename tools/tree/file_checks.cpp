/*
 * Goes through a tree file's text beside the reading already made of it, and words what it finds
 * as warnings for the author. checkFileLines leads: it checks the characters of each line, then
 * uses the line's note to send it on to the setting or the rule checks, while the rules of a
 * parametric file are reported from the diagnostics. Productions of a stochastic file are
 * collected by symbol on the way, because their probabilities can be added up only after the last
 * line. Notes and diagnostics are each walked once, forwards, so both must be in line order.
 */
#include "file_checks.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "config/settings_text.h"
#include "symbol_words.h"
#include "trees/l_system.h"
#include "trees/tree_config_text.h"
#include "trees/tree_geometry.h"
#include "utf8_text.h"

namespace orv::treetool {

namespace {

// Chooses the branch of checkSetting that looks at a value. Int and Float share the last one;
// Parametric has no check of its value here, just of whether the key has an effect.
enum class ValueKind { Text, Int, Float, Flag, Seed, Grammar, Parametric };
struct KnownKey {
    std::string_view name;
    ValueKind kind;
};
// The settings the two readers use.
constexpr std::array<KnownKey, 18> kKnownKeys{{
    {"startingSymbol", ValueKind::Text},   {"iterations", ValueKind::Int},
    {"scale_x", ValueKind::Float},         {"scale_y", ValueKind::Float},
    {"scale_z", ValueKind::Float},         {"tree_y_pos", ValueKind::Float},
    {"tree_scale", ValueKind::Float},      {"angle", ValueKind::Float},
    {"scale_factor", ValueKind::Float},    {"step_size", ValueKind::Float},
    {"leaf_spawn_level", ValueKind::Int},  {"trunk_max_spawn_level", ValueKind::Int},
    {kStochasticKey, ValueKind::Flag},     {kSeedKey, ValueKind::Seed},
    {kGrammarKey, ValueKind::Grammar},     {kIgnoreKey, ValueKind::Parametric},
    {kTropismKey, ValueKind::Parametric},  {kSusceptibilityKey, ValueKind::Parametric},
}};

// Compares the key exactly, blanks and case included. checkSetting relies on that: it asks again
// with the trimmed key to tell stray blanks from an unknown name. The pointer leads into the
// constant table, so it stays valid.
const KnownKey* findKey(std::string_view key) {
    for (const KnownKey& k : kKnownKeys) {
        if (k.name == key) return &k;
    }
    return nullptr;
}

// Takes off spaces and tabs and nothing else. The result is a view into the same characters, not a
// copy.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Characters that look like a turtle symbol or the arrow but are not ASCII.
struct LookAlike {
    // Compared with the code point that checkCharacters decodes.
    char32_t code;
    std::string_view name;
    // The ASCII text to suggest in the warning; nothing is replaced in the file.
    std::string_view meant;
};
// The size has to match the rows: too many do not compile, and too few leave zeroed entries at the
// end. The names that show their sign spell it as UTF-8 bytes.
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

std::string at(std::size_t line, std::size_t column) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The column, in characters, of the byte at offset in line.
std::size_t columnOf(std::string_view line, std::size_t offset) {
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < line.size(); ++i) {
        // UTF-8 continuation bytes have the top bits 10 and do not start a character, so they add
        // no column. With "é[" the bracket is at byte offset 2: the first byte of é counts, the
        // second does not, and the result is column 2.
        if ((static_cast<unsigned char>(line[i]) & 0xC0u) != 0x80u) ++column;
    }
    return column;
}

// Brackets of one starting string or production, a part of line.
void checkBrackets(std::string_view line, std::string_view text, std::size_t lineNumber, std::string_view what,
                   WarningList& warnings) {
    // text must be a view into the same buffer as line, since the pointer difference gives its
    // offset there. A copy of the production would make this meaningless.
    const auto start = static_cast<std::size_t>(text.data() - line.data());
    const auto where = [&](std::size_t i) { return at(lineNumber, columnOf(line, start + i)); };
    // Offsets of the brackets still open, innermost last. In "[[F]" the closing bracket takes off
    // offset 1, and offset 0 is left to be reported. Each text is balanced on its own, so a
    // bracket opened in one production cannot be closed in another.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[') {
            open.push_back(i);
        } else if (text[i] == ']') {
            // An extra closing bracket leaves the stack alone, so the pairs after it are still
            // matched correctly.
            if (open.empty()) {
                warnings.add("unbalanced-brackets", where(i) + ": \"]\" in " + std::string(what) +
                                                        " closes no \"[\"; the turtle ignores it.");
            } else {
                open.pop_back();
            }
        }
    }
    // What is left was never closed; the offsets come out in the order of the text.
    for (const std::size_t i : open) {
        warnings.add("unbalanced-brackets", where(i) + ": \"[\" in " + std::string(what) +
                                                " is never closed; the branch it starts goes on to the end.");
    }
}

// One production of a stochastic file, where its probability is written.
struct ProductionSeen {
    std::size_t line = 0;
    std::size_t column = 0;  // of the probability, or of the symbol without one
    // In billionths. No value means that none was written, which checkProbabilities treats
    // differently from a written zero.
    std::optional<std::uint64_t> probability;
};

// A probability held in billionths, as the author would write it: "0.33", "1.3".
std::string probabilityText(std::uint64_t billionths) {
    std::string text = std::to_string(billionths / kProbabilityOne);
    // Adding one whole before the conversion keeps the leading zeros of the decimals. 50000000
    // becomes 1050000000, without its first digit 050000000, and after the trailing zeros are cut
    // the text is "0.05".
    std::string decimals = std::to_string(kProbabilityOne + billionths % kProbabilityOne).substr(1);
    while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
    // A whole number loses all its decimals above, so it is written without a point: "1", not
    // "1.".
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
void checkProbabilities(unsigned char symbol, const std::vector<ProductionSeen>& productions, WarningList& warnings) {
    // One thousandth either way is let through, so three productions of 0.333, which add up to
    // 0.999, bring no warning, while a sum of 0.99 does.
    constexpr std::uint64_t kTolerance = kProbabilityOne / 1000;
    std::uint64_t given = 0;
    // Points into productions, which does not change during the call. The warning is placed at
    // this probability, the first one written for the symbol.
    const ProductionSeen* firstGiven = nullptr;
    std::vector<std::size_t> withoutLines;
    for (const ProductionSeen& p : productions) {
        // Tests whether a probability is present, not whether it is above zero, so a written 0
        // counts as given.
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
        // Zero is told apart because no scaling can bring a sum of zero up to 1.
        if (given == 0) {
            warnings.add("probability-sum", where + "; the demo never rewrites it.");
        } else if (given + kTolerance < kProbabilityOne || given > kProbabilityOne + kTolerance) {
            warnings.add("probability-sum", where + ", not 1; the demo scales them to add up to 1.");
        }
    } else if (given >= kProbabilityOne) {
        // Reached at a sum of exactly 1 too, since the productions without a probability share
        // what is left and that is then nothing. A sum of 0.6 brings no warning, as 0.4 remains
        // for them. The two phrases about exceeding 1 appear only beyond the tolerance: 1.0005
        // gets the warning without them, 1.3 gets both.
        warnings.add("probability-sum",
                     where + (given > kProbabilityOne + kTolerance ? ", more than 1" : "") +
                         ", so nothing is left for the " + (withoutLines.size() == 1 ? "production" : "productions") +
                         " without one on " + linesOf(withoutLines) + ": never chosen." +
                         (given > kProbabilityOne + kTolerance ? " The demo scales the others to add up to 1." : ""));
    }
}

// The characters of one line that the demo reads other than the author meant.
void checkCharacters(std::string_view line, std::size_t lineNumber, WarningList& warnings) {
    // Characters outside ASCII: each byte is a symbol of its own to the demo.
    std::size_t column = 0;
    // i moves by bytes and column by characters, so the loop has no step of its own; each path
    // below advances i by what it used up.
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
            // Just one byte is skipped, so a proper character right after a broken sequence is
            // still recognised. Each such byte counts as a column.
            ++i;
            continue;
        }
        const auto match = std::find_if(kLookAlikes.begin(), kLookAlikes.end(),
                                        [&](const LookAlike& l) { return l.code == decoded->code; });
        if (match != kLookAlikes.end()) {
            warnings.add("look-alike", at(lineNumber, column) + ": " + std::string(match->name) + " looks like \"" +
                                           std::string(match->meant) + "\" but is not; the demo reads its " +
                                           std::to_string(decoded->length) + " bytes as other symbols.");
        } else {
            warnings.add("non-ascii", at(lineNumber, column) + ": a character outside ASCII; the demo reads its " +
                                          std::to_string(decoded->length) + " bytes as symbols of their own.");
        }
        // Steps over the whole character, so its continuation bytes are not reported again.
        i += decoded->length;
    }
}

void checkSetting(std::string_view line, std::size_t lineNumber, const TreeReading& reading, WarningList& warnings) {
    const bool stochastic = reading.stochastic;
    // Splits at the first "=", so a later one belongs to the value. The value has to remain a view
    // into line for checkBrackets to find its column.
    const auto [key, value] = splitAtFirst(line, "=");
    // A parametric file's constants: the grammar's diagnostics speak of them.
    if (reading.parametric && key.starts_with(kDefinePrefix)) return;
    const KnownKey* known = findKey(key);
    if (!known) {
        // " angle" is not found as it stands but is found once trimmed, so the author is told
        // about the blanks and which setting was meant.
        const KnownKey* meant = findKey(trimmed(key));
        if (meant) {
            warnings.add("unknown-key", "line " + std::to_string(lineNumber) + ": the key " + quoted(key) +
                                            " has blanks around it; blanks are part of the key, so \"" +
                                            std::string(meant->name) + "\" keeps its default.");
        } else {
            warnings.add("unknown-key", "line " + std::to_string(lineNumber) + ": " + quoted(key) +
                                            " is not a tree setting; the demo ignores it.");
        }
        // The checks below depend on the kind of a known key, so an unknown one ends here.
        return;
    }
    if (known->kind == ValueKind::Grammar) {
        // An exact comparison: blanks or another case in the value also bring the warning.
        if (value != kParametricGrammar) {
            warnings.add("bad-value", "line " + std::to_string(lineNumber) + ": \"grammar\" is " + quoted(value) +
                                          ", and the only grammar there is to ask for is \"parametric\"; the "
                                          "demo reads the rules as plain ones.");
        }
    } else if (known->kind == ValueKind::Parametric) {
        if (!reading.parametric) {
            warnings.add("unused-setting", "line " + std::to_string(lineNumber) + ": " + quoted(key) +
                                               " has no effect without grammar=parametric.");
        }
    } else if (known->kind == ValueKind::Text) {
        checkBrackets(line, value, lineNumber, "the starting symbol", warnings);
    } else if (known->kind == ValueKind::Flag) {
        // Whether the setting has an effect comes before its value, so an ineffective setting gets
        // one warning and not a second about how it is written.
        if (reading.parametric) {
            warnings.add("unused-setting", "line " + std::to_string(lineNumber) +
                                               ": \"stochastic\" has no effect with grammar=parametric; a "
                                               "probability goes right after a rule's arrow: \"->(0.5)\".");
        } else if (!parseStochasticFlag(value)) {
            warnings.add("bad-value", "line " + std::to_string(lineNumber) + ": \"stochastic\" is " + quoted(value) +
                                          ", not 0 or 1; the demo reads the rules as plain ones.");
        }
    } else if (known->kind == ValueKind::Seed) {
        // A seed has an effect in a stochastic or a parametric file; in others it is reported as
        // unused and its value is not examined.
        if (!stochastic && !reading.parametric) {
            warnings.add("unused-setting",
                         "line " + std::to_string(lineNumber) + ": \"seed\" has no effect without stochastic=1.");
        } else if (!parseSeed(value)) {
            warnings.add("bad-value", "line " + std::to_string(lineNumber) + ": \"seed\" is " + quoted(value) +
                                          ", not a whole number from 0 to 18446744073709551615; the demo uses "
                                          "the seed " + std::to_string(kDefaultSeed) + ".");
        }
    } else {
        // Int and Float remain. Only the error is kept here; the value of "iterations" is parsed
        // again below for its sign.
        const auto error =
            known->kind == ValueKind::Int ? parseLeadingInt(value).error : parseLeadingFloat(value).error;
        if (error) {
            warnings.add("bad-value", "line " + std::to_string(lineNumber) + ": " +
                                          conversionFailureMessage(key, value, *error) +
                                          "; the demo keeps the default.");
        } else if (key == "iterations" && parseLeadingInt(value).value < 0) {
            // Reached only when the number could be read. Zero passes without a warning.
            warnings.add("bad-value", "line " + std::to_string(lineNumber) +
                                          ": \"iterations\" is negative; the demo applies no rewriting step.");
        }
    }
}

// Starts with a full stop because it is appended to an unfinished sentence.
constexpr std::string_view kRejected =
    ". The rule reader rejects the line, reports bad lines, and the demo grows its built-in tree instead of this "
    "file's rules.";

// A rule line as the rule reader took it: its note says whether it was
// accepted and why not; the warnings word that for the author.
void checkRule(std::string_view line, const TreeLineNote& note, bool stochastic, FileFindings& findings,
               std::map<unsigned char, std::vector<ProductionSeen>>& productions, WarningList& warnings) {
    const std::size_t lineNumber = note.number;
    const auto [predecessor, production] = splitAtFirst(line, "->");
    const auto symbol = static_cast<unsigned char>(note.symbol);
    // The rejections that return here keep the line out of the bookkeeping below, so a rejected
    // rule counts neither as a symbol's rule nor toward its probabilities.
    switch (note.rejection) {
    case RuleRejection::None:
    case RuleRejection::Unreadable: break;  // parametric files only, reported from their diagnostics
    case RuleRejection::NotOneSymbol: {
        // "F ->FF" has the predecessor "F ", two characters that trim to one, so the blanks are
        // named as the cause. "FG->F" trims to two and an empty predecessor to none; both get the
        // general wording with their length.
        const std::string_view core = trimmed(predecessor);
        const std::string why =
            core.size() == 1 && predecessor.size() > 1
                ? "has blanks around the arrow, so its predecessor " + quoted(predecessor) + " is " +
                      std::to_string(predecessor.size()) + " characters long"
                : "has the predecessor " + quoted(predecessor) + " of " + std::to_string(predecessor.size()) +
                      " characters; a rule rewrites exactly one";
        warnings.add("rejected-rule", "line " + std::to_string(lineNumber) + " " + quoted(line) + " " + why +
                                          ". The rule reader rejects it, reports bad lines, and the demo grows its "
                                          "built-in tree instead of this file's rules.");
        return;
    }
    case RuleRejection::BadPredecessor:
        // A wrong predecessor concerns the whole line, so just the line is named; the other
        // problems lie in the probability and get a column as well. Its text starts at byte offset
        // 2, after the symbol and one more character, which is column 3 when both are ASCII.
        if (note.problem == PredecessorProblem::NotOneSymbol) {
            warnings.add("rejected-rule", "line " + std::to_string(lineNumber) + " " + quoted(line) + ": " +
                                              describePredecessorProblem(note.problem, predecessor) +
                                              std::string(kRejected));
        } else {
            warnings.add("bad-probability", at(lineNumber, columnOf(line, 2)) + ": " +
                                                describePredecessorProblem(note.problem, predecessor) +
                                                std::string(kRejected));
        }
        return;
    case RuleRejection::TooManyProductions:
        warnings.add("rejected-rule", "line " + std::to_string(lineNumber) + ": " + describeSymbol(symbol) +
                                          " has more than " + std::to_string(kMaxProductionsPerSymbol) +
                                          " productions" + std::string(kRejected));
        return;
    }
    // Line numbers start at 1, so 0 can stand for no earlier rule.
    if (note.replacesLine != 0) {
        warnings.add("replaced-rule", "line " + std::to_string(lineNumber) + ": a second rule for " +
                                          describeSymbol(symbol) + " replaces the one on line " +
                                          std::to_string(note.replacesLine) + ".");
    }
    if (!stochastic || findings.ruleLines.count(symbol) == 0) findings.ruleLines[symbol] = lineNumber;
    if (stochastic) {
        // Offset 2 is where the probability starts; without one the column is that of the symbol,
        // at the start of the line.
        productions[symbol].push_back({lineNumber, columnOf(line, note.probability ? 2 : 0), note.probability});
    }
    // Runs for accepted rules only. production is a view into line, as checkBrackets requires.
    checkBrackets(line, production, lineNumber, "the rule for " + describeSymbol(symbol), warnings);
}

// A parametric file's problem, at its line and column.
void addDiagnostic(const GrammarDiagnostic& d, std::string_view line, WarningList& warnings) {
    // The diagnostic counts columns from 1 in bytes. Taking off 1 gives the offset, and columnOf
    // turns it into a column in characters, so the position agrees with the other warnings. The
    // column must be at least 1.
    const std::string where = at(d.line, columnOf(line, d.column - 1));
    // A diagnostic marked as a warning leaves the rule in use, so the sentence about the built-in
    // tree is added just for the others.
    if (d.warning) {
        warnings.add("grammar", where + ": " + d.message + ".");
    } else {
        warnings.add("rejected-rule", where + ": " + d.message +
                                          ". The rule reader rejects the line, and the demo grows its built-in tree "
                                          "instead of this file's rules.");
    }
}

}  // namespace

// text must be the same text that reading was made from, since the two are matched by line number
// alone. The rule lines in the result are filled by checkRule, so a parametric file leaves them
// empty.
FileFindings checkFileLines(const std::string& text, const TreeReading& reading, WarningList& warnings) {
    FileFindings findings;
    // An ordered map, so the probability warnings come out by symbol value, whatever the order of
    // the rules in the file.
    std::map<unsigned char, std::vector<ProductionSeen>> productions;  // stochastic files
    std::size_t lineNumber = 0;
    // The next note not yet used. It moves on only when its line comes up, so one note out of
    // order would hold back all those after it.
    auto note = reading.lines.begin();
    auto diagnostic = reading.diagnostics.begin();
    forEachLineOf(text, [&](std::string_view line) {
        ++lineNumber;
        // Done before the note is looked at, so comments are checked for unusual characters too.
        checkCharacters(line, lineNumber, warnings);
        // Leaves the lambda and not the function: the walk goes on with the next line.
        if (note == reading.lines.end() || note->number != lineNumber) return;  // empty or a comment
        switch (note->action) {
        case TreeLineAction::Bad:
            warnings.add("bad-line", "line " + std::to_string(lineNumber) + " " + quoted(line) +
                                         " is neither a setting, a rule nor a comment; both readers skip it and "
                                         "report bad lines.");
            break;
        case TreeLineAction::Setting: checkSetting(line, lineNumber, reading, warnings); break;
        case TreeLineAction::RuleAccepted:
        case TreeLineAction::RuleRejected:
            // A parametric rule's problems are the grammar's diagnostics, below.
            if (!reading.parametric) checkRule(line, *note, reading.stochastic, findings, productions, warnings);
            break;
        }
        // Moves on after every kind of noted line, bad ones included, to stay in step with the
        // text.
        ++note;
        // One line can have several diagnostics, and all of them are reported before the next
        // line. Those of an earlier line that had no note are passed over, so they do not block
        // the ones behind them.
        for (; diagnostic != reading.diagnostics.end() && diagnostic->line <= lineNumber; ++diagnostic) {
            if (diagnostic->line == lineNumber) addDiagnostic(*diagnostic, line, warnings);
        }
    });
    // Productions of one symbol may be spread over the whole file, so their sum is known only
    // here. The map is empty unless the file is stochastic.
    for (const auto& [symbol, seen] : productions) checkProbabilities(symbol, seen, warnings);
    return findings;
}

}  // namespace orv::treetool
