/*
 * Feeds Config small texts and compares both the fields it sets and the exact report it writes.
 * ConfigFile::load() writes the text to a temporary file, constructs a Config on it and lets the
 * report collect in out; a test that compares the report after several loads clears out before
 * each, because every load adds its own "Loading config." line. expectDefaults() is the common
 * yardstick for values that were missing or rejected. The last test reads the shipped config.txt
 * instead.
 */
#include "config/config.h"

#include <gtest/gtest.h>

#include "support/source_paths.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using orv::Config;

const std::string kOpenFailure =
    "Error while loading config: Could not open file at: ";
const std::string kBadLinesReport =
    "Error while loading config: Warning: config file included bad lines, those lines were ignored.\n"
    "Will proceed to load default values for unhandled variables.\n";

class ConfigFile : public ::testing::Test {
protected:
    // The test name keeps different tests from sharing a file. It can be read here because gtest
    // builds the fixture when its test is already the current one.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("orvenna_config_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
    std::ostringstream out;

    Config load(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before Config opens the file. Binary mode keeps "\n" and "\r\n" as the test wrote them
        // on every platform, and a second load replaces the text of the first.
        std::ofstream(path, std::ios::binary) << text;
        return Config(path.string(), out);
    }
    // A test that did not call load() has no file; remove() then just returns false.
    void TearDown() override { std::filesystem::remove(path); }
};

// Looks at the typed fields but not at rawPairs, so it also fits a file that spells out the
// defaults.
void expectDefaults(const Config& c) {
    EXPECT_EQ(c.width, 1920);
    EXPECT_EQ(c.height, 1080);
    EXPECT_FLOAT_EQ(c.nearZ, 0.1f);
    EXPECT_FLOAT_EQ(c.farZ, 100.0f);
    EXPECT_FLOAT_EQ(c.FOV, 45.0f);
    EXPECT_FLOAT_EQ(c.leafSwitch, 20.0f);
    EXPECT_EQ(c.treeConfigPath, "./treeconfig.txt");
    EXPECT_FALSE(c.glDebug);
    EXPECT_TRUE(c.soundtrack);
    EXPECT_EQ(c.antialiasing, 0);
    EXPECT_FALSE(c.shadows);
}

TEST_F(ConfigFile, MissingFileReportsTheOpenFailureAndKeepsDefaults) {
    const Config c(path.string() + ".absent", out);
    EXPECT_EQ(out.str(), "Loading config.\n" + kOpenFailure + path.string() + ".absent\n" +
                             "Will proceed to load default values for unhandled variables.\n");
    expectDefaults(c);
    EXPECT_TRUE(c.rawPairs.empty());
}

TEST_F(ConfigFile, UnreadablePathIsReportedLikeAMissingFile) {
    // A directory exists, yet holds no text to read. On Linux opening one as a stream can succeed
    // and only the reading fails, so a check of the open alone would miss it.
    const std::string directory = std::filesystem::temp_directory_path().string();
    const Config c(directory, out);
    EXPECT_EQ(out.str(), "Loading config.\n" + kOpenFailure + directory + "\n" +
                             "Will proceed to load default values for unhandled variables.\n");
    expectDefaults(c);
}

TEST_F(ConfigFile, EmptyAndCommentOnlyFilesGiveDefaultsSilently) {
    // The third text starts with an empty line ended by CR LF: unless the CR is dropped first,
    // that line would not look empty and would count as a bad one.
    for (const char* text : {"", "# a comment\n\n#width=5\n", "\r\n#x\r\n"}) {
        out.str("");
        const Config c = load(text);
        EXPECT_EQ(out.str(), "Loading config.\n") << text;
        expectDefaults(c);
    }
}

TEST_F(ConfigFile, WellFormedFileSetsEveryField) {
    const Config c = load("width=1280\nheight=720\nnearZ=0.5\nfarZ=250\nFOV=70.5\nleafSwitch=30\n"
                          "treeConfigPath=trees/a.txt \nglDebug=1\nunknownKey=7\n");
    EXPECT_EQ(out.str(), "Loading config.\n");
    EXPECT_EQ(c.width, 1280);
    EXPECT_EQ(c.height, 720);
    EXPECT_FLOAT_EQ(c.nearZ, 0.5f);
    EXPECT_FLOAT_EQ(c.farZ, 250.0f);
    EXPECT_FLOAT_EQ(c.FOV, 70.5f);
    EXPECT_FLOAT_EQ(c.leafSwitch, 30.0f);
    EXPECT_EQ(c.treeConfigPath, "trees/a.txt ");  // verbatim, trailing blank included
    EXPECT_TRUE(c.glDebug);
    EXPECT_EQ(c.rawPairs.at("unknownKey"), "7");
}

TEST_F(ConfigFile, AByteOrderMarkBeforeTheFirstLineIsNoPartOfIt) {
    // The hex escape ends at the w, which is no hex digit, so mark and key stay apart in the
    // literal. If the mark were not skipped, it would become part of the first key and width would
    // keep 1920.
    const Config c = load("\xEF\xBB\xBFwidth=1280\r\nheight=720\r\n");
    EXPECT_EQ(out.str(), "Loading config.\n");
    EXPECT_EQ(c.width, 1280);
    EXPECT_EQ(c.height, 720);
}

TEST_F(ConfigFile, BadLinesAreReportedOnceAfterTheWholeFile) {
    // Two of these lines have text but no "=", yet the report comes once. The last line has no
    // line feed and is still read.
    const Config c = load("leafSwitch\nwidth=800\n   \n#ok\nanother bad line\nleafSwitch=30");
    EXPECT_EQ(out.str(), "Loading config.\n" + kBadLinesReport);
    EXPECT_FLOAT_EQ(c.leafSwitch, 30.0f);  // a later valid line still applies
    EXPECT_EQ(c.width, 800);
}

TEST_F(ConfigFile, LineSyntax) {
    struct Case {
        const char* text;
        const char* key;    // expected raw key
        const char* value;  // expected raw value
    };
    const Case cases[] = {
        {"width = 1280\n", "width ", " 1280"},  // blanks stay part of key and value
        {"=orphan\n", "", "orphan"},            // empty key: stored, never read
        {"FOV=60=70\n", "FOV", "60=70"},        // only the first "=" splits
        {"fov=10\r\n", "fov", "10"},            // CR before LF is not part of the line
        {" #x=1\n", " #x", "1"},                // not a comment: it starts with a blank
        {"a=1\r", "a", "1\r"},                  // no line feed follows: the CR stays
    };
    for (const Case& tc : cases) {
        out.str("");
        const Config c = load(tc.text);
        EXPECT_EQ(out.str(), "Loading config.\n") << tc.text;
        ASSERT_EQ(c.rawPairs.count(tc.key), 1u) << tc.text;
        EXPECT_EQ(c.rawPairs.at(tc.key), tc.value) << tc.text;
    }
    // The stored key is "width " with its blank, so the width field finds no entry and keeps its
    // default. In the next line the value "60=70" is read as far as the number goes, which gives
    // 60.
    EXPECT_EQ(load("width = 1280\n").width, 1920);
    EXPECT_FLOAT_EQ(load("FOV=60=70\n").FOV, 60.0f);
    EXPECT_FLOAT_EQ(load("fov=10\nFOV=30\n").FOV, 30.0f);  // keys are case-sensitive
}

TEST_F(ConfigFile, LaterLineWins) {
    EXPECT_EQ(load("width=1280\nwidth=800\n").width, 800);
}

TEST_F(ConfigFile, LenientNumbers) {
    // Blanks and a plus before the number are accepted and text after it is dropped: "  +720"
    // gives 720 and "60deg" gives 60. Text before the number is an error, as farZ=x100 shows in
    // the next test.
    const Config c = load("width=1280px\nheight=  +720\nnearZ=0.25m\nFOV=60deg\n");
    EXPECT_EQ(out.str(), "Loading config.\n");
    EXPECT_EQ(c.width, 1280);
    EXPECT_EQ(c.height, 720);
    EXPECT_FLOAT_EQ(c.nearZ, 0.25f);
    EXPECT_FLOAT_EQ(c.FOV, 60.0f);
}

TEST_F(ConfigFile, UnconvertibleValuesAreReportedAndKeepTheirDefaults) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Two kinds of failure: no number at the start of the value, or a number the field cannot
    // hold. 99999999999 is above 2147483647, the largest 32-bit integer, and 1e60 is above the
    // largest float, about 3.4e38; nan is put in the second group.
    const Case cases[] = {
        {"width=\n", "Value of \"width\" is not a number: \"\""},
        {"height=abc\n", "Value of \"height\" is not a number: \"abc\""},
        {"width=99999999999\n", "Value out of range for \"width\": \"99999999999\""},
        {"FOV=1e60\n", "Value out of range for \"FOV\": \"1e60\""},
        {"leafSwitch=nan\n", "Value out of range for \"leafSwitch\": \"nan\""},
        {"farZ=x100\n", "Value of \"farZ\" is not a number: \"x100\""},
        {"glDebug=yes\n", "Value of \"glDebug\" is not a number: \"yes\""},
        {"glDebug=\n", "Value of \"glDebug\" is not a number: \"\""},
        {"glDebug=99999999999\n", "Value out of range for \"glDebug\": \"99999999999\""},
        {"soundtrack=off\n", "Value of \"soundtrack\" is not a number: \"off\""},
    };
    for (const Case& tc : cases) {
        out.str("");
        const Config c = load(tc.text);
        EXPECT_EQ(out.str(), std::string("Loading config.\nError while loading config: ") + tc.message +
                                 "\nWill proceed to load default values for unhandled variables.\n")
            << tc.text;
        expectDefaults(c);
    }
}

// Any number but 0 turns the GL debug output on, read as leniently as the other
// numbers; the last line wins, so a later 0 turns it off again.
TEST_F(ConfigFile, GlDebugSwitch) {
    struct Case {
        const char* text;
        bool on;
    };
    // In "glDebug= 1 # on" the blank is skipped, 1 is read and the rest dropped; a # starts a
    // comment only at the beginning of a line.
    const Case cases[] = {
        {"glDebug=1\n", true},
        {"glDebug=0\n", false},
        {"glDebug=2\n", true},
        {"glDebug=-1\n", true},
        {"glDebug= 1 # on\n", true},
        {"glDebug=1\r\n", true},
        {"glDebug=1\nglDebug=0\n", false},
        {"gldebug=1\n", false},  // keys are case-sensitive
    };
    for (const Case& tc : cases) {
        out.str("");
        const Config c = load(tc.text);
        EXPECT_EQ(out.str(), "Loading config.\n") << tc.text;
        EXPECT_EQ(c.glDebug, tc.on) << tc.text;
    }
}

// The soundtrack is on unless the file says 0; an older file without the key keeps it on.
TEST_F(ConfigFile, SoundtrackSwitch) {
    // "Soundtrack" with a capital is another key, so its 0 does not switch the sound off.
    const struct {
        const char* text;
        bool on;
    } cases[] = {
        {"width=800\n", true}, {"soundtrack=0\n", false}, {"soundtrack=1\n", true}, {"soundtrack= 0\r\n", false},
        {"soundtrack=0\nsoundtrack=1\n", true}, {"Soundtrack=0\n", true},
    };
    for (const auto& tc : cases) {
        out.str("");
        EXPECT_EQ(load(tc.text).soundtrack, tc.on) << tc.text;
        EXPECT_EQ(out.str(), "Loading config.\n") << tc.text;
    }
}

// The finished look's two settings: off unless the file asks. A value they do
// not take is reported in one line, or as any value that is not a number, and
// the default stands; nothing else changes.
TEST_F(ConfigFile, AntialiasingAndShadows) {
    const struct {
        const char* text;
        std::int32_t samples;
        bool shadows;
        const char* report;  // after "Loading config.\n"
    } cases[] = {
        {"width=1920\n", 0, false, ""},
        {"antialiasing=4\nshadows=1\n", 4, true, ""},
        {"antialiasing=8\r\nshadows=0\n", 8, false, ""},
        {"antialiasing=2\nantialiasing=0\n", 0, false, ""},
        {"antialiasing=3\n", 0, false, "Error while loading config: antialiasing=3 is not 0, 2, 4 or 8; using the default 0\n"},
        {"antialiasing=-4\n", 0, false, "Error while loading config: antialiasing=-4 is not 0, 2, 4 or 8; using the default 0\n"},
        {"antialiasing=abc\n", 0, false,
         "Error while loading config: Value of \"antialiasing\" is not a number: \"abc\"\n"
         "Will proceed to load default values for unhandled variables.\n"},
        {"shadows=2\n", 0, false, "Error while loading config: shadows=2 is not 0 or 1; using the default 0\n"},
        {"shadows=\n", 0, false,
         "Error while loading config: Value of \"shadows\" is not a number: \"\"\n"
         "Will proceed to load default values for unhandled variables.\n"},
    };
    for (const auto& tc : cases) {
        out.str("");
        // Each text ends in a line feed, so FOV gets a line of its own; reading it as 60 shows
        // that a rejected setting does not stop the rest of the file.
        const Config c = load(std::string(tc.text) + "FOV=60\n");
        EXPECT_EQ(out.str(), std::string("Loading config.\n") + tc.report) << tc.text;
        EXPECT_EQ(c.antialiasing, tc.samples) << tc.text;
        EXPECT_EQ(c.shadows, tc.shadows) << tc.text;
        EXPECT_FLOAT_EQ(c.FOV, 60.0f) << tc.text;
    }
}

// A projection that cannot draw a picture: one line naming the key, its value
// and the default that stands in.
TEST_F(ConfigFile, ProjectionsThatCannotDrawFallBackToTheDefaults) {
    const std::string prefix = "Error while loading config: ";
    // nearZ and farZ are judged together. With 5 and 2 only farZ is replaced, as its default 100
    // lies beyond 5. With nearZ=500 the default farZ does not help, so both fall back and two
    // lines appear, although the file did not set farZ. A farZ of 0.1 equals the default nearZ and
    // is rejected too, because equal planes leave no depth range.
    struct Case {
        const char* text;
        float nearZ, farZ, fov;
        std::string lines;
    } cases[] = {
        {"nearZ=0\n", 0.1f, 100.0f, 45.0f, "nearZ=0 cannot draw (it must be above 0); using the default 0.1\n"},
        {"nearZ=-1\nfarZ=50\n", 0.1f, 50.0f, 45.0f,
         "nearZ=-1 cannot draw (it must be above 0); using the default 0.1\n"},
        {"farZ=0.1\n", 0.1f, 100.0f, 45.0f,
         "farZ=0.1 cannot draw (it must be above nearZ); using the default 100\n"},
        {"nearZ=5\nfarZ=2\n", 5.0f, 100.0f, 45.0f,
         "farZ=2 cannot draw (it must be above nearZ); using the default 100\n"},
        {"nearZ=500\n", 0.1f, 100.0f, 45.0f,
         "nearZ=500 cannot draw (farZ must be beyond it); using the default 0.1\n" + prefix +
             "farZ=100 cannot draw (it must be above nearZ); using the default 100\n"},
        {"FOV=0\n", 0.1f, 100.0f, 45.0f, "FOV=0 cannot draw (it must be between 0 and 180 degrees); using the default 45\n"},
        {"FOV=180\n", 0.1f, 100.0f, 45.0f,
         "FOV=180 cannot draw (it must be between 0 and 180 degrees); using the default 45\n"},
        {"FOV=-5\n", 0.1f, 100.0f, 45.0f,
         "FOV=-5 cannot draw (it must be between 0 and 180 degrees); using the default 45\n"},
        // Unusual but drawable values stand.
        {"nearZ=150\nfarZ=200\nFOV=179.5\n", 150.0f, 200.0f, 179.5f, ""},
        {"nearZ=0.0001\nFOV=0.5\n", 0.0001f, 100.0f, 0.5f, ""},
    };
    for (const Case& tc : cases) {
        out.str("");
        const Config c = load(tc.text);
        EXPECT_FLOAT_EQ(c.nearZ, tc.nearZ) << tc.text;
        EXPECT_FLOAT_EQ(c.farZ, tc.farZ) << tc.text;
        EXPECT_FLOAT_EQ(c.FOV, tc.fov) << tc.text;
        // The first line gets its prefix here; the case with two lines carries the second prefix
        // inside its own text.
        EXPECT_EQ(out.str(), "Loading config.\n" + (tc.lines.empty() ? "" : prefix + tc.lines)) << tc.text;
    }
}

// The shipped file is where users learn the keys: it names every one, at its
// default but for the finished look, which it turns on.
TEST(ShippedConfig, SpellsOutEveryKey) {
    std::ostringstream out;
    Config c(orv::test::dataDir() + "/config.txt", out);
    EXPECT_EQ(out.str(), "Loading config.\n");
    EXPECT_EQ(c.antialiasing, 4);
    EXPECT_TRUE(c.shadows);
    // The two settings that differ are put back to their defaults so that expectDefaults() can
    // check the other nine.
    c.antialiasing = 0;
    c.shadows = false;
    expectDefaults(c);
    for (const char* key : {"width", "height", "nearZ", "farZ", "FOV", "leafSwitch", "treeConfigPath", "glDebug",
                            "soundtrack", "antialiasing", "shadows"}) {
        EXPECT_TRUE(c.rawPairs.contains(key)) << key;
    }
    // Together with the loop above, the size rules out extra keys: a new key has to be added to
    // the list and to this count.
    EXPECT_EQ(c.rawPairs.size(), 11u) << "the file holds a key this test does not list";
}

}  // namespace
