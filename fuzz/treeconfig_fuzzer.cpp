// Arbitrary bytes as a tree configuration file, through both readers (reading
// the file, and given its text), a derivation with a small size cap, and the
// generator. The derivation is also checked against
// plain rewriting steps.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "config/settings_text.h"
#include "trees/l_system.h"
#include "trees/tree_generator.h"

namespace {

constexpr std::size_t kMaxBytes = 4096;

const std::string& configPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() /
         ("orvenna_fuzz_treeconfig_" + std::to_string(std::random_device{}()) + ".txt"))
            .string();
    return path;
}

// The derivation's result as plain steps give it, within the same bounds.
std::string rewrittenStepByStep(orv::LSystem system) {
    const std::uint64_t steps = std::min<std::uint64_t>(system.iterations, orv::kMaxRewritingSteps);
    for (std::uint64_t k = 0; k < steps; ++k) {
        std::uint64_t nextSize = 0;
        for (std::size_t position = 0; position < system.current.size(); ++position) {
            const char c = system.current[position];
            if (const auto it = system.rules.find(c); it != system.rules.end()) {
                nextSize += it->second.size();
            } else if (const auto many = system.stochasticRules.find(c); many != system.stochasticRules.end()) {
                const std::size_t chosen =
                    orv::chooseProduction(many->second, system.seed, system.stepsDone + 1, position);
                nextSize += many->second[chosen].production.size();
            } else {
                ++nextSize;
            }
        }
        if (nextSize > kMaxBytes) break;
        const std::string before = system.current;
        system.rewrite();
        // With stochastic rules an unchanged string may still change in a later step.
        if (system.current == before && system.stochasticRules.empty()) break;
    }
    return system.current;
}

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream file(configPath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::ostringstream out;

    orv::LSystem system(configPath(), out);
    const std::string start = system.current;

    // A tool hands the readers the text it has read: the same messages, the
    // same system, and a note for every line that is not empty or a comment.
    const std::string text = orv::readWholeTextFile(configPath()).value_or(std::string());
    std::ostringstream fromText;
    orv::TreeReading reading;
    const orv::LSystem same(orv::TreeFileSource{configPath(), &text}, fromText, &reading);
    check(fromText.str() == out.str(), "the same messages from the text as from the file");
    check(same.current == system.current && same.rules == system.rules &&
              same.stochasticRules == system.stochasticRules && same.iterations == system.iterations &&
              same.seed == system.seed,
          "the same system from the text as from the file");
    check(reading.lines.size() <= size, "at most a note per line");
    check(same.parametric.operator bool() == system.parametric.operator bool() &&
              same.parameters == system.parameters && same.parameterCounts == system.parameterCounts,
          "the same parametric system from the text as from the file");
    if (system.parametric) {
        // Parametric files: their own derivation, bounded the same way; its
        // string keeps its shape and holds only finite numbers.
        check(system.parameterCounts.size() == system.current.size(), "a count per module of the start");
        const auto bytes = [&] {
            return system.current.size() + system.parameterCounts.size() + sizeof(double) * system.parameters.size();
        };
        const std::size_t startBytes = bytes();
        system.iterations = std::min<std::uint64_t>(system.iterations, 8);
        system.derive(kMaxBytes, out);
        check(system.parameterCounts.size() == system.current.size(), "a count per module");
        std::size_t parameters = 0;
        for (const std::uint8_t count : system.parameterCounts) parameters += count;
        check(parameters == system.parameters.size(), "the counts add up to the parameters");
        for (const double value : system.parameters) check(std::isfinite(value), "only finite parameters");
        check(bytes() <= std::max(kMaxBytes, startBytes), "derivation stays within its cap");
    } else {
        const std::string expected = rewrittenStepByStep(system);
        system.derive(kMaxBytes, out);
        check(system.current == expected, "derivation matches plain rewriting");
        check(system.current.size() <= std::max(kMaxBytes, start.size()), "derivation stays within its cap");
    }

    orv::TreeGenerator generator(configPath(), out);
    generator.maxMatrices = 512;
    generator.maxStackDepth = 64;
    std::vector<orv::Mat4> branchMatrices, leafMatrices;
    generator.walk(branchMatrices, leafMatrices, system.modules(), out);
    check(branchMatrices.size() <= 512 && leafMatrices.size() <= 512, "matrix lists stay bounded");
    check(generator.stack.size() <= 64, "stack stays bounded");
    return 0;
}
