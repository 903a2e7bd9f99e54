/*
 * Checks the report on a tree configuration from end to end: a configuration file goes in, the
 * tree is grown, and the counts, bounds, warnings and exit status are compared with known values.
 * Several tests then pass the same report to the text and JSON writers and search the output for
 * exact fragments, so wording, key order and indentation are part of what is pinned. The exit
 * status ties the cases together: 0 for a file without warnings, 1 for one with warnings, 2 for
 * one that cannot be read. Configurations are mostly written to temporary files, while a few come
 * from the source tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo_trees.h"
#include "render/obj_parser.h"
#include "support/temp_file.h"
#include "json_value.h"
#include "platform/utf8_system.h"
#include "number_text.h"
#include "report_writers.h"
#include "tree_report.h"
#include "support/source_paths.h"

namespace orv::treetool {
namespace {

TEST(TreeReport, DefaultTree) {
    const TreeReport r = checkTree(orv::test::dataDir() + "/treeconfig.txt", demoModels());
    // One length for the starting string and one after each rewriting step, so nine iterations
    // give ten entries.
    EXPECT_EQ(r.lengths, (std::vector<std::uint64_t>{1, 8, 52, 252, 1076, 4420, 17868, 71780, 287620, 1151332}));
    EXPECT_EQ(r.segments, 13385u);
    EXPECT_EQ(r.leaves, 86016u);
    // Each segment or leaf takes 64 bytes, so the branches need 856,640 bytes and the leaves
    // 5,505,024.
    EXPECT_EQ(r.branchBufferBytes, 13385u * 64);
    EXPECT_EQ(r.leafBufferBytes, 86016u * 64);
    EXPECT_EQ(r.deepestNesting, 9u);
    EXPECT_EQ(r.demoOutput, (std::vector<std::string>{"Loading tree config.", "Loading tree config."}));
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front().text;
    EXPECT_EQ(r.exitStatus(), 0);

    // The world is tree space turned half about y, scaled by 0.05 and lifted by 18.7.
    ASSERT_FALSE(r.treeSpace.empty);
    // With the trunk's end near -74 in tree space, the lowest point comes out near 18.7 - 3.7 =
    // 15.
    EXPECT_NEAR(r.world.min.y, 18.7f + 0.05f * r.treeSpace.min.y, 1e-4f);
    EXPECT_NEAR(r.world.max.y, 18.7f + 0.05f * r.treeSpace.max.y, 1e-4f);
    // The half turn negates x, so the world's minimum comes from the tree's maximum; pairing min
    // with min would fail for a lopsided tree.
    EXPECT_NEAR(r.world.min.x, -0.05f * r.treeSpace.max.x, 1e-4f);
    // The trunk reaches 37 segments of 2 down from the origin.
    EXPECT_NEAR(r.treeSpace.min.y, -74.0f, 1.5f);
}

// One faulty configuration and the warning it must raise. The kind has to match in full, the text
// only in part, so a case can pin the telling words and leave the rest of the sentence free.
struct WarningCase {
    const char* name;
    // The whole contents of the configuration, so the line numbers in the expected text count from
    // its first line.
    std::string file;
    std::string kind;
    std::string text;  // a part of the warning's text
};

TEST(TreeReport, WarnsWhereTheAuthorProbablyErred) {
    // Each step turns an X into three and adds two F for it, while every F doubles. The F counts
    // run 0, 2, 10, 38, 130, 422, 1330, 4118, which is the total the level-cut case expects; 4,065
    // cut and 53 kept add up to it.
    const std::string plantD = "startingSymbol=X\niterations=7\nX->F[+X]F[-X]+X\nF->FF\n";
    // Lines and columns count from 1: in "startingSymbol=F]" the key and equals sign fill 15
    // columns, F is the 16th and the bracket the 17th. Some literals are split before an F because
    // a hex escape takes in every hex digit that follows, so "\xA7F" would be read as one escape
    // instead of a byte and a letter.
    const std::vector<WarningCase> cases{
        {"blanks around the arrow", "startingSymbol=F\nA -> F\n", "rejected-rule",
         "line 2 \"A -> F\" has blanks around the arrow, so its predecessor \"A \" is 2 characters long. The rule "
         "reader rejects it, reports bad lines, and the demo grows its built-in tree"},
        {"long predecessor", "startingSymbol=F\nAB->F\n", "rejected-rule", "predecessor \"AB\" of 2 characters"},
        {"bad line", "startingSymbol=F\nstray\n", "bad-line", "line 2 \"stray\" is neither a setting"},
        {"logical and for caret", "startingSymbol=F\nF->F[\xE2\x88\xA7" "F]\n", "look-alike",
         "line 2, column 6: the logical-and sign \"\xE2\x88\xA7\" looks like \"^\""},
        {"typographic quote", "startingSymbol=F\nF->F\xE2\x80\x99" "F\n", "look-alike",
         "line 2, column 5: a typographic closing quote looks like \"'\""},
        {"minus sign", "startingSymbol=F\nF->F[\xE2\x88\x92" "F]\n", "look-alike",
         "line 2, column 6: the minus sign \"\xE2\x88\x92\" looks like \"-\""},
        {"unclosed bracket", "startingSymbol=F\nF->F[+F\n", "unbalanced-brackets",
         "line 2, column 5: \"[\" in the rule for \"F\" is never closed"},
        {"stray closing bracket", "startingSymbol=F]\n", "unbalanced-brackets",
         "line 1, column 17: \"]\" in the starting symbol closes no \"[\""},
        {"rule never used", "startingSymbol=F\nF->FF\nX->F\n", "unused-rule",
         "line 3: the rule for \"X\" never applies"},
        {"ignored symbol", "startingSymbol=FQ\n", "ignored-symbol",
         "\"Q\" occurs once in the tree string; no rule rewrites it and the turtle ignores it"},
        {"rules without a start", "F->FF\n", "builtin-tree", "no \"startingSymbol\" setting"},
        {"blanks around a key", "startingSymbol=F\nangle = 45\n", "unknown-key",
         "line 2: the key \"angle \" has blanks around it"},
        {"value not a number", "startingSymbol=F\nangle=wide\n", "bad-value",
         "line 2: Value of \"angle\" is not a number: \"wide\"; the demo keeps the default."},
        {"classic plant under the default limits", plantD, "level-cut",
         "trunk_max_spawn_level 52 cuts off 4,065 of the 4,118 segments; the tree keeps 53."},
        {"leaves below the leaf level", "startingSymbol=FL\n", "level-cut", "leaf_spawn_level 52 cuts off the one leaf"},
        {"empty tree", "startingSymbol=\n", "empty-tree", "no segments and no leaves"},
        // Stochastic rules.
        {"probability without the setting", "startingSymbol=F\nF(0.5)->FF\n", "rejected-rule",
         "predecessor \"F(0.5)\" of 6 characters"},
        {"probability not a number", "stochastic=1\nstartingSymbol=F\nF(half)->FF\n", "bad-probability",
         "line 3, column 3: the probability \"half\" is not a number such as 0.25. The rule reader rejects the line"},
        {"negative probability", "stochastic=1\nstartingSymbol=F\nF->F\nF(-0.5)->FF\n", "bad-probability",
         "line 4, column 3: the probability \"-0.5\" is negative"},
        {"probability above 1", "stochastic=1\nstartingSymbol=F\nF(1.5)->FF\n", "bad-probability",
         "line 3, column 3: the probability \"1.5\" is above 1"},
        {"malformed predecessor", "stochastic=1\nstartingSymbol=F\nF 0.5->FF\n", "rejected-rule",
         "line 3 \"F 0.5->FF\": the text before \"->\" (\"F 0.5\") is neither one symbol nor"},
        {"probabilities short of 1", "stochastic=1\nstartingSymbol=F\nF(0.5)->FF\nF(0.4)->F\n", "probability-sum",
         "line 3, column 3: the probabilities of \"F\" add up to 0.9, not 1; the demo scales them to add up to 1."},
        {"probabilities past 1", "stochastic=1\nstartingSymbol=F\nF(0.7)->FF\nF(0.55)->F\nF->F[+F]\n",
         "probability-sum",
         "line 3, column 3: the probabilities of \"F\" add up to 1.25, more than 1, so nothing is left for the "
         "production without one on line 5: never chosen. The demo scales the others to add up to 1."},
        {"probabilities all zero", "stochastic=1\nstartingSymbol=F\nF(0)->FF\nF(0)->F\n", "probability-sum",
         "the probabilities of \"F\" add up to 0; the demo never rewrites it."},
        {"bad stochastic value", "stochastic=on\nstartingSymbol=F\n", "bad-value",
         "line 1: \"stochastic\" is \"on\", not 0 or 1"},
        {"bad seed", "stochastic=1\nseed=-2\nstartingSymbol=F\n", "bad-value",
         "line 2: \"seed\" is \"-2\", not a whole number"},
        {"seed of plain rules", "seed=2\nstartingSymbol=F\n", "unused-setting",
         "line 1: \"seed\" has no effect without stochastic=1."},
        // Parametric rules: the grammar's own words, at line and column.
        {"unknown name", "grammar=parametric\nstartingSymbol=A(1)\nA(x) -> F(x*k)\n", "rejected-rule",
         "line 3, column 13: unknown name \"k\". The rule reader rejects the line, and the demo grows its "
         "built-in tree"},
        {"malformed rule", "grammar=parametric\nstartingSymbol=A(1)\nA(x -> F\n", "rejected-rule",
         "line 3, column 5: \",\" or \")\" expected in the parameters of \"A\""},
        {"wrong parameter count", "grammar=parametric\nstartingSymbol=A(1)\nA(x,y) -> A(x,y)\n", "grammar",
         "line 2, column 16: \"A\" has 1 parameter here, and no rule for \"A\" takes 1: this module is never "
         "rewritten."},
        {"condition never holds", "grammar=parametric\nstartingSymbol=A(1)\nA(x) : 1>2 -> B\n", "grammar",
         "line 3, column 8: the condition can never hold: the rule never applies."},
        {"bad constant", "grammar=parametric\ndefine 2k=3\nstartingSymbol=A\n", "rejected-rule",
         "line 2, column 8: \"2k\" cannot name a constant"},
        {"stochastic flag of parametric rules", "grammar=parametric\nstochastic=1\nstartingSymbol=F\n",
         "unused-setting", "line 2: \"stochastic\" has no effect with grammar=parametric"},
        {"tropism of plain rules", "tropism=0,-1,0\nstartingSymbol=F\n", "unused-setting",
         "line 1: \"tropism\" has no effect without grammar=parametric."},
        {"unknown grammar", "grammar=context\nstartingSymbol=F\n", "bad-value",
         "line 1: \"grammar\" is \"context\", and the only grammar there is to ask for is \"parametric\""},
    };
    for (const WarningCase& c : cases) {
        const TempFile file(c.file);
        const TreeReport r = checkTree(file.path(), demoModels());
        // A warning does not make the file unreadable, so even a rejected rule or an empty tree
        // gives 1 and not 2.
        EXPECT_EQ(r.exitStatus(), 1) << c.name;
        // One matching warning is enough: a single mistake may raise others beside it, such as a
        // rejected rule that also leaves symbols unused, and a case does not have to list them.
        const bool found = std::any_of(r.warnings.begin(), r.warnings.end(), [&](const Warning& w) {
            return w.kind == c.kind && w.text.find(c.text) != std::string::npos;
        });
        // Gathers the warnings that did come, so a failed case shows at once whether the kind or
        // the wording differs.
        std::string all;
        for (const Warning& w : r.warnings) all += "\n  " + w.kind + ": " + w.text;
        EXPECT_TRUE(found) << c.name << ", got:" << all;
    }
}

TEST(TreeReport, CleanFileHasNoWarnings) {
    // The rule puts six symbols in place of each F. The first step gives 6, three of them F; the
    // second gives 3 * 6 plus the 3 symbols that stay, which is 21, with 9 F for the 9 segments.
    // The comment line must pass without a warning.
    const TempFile file("# a plant\nstartingSymbol=F\niterations=2\nF->F[+F]F\nleaf_spawn_level=0\n");
    const TreeReport r = checkTree(file.path(), demoModels());
    EXPECT_EQ(r.lengths, (std::vector<std::uint64_t>{1, 6, 21}));
    EXPECT_EQ(r.segments, 9u);
    EXPECT_EQ(r.deepestNesting, 2u);
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front().text;
    EXPECT_EQ(r.exitStatus(), 0);
}

TEST(TreeReport, StochasticRulesGiveTheSeedAndTheSpreadOverSeeds) {
    const std::string plant = orv::test::sourceDir() + "/examples/stochastic_plant.txt";
    const TreeReport own = checkTree(plant, demoModels());
    EXPECT_TRUE(own.stochastic);
    EXPECT_EQ(own.seed, 1u);
    EXPECT_EQ(own.spread.firstSeed, 1u);
    EXPECT_EQ(own.spread.seedCount, 9u);
    const SeedSpread::Counts& segments = own.spread.segments;
    // Strict inequalities, because equal counts would mean that the seed makes no difference to
    // the plant.
    EXPECT_LT(segments.min, segments.median);
    EXPECT_LT(segments.median, segments.max);
    // The report's own seed is the first of the nine in the spread, so its count cannot fall
    // outside the range.
    EXPECT_GE(own.segments, segments.min);
    EXPECT_LE(own.segments, segments.max);

    // Another seed, another plant; the spread then starts from it.
    const TreeReport other = checkTree(plant, demoModels(), orv::kMaxTreeStringBytes, 2);
    EXPECT_EQ(other.seed, 2u);
    EXPECT_EQ(other.spread.firstSeed, 2u);
    EXPECT_NE(other.segments, own.segments);

    std::ostringstream text;
    writeReportText(text, own);
    EXPECT_NE(text.str().find("Seed: 1 (stochastic rules"), std::string::npos) << text.str();
    // The counts are taken from the report and only the seed range is spelled out, so the check
    // holds the text to the report without fixing what the plant grows to.
    EXPECT_NE(text.str().find("Spread over seeds 1 to 9 (min, median, max): segments " +
                              std::to_string(segments.min) + ", " + std::to_string(segments.median)),
              std::string::npos)
        << text.str();
    std::ostringstream json;
    writeReportJson(json, own);
    // The fragment runs over line ends, so it fixes the order and indentation of these keys as
    // well as their values.
    EXPECT_NE(json.str().find("\"stochastic\": true,\n  \"seed\": 1,\n  \"spread\": {\"first_seed\": 1, \"seeds\": 9, "
                              "\"segments\": {\"min\": " + std::to_string(segments.min)),
              std::string::npos)
        << json.str();

    // Parametric rules with a probability after the arrow depend on the seed too.
    const TempFile parametric("grammar=parametric\nstartingSymbol=A(5)\niterations=5\n"
                              "A(n) : n>0 ->(0.5) F(n)[+(30)A(n-1)]A(n-1)\nA(n) : n>0 ->(0.5) F(n)A(n-1)\n"
                              "leaf_spawn_level=0\ntrunk_max_spawn_level=-1\n");
    // Each A gives one F and either one or two A with n lowered by 1. Five steps from A(5)
    // therefore make between 5 and 31 F, which leaves room for the seeds to differ.
    const TreeReport grown = checkTree(parametric.path(), demoModels());
    EXPECT_TRUE(grown.stochastic);
    EXPECT_EQ(grown.spread.seedCount, 9u);
    EXPECT_LT(grown.spread.segments.min, grown.spread.segments.max);

    // Plain rules: no seed to speak of.
    const TreeReport plain = checkTree(orv::test::sourceDir() + "/examples/plant_a.txt", demoModels());
    EXPECT_FALSE(plain.stochastic);
    std::ostringstream plainJson;
    writeReportJson(plainJson, plain);
    // The keys stay in the JSON for plain rules too, with null for the spread, so a consumer finds
    // the same fields in both cases.
    EXPECT_NE(plainJson.str().find("\"stochastic\": false,\n  \"seed\": 1,\n  \"spread\": null"), std::string::npos);
}

TEST(TreeReport, SaysWhereTheDemoBoundsBite) {
    const TempFile file("startingSymbol=X\niterations=6\nX->F[+X][-X]\n");
    // Growing and reporting are called separately here to pass a limit of 100 bytes. Each X adds 8
    // symbols and becomes two, so the lengths run 1, 9, 25, 57, and step 4 would reach 121.
    const TreeReport r = reportOn(growTree(file.path(), 100), demoModels());
    // Must stop the test when it fails, since back() on an empty vector is undefined.
    ASSERT_FALSE(r.warnings.empty());
    EXPECT_EQ(r.warnings.back().kind, "demo-bound");
    EXPECT_EQ(r.warnings.back().text,
              "the tree string would pass 100 bytes at rewriting step 4 of 6; the demo keeps the 57 symbols of step 3.");
    // The start and the three completed steps; the step that would pass the limit leaves no length
    // behind.
    EXPECT_EQ(r.lengths.size(), 4u);
}

TEST(TreeReport, UnreadableFileIsStatusTwo) {
    // Two ways to fail: a path that does not exist, and a directory, which some platforms let a
    // stream open although nothing can be read from it.
    for (const std::string& path : {std::string("/nonexistent/orvenna/tree.txt"),
                                    std::filesystem::temp_directory_path().string()}) {
        const TreeReport r = checkTree(path, demoModels());
        EXPECT_FALSE(r.readable) << path;
        EXPECT_EQ(r.exitStatus(), 2) << path;
        std::ostringstream text;
        writeReportText(text, r);
        EXPECT_NE(text.str().find("Cannot read the file."), std::string::npos);
    }
}

// UTF-8 passes through as it is (a Cyrillic folder stays readable); control
// characters are escaped, and a byte that is no part of a UTF-8 character
// becomes U+FFFD: valid JSON and valid UTF-8 whatever the file held.
TEST(TreeReport, JsonKeepsUtf8AndReplacesOnlyInvalidBytes) {
    // The name goes through the UTF-8 conversion because a path built from a plain narrow string
    // is read in the system's code page on Windows, which would garble the Cyrillic letters.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / pathFromUtf8("orvenna_\xD0\xB4\xD0\xB5\xD1\x80\xD0\xB5\xD0\xB2\xD0\xBE");
    std::filesystem::create_directories(folder);
    const std::string path = utf8FromPath(folder / "tree.txt");
    // The value holds a control character, a whole two-byte character, a quote, a backslash, a
    // byte that is never valid in UTF-8, and a three-byte character cut after two bytes. The
    // temporary stream closes at the end of the statement, so the file is complete before it is
    // read.
    std::ofstream(pathFromUtf8(path), std::ios::binary) << "startingSymbol=F\x01\xC3\xA9\"\\\xFF\xE2\x88\n";
    std::ostringstream json;
    writeReportJson(json, checkTree(path, demoModels()));
    std::filesystem::remove_all(folder);
    // Three replacements are expected: one for the invalid byte and one for each of the two bytes
    // of the cut character.
    EXPECT_NE(json.str().find("\"starting_string\": \"F\\u0001\xC3\xA9\\\"\\\\\\ufffd\\ufffd\\ufffd\""), std::string::npos)
        << json.str();
    // A Windows path's backslashes are escaped in JSON, the rest as it is.
    std::string escapedPath;
    for (const char c : path) escapedPath += c == '\\' ? std::string("\\\\") : std::string(1, c);
    EXPECT_NE(json.str().find("\"file\": \"" + escapedPath + "\""), std::string::npos)
        << "the folder's name as it is";
}

// Bounds past a float's range are null in JSON, which has no spelling for
// them; large finite ones keep every digit they have.
TEST(TreeReport, JsonBoundsAreValidJsonWithFullPrecision) {
    // The tree's own bounds stay finite, but a tree scale of 10 on top of a width of 1e38 takes
    // the world's bounds past the largest float, about 3.4e38.
    const TempFile huge("startingSymbol=F\nscale_x=1e38\ntree_scale=10\ntrunk_max_spawn_level=-1\n");
    std::ostringstream json;
    writeReportJson(json, checkTree(huge.path(), demoModels()));
    // Parsing the output proves that the whole document is well-formed; a bare inf or nan in it
    // would not be valid JSON.
    const test::JsonValue report = test::JsonReader::parse(json.str());
    EXPECT_EQ(report["bounds_world"]["min"][0].kind, test::JsonValue::Kind::null) << json.str();
    const double treeMaxX = report["bounds_tree"]["max"][0].number;
    EXPECT_GT(treeMaxX, 1e37);
    // The number is read as a double and narrowed back; exact equality shows that the digits
    // written identify the same float.
    EXPECT_EQ(static_cast<float>(treeMaxX), checkTree(huge.path(), demoModels()).treeSpace.max.x);

    std::ostringstream text;
    writeReportText(text, checkTree(huge.path(), demoModels()));
    // Text has no such restriction, so the same overflow is shown there as infinity.
    EXPECT_NE(text.str().find("Bounds in the world: x -inf to inf"), std::string::npos) << text.str();
}

TEST(NumberText, WritesEveryDigitAndNoNumberJsonCannotRead) {
    // One float with both of its spellings: three fixed decimals for the text report, and for JSON
    // the short form that still reads back as the same float.
    struct Case {
        float value;
        const char* fixed;
        const char* json;
    };
    // The fixed form writes large floats out in full, so 1e32f shows the value actually stored and
    // the largest finite float needs 39 digits before the point. A small negative keeps its sign
    // even when its decimals round to zero. Infinities and NaN have a word in text but become null
    // in JSON.
    const std::vector<Case> cases{
        {12.5f, "12.500", "12.5"},
        {-0.0004f, "-0.000", "-4e-04"},
        {1e32f, "100000003318135351409612647563264.000", "1e+32"},
        {3.4028235e38f, "340282346638528859811704183484516925440.000", "3.4028235e+38"},
        {std::numeric_limits<float>::infinity(), "inf", "null"},
        {-std::numeric_limits<float>::infinity(), "-inf", "null"},
        {std::numeric_limits<float>::quiet_NaN(), "nan", "null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixedThree(c.value), c.fixed);
        EXPECT_EQ(jsonNumber(c.value), c.json);
    }
}

// Every input of the fuzz corpus gives a report, in both forms.
TEST(TreeReport, FuzzCorpusGivesReports) {
    const std::filesystem::path corpus = std::filesystem::path(orv::test::sourceDir()) / "fuzz/corpus/treeconfig";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const TreeReport r = checkTree(entry.path().string(), demoModels());
        // Odd contents may raise warnings, but a corpus file can be opened and read, so status 2
        // would be wrong here.
        EXPECT_LE(r.exitStatus(), 1) << entry.path();
        std::ostringstream text;
        std::ostringstream json;
        writeReportText(text, r);
        writeReportJson(json, r);
        // Looks for a line of a full report, which tells it from the short answer given for an
        // unreadable file.
        EXPECT_NE(text.str().find("Segments:"), std::string::npos) << entry.path();
        EXPECT_EQ(json.str().back(), '\n');
        ++files;
    }
    // Without this an empty corpus folder would let the test pass with nothing checked.
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace orv::treetool
