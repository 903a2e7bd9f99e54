/*
 * Sorts the lines of a tree file into settings, rules and bad lines, and reads the small values
 * written in them: flags, seeds and probabilities. scanTreeConfig first searches the whole source
 * for the grammar setting, because that decides how lines are sorted, then goes through it again,
 * storing settings and passing rules to the caller's handler. Probabilities are parsed digit by
 * digit into whole billionths, without floating point, and a failure is returned as a problem code
 * that describePredecessorProblem puts into words.
 */
#include "trees/tree_config_text.h"

#include <limits>

#include "config/settings_text.h"

namespace orv {

namespace {

bool forEachTreeLine(const TreeFileSource& source, const std::function<void(std::string_view)>& onLine) {
    // Text in memory wins over the path and cannot fail to open.
    if (!source.text) return forEachLine(source.path, onLine);
    forEachLineOf(*source.text, onLine);
    return true;
}

// A parametric file's conditions may hold "=", so there "->" decides first.
LineKind classifyTreeLine(std::string_view line, bool parametric) {
    const LineKind kind = classifyLine(line, /*rulesAllowed=*/true);
    // Only a line classed as a setting is moved to the rules, so a comment that holds "->" stays a
    // comment.
    if (parametric && kind == LineKind::Setting && line.find("->") != std::string_view::npos) return LineKind::Rule;
    return kind;
}

}  // namespace

bool isParametricTreeFile(const TreeFileSource& source) {
    // A missing key or unopened file gives an empty optional, which equals no string, so the file
    // then counts as not parametric.
    return findTreeSetting(source, kGrammarKey) == std::string(kParametricGrammar);
}

bool scanTreeConfig(const TreeFileSource& source, std::ostream& out, TreeSettings& settings,
                    const TreeRuleHandler& onRule, std::vector<TreeLineNote>* notes,
                    const TreeSettingHandler& onSetting) {
    out << "Loading tree config." << std::endl;
    const bool parametric = isParametricTreeFile(source);
    bool sawBadLine = false;
    std::size_t lineNumber = 0;
    const bool opened = forEachTreeLine(source, [&](std::string_view line) {
        // Counted before sorting, so empty lines and comments keep the numbers in step with the
        // file.
        ++lineNumber;
        TreeLineNote note;
        note.number = lineNumber;
        switch (classifyTreeLine(line, parametric)) {
        case LineKind::Setting: {
            const auto [key, value] = splitAtFirst(line, "=");
            if (onSetting) onSetting(lineNumber, key, value);
            // Key and value are views into the current line, so the map gets its own copies.
            // Entries the caller already had stay unless the file sets the same key.
            settings.insert_or_assign(std::string(key), std::string(value));
            note.action = TreeLineAction::Setting;
            break;
        }
        case LineKind::Rule: {
            const auto [predecessor, production] = splitAtFirst(line, "->");
            // onRule must hold a function, unlike onSetting, which is tested first. The handler
            // may fill in the note, but its action is set from the returned flag afterwards.
            const bool accepted = onRule({lineNumber, line, predecessor, production}, note);
            note.action = accepted ? TreeLineAction::RuleAccepted : TreeLineAction::RuleRejected;
            if (!accepted) sawBadLine = true;
            break;
        }
        case LineKind::Bad:
            note.action = TreeLineAction::Bad;
            sawBadLine = true;
            break;
        case LineKind::Empty:
        // Leaves the lambda for this line, so no note is added and note numbers can have gaps.
        case LineKind::Comment: return;
        }
        if (notes) notes->push_back(note);
    });
    if (!opened) {
        reportLoadFailure(out, kTreeConfigErrorPrefix, "Could not open file at: " + source.path);
    } else if (sawBadLine) {
        reportLoadFailure(out, kTreeConfigErrorPrefix, kTreeConfigBadLinesMessage);
    }
    // Bad lines are reported but do not change the result: true means only that the source was
    // read.
    return opened;
}

std::optional<std::string> findTreeSetting(const TreeFileSource& source, std::string_view key) {
    std::optional<std::string> found;
    forEachTreeLine(source, [&](std::string_view line) {
        // Uses the plain sorting, since the parametric one depends on the grammar setting this
        // search has to find.
        if (classifyLine(line, /*rulesAllowed=*/true) != LineKind::Setting) return;
        const auto [lineKey, value] = splitAtFirst(line, "=");
        // No early exit: later matches overwrite earlier ones, as they do in the settings map.
        if (lineKey == key) found = std::string(value);
    });
    return found;
}

std::optional<bool> parseStochasticFlag(std::string_view value) {
    if (value == "1") return true;
    if (value == "0") return false;
    return std::nullopt;
}

std::optional<std::uint64_t> parseSeed(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so the sum cannot wrap. With value 1844674407370955161 a digit
        // 5 gives exactly 2^64 - 1 and passes; for a digit 6 the bound drops to
        // 1844674407370955160 and the text is refused.
        if (value > (kMax - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "0.25", "1", ".5", "1.000": at most 1, in billionths.
StochasticPredecessor readProbability(char symbol, std::string_view text) {
    StochasticPredecessor read{symbol, std::nullopt, PredecessorProblem::None};
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    const std::size_t point = digits.find('.');
    const std::string_view whole = digits.substr(0, point);
    // Either side of the point may be empty, as in ".5" or "1.", but not both. A second point
    // lands in decimals and fails the digit test.
    const std::string_view decimals = point == std::string_view::npos ? std::string_view{} : digits.substr(point + 1);
    const auto allDigits = [](std::string_view part) {
        for (const char c : part) {
            if (!isDigit(c)) return false;
        }
        return true;
    };
    if (whole.size() + decimals.size() == 0 || !allDigits(whole) || !allDigits(decimals)) {
        read.problem = PredecessorProblem::NotANumber;
        return read;
    }
    std::uint64_t wholeValue = 0;
    for (const char c : whole) {
        wholeValue = wholeValue * 10 + static_cast<std::uint64_t>(c - '0');
        // Stopping here also keeps a long run of digits from overflowing; leading zeros do no
        // harm.
        if (wholeValue > 1) break;  // above 1 whatever follows
    }
    bool decimalsNonZero = false;
    for (const char c : decimals) decimalsNonZero = decimalsNonZero || c != '0';
    // "-0" and "-0.00" pass as zero. This test comes before the upper bound, so "-1.5" is reported
    // as negative.
    if (negative && (wholeValue != 0 || decimalsNonZero)) {
        read.problem = PredecessorProblem::Negative;
        return read;
    }
    if (wholeValue > 1 || (wholeValue == 1 && decimalsNonZero)) {
        read.problem = PredecessorProblem::AboveOne;
        return read;
    }
    // Trailing zeros do not count towards the limit: "0.2500000000000" has two significant
    // decimals.
    std::size_t significant = decimals.size();
    while (significant > 0 && decimals[significant - 1] == '0') --significant;
    if (significant > kMaxProbabilityDecimals) {
        read.problem = PredecessorProblem::TooManyDecimals;
        return read;
    }
    std::uint64_t billionths = wholeValue * kProbabilityOne;
    // Worth of the first decimal. "0.25" adds 2 x 100000000 and 5 x 10000000, giving 250000000.
    // The ninth decimal is worth 1; a tenth would be worth 0 and vanish, which the limit above
    // prevents.
    std::uint64_t place = kProbabilityOne / 10;
    for (std::size_t i = 0; i < significant; ++i, place /= 10) {
        billionths += static_cast<std::uint64_t>(decimals[i] - '0') * place;
    }
    read.probability = billionths;
    return read;
}

}  // namespace

StochasticPredecessor readStochasticPredecessor(std::string_view predecessor) {
    if (predecessor.size() == 1) return {predecessor.front(), std::nullopt, PredecessorProblem::None};
    // The size test comes first because back() needs a character. "F(0.25)" has 7 characters, so
    // the 4 from index 2 are read; "F()" passes an empty text on and comes back as NotANumber.
    if (predecessor.size() >= 3 && predecessor[1] == '(' && predecessor.back() == ')') {
        return readProbability(predecessor.front(), predecessor.substr(2, predecessor.size() - 3));
    }
    StochasticPredecessor read;
    read.problem = PredecessorProblem::NotOneSymbol;
    return read;
}

std::string describePredecessorProblem(PredecessorProblem problem, std::string_view predecessor) {
    // Between the parentheses of "F(0.5)", where a probability is written.
    const std::string_view written =
        predecessor.size() >= 3 ? predecessor.substr(2, predecessor.size() - 3) : std::string_view{};
    const std::string probability = "the probability \"" + std::string(written) + "\"";
    switch (problem) {
    case PredecessorProblem::None: break;
    case PredecessorProblem::NotOneSymbol:
        return "the text before \"->\" (\"" + std::string(predecessor) +
               "\") is neither one symbol nor one symbol with a probability, such as \"F(0.5)\"";
    case PredecessorProblem::NotANumber: return probability + " is not a number such as 0.25";
    case PredecessorProblem::Negative: return probability + " is negative";
    case PredecessorProblem::AboveOne: return probability + " is above 1";
    case PredecessorProblem::TooManyDecimals:
        return probability + " has more than " + std::to_string(kMaxProbabilityDecimals) + " decimals";
    }
    // Reached for None, which yields an empty string.
    return {};
}

}  // namespace orv
