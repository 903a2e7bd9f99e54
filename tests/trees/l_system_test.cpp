/*
 * Checks how tree strings are grown from rewriting rules, plain and stochastic. The step-by-step
 * rewrite() serves as the reference: derive(), which is bounded in bytes and in changing steps,
 * has to give the same string where no bound is met, and has to keep the last complete string and
 * say so where one is. Other tests read the rules from files and hold the shipped examples to
 * fixed lengths, hashes and turtle results. Both derive() and rewrite() change current in place,
 * so a test that needs the starting system again copies it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string_view>

#include "support/temp_file.h"
#include "trees/l_system.h"
#include "trees/tree_generator.h"
#include "trees/tree_string.h"
#include "support/source_paths.h"

namespace orv {
namespace {

LSystem makeSystem(std::string start, std::unordered_map<char, std::string> rules, std::uint64_t iterations) {
    LSystem system;
    system.current = std::move(start);
    system.rules = std::move(rules);
    system.iterations = iterations;
    return system;
}

// Takes the system by value, so the caller's copy keeps its starting string and can still be
// derived.
std::string rewrittenStepByStep(LSystem system) {
    for (std::uint64_t i = 0; i < system.iterations; ++i) system.rewrite();
    return system.current;
}

TEST(Rewrite, IsParallel) {
    LSystem system = makeSystem("X", {{'X', "F[+X][-X]"}, {'F', "FF"}}, 3);
    for (int i = 0; i < 3; ++i) system.rewrite();
    // Each X turns into 9 characters and each F into 2, all in the same step, which gives the
    // lengths 1, 9, 26 and 62. The leading run of F goes 1, 2, 4.
    EXPECT_EQ(system.current, "FFFF[+FF[+F[+X][-X]][-F[+X][-X]]][-FF[+F[+X][-X]][-F[+X][-X]]]");
    EXPECT_EQ(system.current.size(), 62u);

    // The F that F's production writes waits for the next step.
    LSystem selfCopy = makeSystem("F", {{'F', "S/////F"}, {'S', "F"}}, 2);
    selfCopy.rewrite();
    EXPECT_EQ(selfCopy.current, "S/////F");
    selfCopy.rewrite();
    EXPECT_EQ(selfCopy.current, "F/////S/////F");
}

TEST(Rewrite, DefaultSystemGrowsAsDocumented) {
    LSystem system;
    std::vector<std::size_t> lengths;
    // lengths[i] is the length after i + 1 rewrites, so lengths[8] belongs to step 9; the table of
    // shipped files expects the same length for data/treeconfig.txt.
    for (int i = 0; i < 9; ++i) {
        system.rewrite();
        lengths.push_back(system.current.size());
    }
    EXPECT_EQ(lengths[0], 8u);
    EXPECT_EQ(lengths[1], 52u);
    EXPECT_EQ(lengths[2], 252u);
    EXPECT_EQ(lengths[8], 1151332u);
    const std::string& s = system.current;
    EXPECT_EQ(std::count(s.begin(), s.end(), '|'), 1);
    EXPECT_EQ(s.substr(s.size() - 41), "|!FFFFFFFFFFFFF'FFFFFFFFFFF'FFFFFFFFFFFFF");
}

// The bounded derivation must give exactly what the plain steps give.
struct DeriveCase {
    const char* name;
    LSystem system;
};

class DeriveMatchesRewrite : public ::testing::TestWithParam<DeriveCase> {};

TEST_P(DeriveMatchesRewrite, ForEverySystem) {
    LSystem system = GetParam().system;
    const std::string expected = rewrittenStepByStep(system);
    std::ostringstream out;
    system.derive(kMaxTreeStringBytes, out);
    EXPECT_EQ(system.current, expected);
    EXPECT_EQ(out.str(), "");
}

// The cases aim at shortcuts a bounded derivation could take wrongly. Cycle swaps AB and BA, so
// the length stays 2 while the string keeps changing, and five steps have to end in BA.
// ErasingProductions grows and shrinks in turn, with lengths 3, 6, 2, 6, 2, 6. HighBytes uses
// symbols above 0x7f, which are negative where char is signed and must not index a table as such.
// The lambda makes each name part of a test name, so names have to be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Systems, DeriveMatchesRewrite,
    ::testing::Values(DeriveCase{"DefaultTree", LSystem{}},
                      DeriveCase{"Branching", makeSystem("X", {{'X', "F[+X][-X]"}, {'F', "FF"}}, 6)},
                      DeriveCase{"ZeroSteps", makeSystem("X", {{'X', "FF"}}, 0)},
                      DeriveCase{"EmptyStart", makeSystem("", {{'X', "FF"}}, 5)},
                      DeriveCase{"SeveralStartSymbolsAndBlanks", makeSystem("A B A", {{'A', "AB"}, {'B', "A"}}, 7)},
                      DeriveCase{"SymbolsWithoutProductionStay", makeSystem("[X]q", {{'X', "F[X]"}}, 4)},
                      DeriveCase{"ErasingProductions", makeSystem("ABA", {{'A', "BCB"}, {'B', ""}, {'C', "A"}}, 5)},
                      DeriveCase{"IdentityProduction", makeSystem("FAF", {{'F', "F"}, {'A', "FA"}}, 4)},
                      DeriveCase{"Cycle", makeSystem("AB", {{'A', "B"}, {'B', "A"}}, 5)},
                      DeriveCase{"HighBytes", makeSystem("\xff\x01", {{'\xff', "\x01\xff\x80"}, {'\x01', ""}}, 6)}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Derive, StopsBeforeAStepThatWouldPassTheCap) {
    LSystem system;  // 8, 52, 252, then 1076 characters
    // The lengths reach 252 at step 3 and step 4 would need 1076, so a cap of 300 refuses step 4
    // and leaves the string of step 3 whole.
    system.iterations = 1000000;
    std::ostringstream out;
    system.derive(300, out);
    EXPECT_EQ(out.str(), "Tree string would exceed 300 bytes at rewriting step 4 of 1000000; keeping the string of step 3.\n");
    LSystem threeSteps;
    threeSteps.iterations = 3;
    EXPECT_EQ(system.current, rewrittenStepByStep(threeSteps));

    // A cap that the last step just meets is not passed.
    LSystem exact;
    exact.iterations = 3;
    std::ostringstream quiet;
    exact.derive(252, quiet);
    EXPECT_EQ(quiet.str(), "");
    EXPECT_EQ(exact.current.size(), 252u);
}

TEST(Derive, StringsThatStopChangingEndEarlyAndSilently) {
    // Two thousand million steps are affordable only because derive stops once a step changes
    // nothing. FAF and G never change; A becomes B, then C, which has no rule.
    for (LSystem system : {makeSystem("FAF", {{'A', "A"}}, 2000000000), makeSystem("G", {{'F', "FF"}}, 2000000000),
                           makeSystem("A", {{'A', "B"}, {'B', "C"}}, 2000000000)}) {
        const std::string expected = system.rules.count('B') ? "C" : system.current;
        std::ostringstream out;
        system.derive(kMaxTreeStringBytes, out);
        EXPECT_EQ(system.current, expected);
        EXPECT_EQ(out.str(), "");
    }
}

TEST(Derive, StepsThatKeepChangingTheStringAreLimited) {
    // The byte cap alone would not end this soon: at one more character a step, 256 MiB is more
    // than 268 million steps away. The bound on changing steps ends it at F and 1024 G.
    LSystem system = makeSystem("F", {{'F', "FG"}}, 2000000000);  // one more G per step
    std::ostringstream out;
    system.derive(kMaxTreeStringBytes, out);
    EXPECT_EQ(out.str(), "Tree rewriting is limited to 1024 steps that change the string; keeping the string of "
                         "step 1024 of 2000000000.\n");
    EXPECT_EQ(system.current, "F" + std::string(1024, 'G'));
}

TEST(DeriveTreeString, ReadsTheFileAndRewrites) {
    const TempFile file("startingSymbol=X\niterations=3\nX->F[+X][-X]\nF->FF\n");
    std::ostringstream out;
    EXPECT_EQ(deriveTreeString(file.path(), out).symbols,
              "FFFF[+FF[+F[+X][-X]][-F[+X][-X]]][-FF[+F[+X][-X]][-F[+X][-X]]]");
    EXPECT_EQ(out.str(), "Loading tree config.\n");

    const TempFile empty("startingSymbol=\nF->FF\n");
    EXPECT_EQ(deriveTreeString(empty.path(), out).symbols, "");

    // A negative count means no steps: X stays although X->XX would grow it.
    const TempFile negative("startingSymbol=X\niterations=-1\nX->XX\n");
    EXPECT_EQ(deriveTreeString(negative.path(), out).symbols, "X");
}

TEST(DeriveTreeString, AMillionStepsOfTheDefaultTreeStopAtTheCap) {
    const TempFile file("iterations=1000000\n");
    std::ostringstream out;
    const std::string result = deriveTreeString(file.path(), out).symbols;
    EXPECT_EQ(out.str(), "Loading tree config.\nTree string would exceed 256 MiB at rewriting step 13 of 1000000; "
                         "keeping the string of step 12.\n");
    EXPECT_LE(result.size(), kMaxTreeStringBytes);
    // Guards against stopping far too early: the kept string must be longer than 32 MiB, an eighth
    // of the cap.
    EXPECT_GT(result.size(), kMaxTreeStringBytes / 8);
    EXPECT_EQ(result.back(), 'F');
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST(DerivationRecord, LengthsAndSymbolsOfEachStep) {
    LSystem system = makeSystem("X", {{'X', "F[+X][-X]"}, {'F', "FF"}, {'Q', "F"}}, 3);
    // The first length is that of the start itself, so a run of three steps records four lengths:
    // 1, 9, 26, 62.
    std::vector<std::uint64_t> stepByStep{system.current.size()};
    LSystem plain = system;
    for (int i = 0; i < 3; ++i) {
        plain.rewrite();
        stepByStep.push_back(plain.current.size());
    }
    DerivationRecord record;
    std::ostringstream out;
    system.derive(kMaxTreeStringBytes, out, &record);
    EXPECT_EQ(record.lengths, stepByStep);
    EXPECT_EQ(record.refusedStep, 0u);
    EXPECT_TRUE(record.occurred['X'] && record.occurred['F'] && record.occurred['[']);
    // Q has a rule but no step writes it, so having a rule does not count as occurring.
    EXPECT_FALSE(record.occurred['Q']);

    // A refused step is recorded with the lengths reached before it.
    LSystem capped = makeSystem("X", {{'X', "F[+X][-X]"}, {'F', "FF"}}, 5);
    // The same record is passed again, and the four expected lengths show that derive starts it
    // afresh instead of appending. Step 4 would need 8 + 2 * (3 + 62) = 138 characters, past the
    // cap of 100.
    capped.derive(100, out, &record);
    EXPECT_EQ(record.lengths, (std::vector<std::uint64_t>{1, 9, 26, 62}));
    EXPECT_EQ(record.refusedStep, 4u);
    EXPECT_TRUE(record.refusedForSize);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : text) {
        // The cast keeps bytes above 0x7f from being sign-extended, so the hash does not depend on
        // whether char is signed. The multiplication wraps modulo 2^64, as FNV-1a intends.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

// The trees the shipped files grow, fixed: the derived string (its modules and
// a hash of its text, parameters included) and what the turtle makes of it.
struct GrownFile {
    const char* file;  // from the project's root
    // Number of modules, not of characters in the text: parameters count toward the hash only.
    std::size_t length;
    std::uint64_t hash;
    std::size_t segments;
    std::size_t leaves;
};

TEST(DerivedTrees, ShippedFilesGrowTheSameTree) {
    const GrownFile files[] = {
        {"data/treeconfig.txt", 1151332, 0x236d49dfec9bdd71u, 13385, 86016},
        {"examples/bush.txt", 46965, 0x9da7425238b12b45u, 3891, 3891},
        {"examples/plant_a.txt", 7811, 0xb24a81ac49750fb1u, 3125, 0},
        {"examples/plant_b.txt", 9373, 0x33dab45f41d12573u, 3125, 0},
        {"examples/plant_c.txt", 11116, 0x98381a312c938bf1u, 4096, 0},
        {"examples/plant_d.txt", 13956, 0x17f771b06bad0b4cu, 4118, 0},
        {"examples/plant_e.txt", 12863, 0x9b2d0c9ec6ba2c19u, 4118, 0},
        {"examples/plant_f.txt", 6263, 0xe4356ae1d750725au, 1488, 0},
        // Stochastic: its seed's choices, the same with every compiler and library.
        {"examples/stochastic_plant.txt", 1634, 0x23319fe7b8313815u, 545, 273},
        // Parametric and context-sensitive.
        {"examples/context_plant.txt", 6910, 0xbdfa71448c60daaau, 2501, 0},
        {"examples/monopodial_tree.txt", 7162, 0x0b2cc43fa5bca920u, 1023, 0},
        {"examples/sympodial_tree.txt", 11253, 0xad9516ce0da67eabu, 1023, 0},
        {"examples/ternary_tree.txt", 6556, 0xb3ad7b305e1096e8u, 1457, 0},
    };
    std::set<std::string> listed;
    for (const GrownFile& f : files) {
        const std::string path = test::sourceDir() + "/" + f.file;
        // One stream takes the output of both the derivation and the generator. Each prints one
        // loading line, so any further line, such as a warning, fails the test.
        std::ostringstream out;
        const ModuleString tree = deriveTreeString(path, out);
        TreeGenerator generator(path, out);
        std::vector<Mat4> segments, leaves;
        generator.walk(segments, leaves, tree, out);
        listed.insert(f.file);
        EXPECT_EQ(out.str(), "Loading tree config.\nLoading tree config.\n") << f.file;
        EXPECT_EQ(tree.size(), f.length) << f.file;
        EXPECT_EQ(fnv1a(moduleStringText(tree)), f.hash) << f.file;
        EXPECT_EQ(segments.size(), f.segments) << f.file;
        EXPECT_EQ(leaves.size(), f.leaves) << f.file;
    }
    // The built-in system, which a file without a starting symbol grows.
    LSystem builtIn;
    std::ostringstream out;
    builtIn.derive(kMaxTreeStringBytes, out);
    // Ties the built-in system to data/treeconfig.txt, the first row: changing the tree of one
    // without the other breaks this.
    EXPECT_EQ(fnv1a(builtIn.current), files[0].hash);

    // A new example joins the table.
    for (const auto& entry : std::filesystem::directory_iterator(test::sourceDir() + "/examples")) {
        const std::string name = "examples/" + entry.path().filename().string();
        EXPECT_EQ(listed.count(name), 1u) << name << " has no entry in this table";
    }
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

LSystem readExample(const char* name) {
    std::ostringstream out;
    LSystem system(test::sourceDir() + "/examples/" + name, out);
    // An example that reads with a warning would print more than the loading line and fail here.
    EXPECT_EQ(out.str(), "Loading tree config.\n");
    return system;
}

TEST(StochasticRewrite, TheSeedDecidesTheTree) {
    LSystem plant = readExample("stochastic_plant.txt");
    ASSERT_EQ(plant.stochasticRules.count('F'), 1u);
    std::set<std::string> trees;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        LSystem first = plant;
        LSystem second = plant;
        first.seed = second.seed = seed;
        std::ostringstream out;
        first.derive(kMaxTreeStringBytes, out);
        second.derive(kMaxTreeStringBytes, out);
        EXPECT_TRUE(first.current == second.current) << "seed " << seed;
        // Step by step, occurrence by occurrence: the same choices.
        LSystem stepped = plant;
        stepped.seed = seed;
        // rewrite() and derive() have to make the same draw for each occurrence in each step,
        // otherwise the two strings part.
        EXPECT_TRUE(rewrittenStepByStep(stepped) == first.current) << "seed " << seed;
        EXPECT_EQ(out.str(), "");
        trees.insert(first.current);
    }
    EXPECT_EQ(trees.size(), 8u) << "eight seeds, eight plants";
}

// Over many occurrences each production's share is its probability: 10,000
// occurrences give each share within 0.02 (its standard deviation is at most
// 0.005).
TEST(StochasticRewrite, ChoicesFollowTheProbabilities) {
    struct Case {
        const char* rules;
        std::vector<double> shares;  // of the productions x, y, z
    };
    // The third row leaves 1 - 0.05 = 0.95 for the two productions without a probability, 0.475
    // each. In the fourth the given values add up to 0.8 and are divided by it: 0.2 becomes 0.25
    // and 0.6 becomes 0.75.
    const Case cases[] = {
        {"A(0.33)->x\nA(0.33)->y\nA(0.34)->z\n", {0.33, 0.33, 0.34}},
        {"A(0.9)->x\nA(0.1)->y\n", {0.9, 0.1}},
        {"A(0.05)->x\nA->y\nA->z\n", {0.05, 0.475, 0.475}},
        {"A(0.2)->x\nA(0.6)->y\nA(0)->z\n", {0.25, 0.75, 0.0}},  // scaled to add up to 1
    };
    constexpr std::size_t kDraws = 10000;
    for (const Case& c : cases) {
        for (const std::uint64_t seed : {std::uint64_t{1}, std::uint64_t{77}}) {
            const TempFile file("stochastic=1\nseed=" + std::to_string(seed) + "\nstartingSymbol=" +
                                std::string(kDraws / 2, 'A') + "\niterations=2\nx->A\ny->A\nz->A\n" + c.rules);
            std::ostringstream out;
            LSystem system(file.path(), out);
            system.iterations = 1;
            system.derive(kMaxTreeStringBytes, out);
            // The second step draws again for every occurrence.
            std::string both = system.current;
            system.derive(kMaxTreeStringBytes, out);
            ASSERT_EQ(system.current, std::string(kDraws / 2, 'A'));
            system.iterations = 1;
            system.current = std::string(kDraws / 2, 'A');
            system.derive(kMaxTreeStringBytes, out);
            both += system.current;
            ASSERT_EQ(both.size(), kDraws);
            for (std::size_t i = 0; i < c.shares.size(); ++i) {
                // The order of the letters matches the order of shares, so production i is x, y or
                // z; a row with two shares does not ask for z.
                const char production = "xyz"[i];
                const double share =
                    static_cast<double>(std::count(both.begin(), both.end(), production)) / kDraws;
                EXPECT_NEAR(share, c.shares[i], 0.02) << c.rules << "production " << production << ", seed " << seed;
            }
        }
    }
}

TEST(StochasticRewrite, BoundedAsAnyDerivation) {
    LSystem system = readExample("stochastic_plant.txt");
    system.seed = 1;  // lengths 2, 8, 32, 128, 452, 1634, 5930, ...
    system.iterations = 1000;
    // Copied before derive changes system, so the plain steps start from the same string and seed.
    LSystem stepped = system;
    DerivationRecord record;
    std::ostringstream out;
    system.derive(5000, out, &record);
    EXPECT_EQ(out.str(), "Tree string would exceed 5000 bytes at rewriting step 6 of 1000; keeping the string of "
                         "step 5.\n");
    EXPECT_EQ(record.refusedStep, 6u);
    EXPECT_EQ(record.lengths, (std::vector<std::uint64_t>{2, 8, 32, 128, 452, 1634}));
    stepped.iterations = 5;
    EXPECT_TRUE(system.current == rewrittenStepByStep(stepped));

    // Steps that keep changing the string stop at the step bound.
    const TempFile growing("stochastic=1\nstartingSymbol=F\niterations=2000000000\nF->FG\nF->FH\n");
    LSystem slow(growing.path(), out);
    std::ostringstream bound;
    slow.derive(kMaxTreeStringBytes, bound);
    EXPECT_EQ(bound.str(), "Tree rewriting is limited to 1024 steps that change the string; keeping the string of "
                           "step 1024 of 2000000000.\n");
    // Both productions add one character to the only F, so the length is 1 + 1024 whatever is
    // drawn.
    EXPECT_EQ(slow.current.size(), 1025u);
}

}  // namespace
}  // namespace orv
