#include "trees/l_system.h"

#include <cctype>
#include <string>

#include "config/settings_text.h"
#include "trees/tree_config_text.h"

namespace orv {

namespace {

std::string withoutWhiteSpace(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) result += c;
    }
    return result;
}

std::uint64_t readIterations(const TreeSettings& settings, std::ostream& out) {
    constexpr std::uint64_t kDefault = 9;
    const auto it = settings.find("iterations");
    if (it == settings.end()) return kDefault;
    const IntResult parsed = parseLeadingInt(it->second);
    if (parsed.error) {
        reportLoadFailure(out, kTreeConfigErrorPrefix,
                          conversionFailureMessage("iterations", it->second, *parsed.error));
        return kDefault;
    }
    if (parsed.value < 0) {
        reportLoadFailure(out, kTreeConfigErrorPrefix,
                          "Value of \"iterations\" must not be negative: \"" + it->second +
                              "\"; no rewriting steps will be applied.");
        return 0;
    }
    return static_cast<std::uint64_t>(parsed.value);
}

}  // namespace

std::unordered_map<char, std::string> defaultTreeRules() {
    return {
        {'B', "[!!!!A]G"},
        {'A', "[&FL!!!A]///[&FL!!!A]///[&FL!!!A]///[&FL!!!A]"},
        {'F', "S/////F"},
        {'S', "F"},
        // G to P only delay the trunk: written by the first step, it appears in the
        // ninth. L and M are skipped; L is the leaf.
        {'G', "H"},
        {'H', "I"},
        {'I', "J"},
        {'J', "K"},
        {'K', "N"},
        {'N', "O"},
        {'O', "P"},
        {'P', "|!FFFFFFFFFFFFF'FFFFFFFFFFF'FFFFFFFFFFFFF"},
    };
}

LSystem::LSystem() : rules(defaultTreeRules()) {}

LSystem::LSystem(const std::string& path, std::ostream& out) {
    TreeSettings settings;
    std::unordered_map<char, std::string> fileRules;
    // A rule whose predecessor is not one symbol makes the whole rule set suspect,
    // so the default system is used instead; the first such line is named.
    bool useDefaults = false;
    std::string firstRefused;
    const bool opened = scanTreeConfig(path, out, settings, [&](const TreeRuleLine& rule) {
        if (rule.predecessor.size() != 1) {
            if (!useDefaults) {
                firstRefused = "line " + std::to_string(rule.number) + " (\"" + std::string(rule.text) +
                               "\") was not read: the text before \"->\" (\"" + std::string(rule.predecessor) +
                               "\") is not one symbol";
            }
            useDefaults = true;
            return false;
        }
        fileRules.insert_or_assign(rule.predecessor.front(), withoutWhiteSpace(rule.production));
        return true;
    });
    if (!firstRefused.empty()) {
        out << "The built-in tree is drawn instead of the tree config's rules: " << firstRefused << '.'
            << std::endl;
    }
    if (!opened) useDefaults = true;

    const auto start = settings.find("startingSymbol");
    if (start != settings.end() && !useDefaults) {
        current = start->second;
        rules = std::move(fileRules);
    } else {
        rules = defaultTreeRules();
    }
    iterations = readIterations(settings, out);
}

void LSystem::rewrite() {
    std::string next;
    next.reserve(current.size());
    for (const char symbol : current) {
        const auto it = rules.find(symbol);
        if (it != rules.end()) {
            next += it->second;
        } else {
            next += symbol;
        }
    }
    current = std::move(next);
}

}  // namespace orv
