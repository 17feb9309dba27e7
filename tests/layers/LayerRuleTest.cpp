// The folder table of docs/architecture.md as the layer rule of the whole tree, and the checker
// against small trees that break it in each way it looks for.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "layers/LayerRule.h"

namespace aw::layers {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, which readFolderRules then refuses for want
// of the marker.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LayerRule, EveryIncludeOfTheTreeKeepsToTheArchitecturesTable) {
    const fs::path root = AW_SOURCE_DIR;
    const std::vector<FolderRule> rules = readFolderRules(readFile(root / "docs" / "architecture.md"));
    // Joined into one string so that a failure prints every finding at once.
    std::string all;
    for (const std::string& finding : checkLayers(root, rules)) all += finding + "\n";
    EXPECT_EQ(all, "");
}

// A tree of a few files with the table of three layers.
class SmallTree : public ::testing::Test {
protected:
    // Builds a tree that keeps the rule. The table has a title before the marker and text after
    // the last row, which the reader must leave out. Generated.h is included but never written: an
    // include that resolves to no file must bring no finding.
    void SetUp() override {
        // A random number in the name keeps test processes running at the same time out of each
        // other's trees.
        root_ = fs::temp_directory_path() / ("aw-layer-rule-" + std::to_string(std::random_device{}()));
        fs::create_directories(root_);
        write("docs/architecture.md",
              "# T\n<!-- layer-rule -->\n| folder | holds | may include |\n|---|---|---|\n"
              "| `display/` | the machine | the standard library |\n"
              "| `show/` | the frame | `display/` |\n"
              "| `host/run/` | runs | `display/`, `show/` |\n"
              "| `tests/` | tests | anything |\n\nAfter the table.\n");
        write("display/Surface.h", "#pragma once\n#include <vector>\n");
        write("show/Driver.h", "#pragma once\n#include \"display/Surface.h\"\n");
        write("host/run/Run.cpp", "#include \"show/Driver.h\"\n#include \"Generated.h\"\n");
        write("tests/T.cpp", "#include \"host/run/Run.cpp\"\n");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Replaces a file that is already there, which the cases below rely on to break the tree. The
    // stream is a temporary, so the text is written out and the file closed before the checker
    // reads it.
    void write(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }
    // Reads the table from disk at each call, so a test can rewrite architecture.md and have the
    // new rules apply.
    std::vector<std::string> findings() {
        return checkLayers(root_, readFolderRules(readFile(root_ / "docs/architecture.md")));
    }

    fs::path root_;
};

TEST_F(SmallTree, ATreeThatKeepsTheRuleHasNoFindings) { EXPECT_TRUE(findings().empty()); }

// Some cases break more than one rule: when Surface.h includes Driver.h, which includes Surface.h,
// there is a loop besides the forbidden include. That is why the expected line is looked for among
// all the findings.
TEST_F(SmallTree, EachWayOfBreakingTheRuleIsFound) {
    struct Case {
        const char* what;
        const char* path;
        const char* text;
        const char* finding;  // one of the findings
    };
    const Case cases[] = {
        {"an arrow up", "display/Surface.h", "#include \"show/Driver.h\"\n",
         "display/Surface.h includes show/Driver.h: display/ may not include show/"},
        {"a folder the row does not name", "show/Driver.h", "#include \"host/run/Run.cpp\"\n",
         "show/Driver.h includes host/run/Run.cpp: show/ may not include host/run/"},
        {"a file in no folder", "patterns/Star.cpp", "\n", "patterns/Star.cpp is in no folder of the table"},
        {"a row for a folder that is gone", "docs/architecture.md",
         "<!-- layer-rule -->\n| folder | holds | may include |\n|---|---|---|\n| `display/` | a | none |\n"
         "| `show/` | b | `display/` |\n| `host/run/` | c | `display/`, `show/` |\n| `host/old/` | d | `display/` |\n"
         "| `tests/` | t | anything |\n",
         "the table names host/old/, which the tree does not have"},
        {"a loop inside one folder", "display/Surface.h", "#include \"display/Other.h\"\n",
         "a loop of includes: display/Other.h -> display/Surface.h -> display/Other.h"},
    };
    for (const Case& c : cases) {
        // All cases run in one test, and the fixture is set up only once for it, so the tree is
        // rebuilt by hand; otherwise one case's breakage would carry over to the next.
        TearDown();
        SetUp();
        // Harmless by itself, as both files are in display/. The last case makes Surface.h include
        // it back, which closes the loop. Files are walked in order of name, so the reported loop
        // starts at Other.h.
        write("display/Other.h", "#include \"display/Surface.h\"\n");
        write(c.path, c.text);
        std::string all;
        for (const std::string& f : findings()) all += f + "\n";
        // The added newline makes the finding match up to the end of its line, not just the
        // beginning of a longer one.
        EXPECT_NE(all.find(std::string(c.finding) + "\n"), std::string::npos) << c.what << "; found:\n" << all;
    }
}

TEST_F(SmallTree, ATableThatLetsTwoFoldersIncludeEachOtherIsRefused) {
    write("docs/architecture.md",
          "<!-- layer-rule -->\n| folder | holds | may include |\n|---|---|---|\n"
          "| `display/` | a | `show/` |\n| `show/` | b | `display/` |\n| `host/run/` | c | `display/`, `show/` |\n"
          "| `tests/` | t | anything |\n");
    const auto found = findings();
    // The small tree's own includes all fit this table, so one finding also shows that the pair is
    // not reported a second time from the other side.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], "the table lets display/ and show/ include each other");
}

TEST(LayerRule, ADocumentWithoutTheTableIsAnError) {
    EXPECT_THROW(readFolderRules("# no table here\n"), std::runtime_error);
    // Here the marker is found, but the blank line after it ends the table before its first row,
    // so it is the check for an empty table that throws.
    EXPECT_THROW(readFolderRules("<!-- layer-rule -->\n\nno rows\n"), std::runtime_error);
}

}  // namespace
}  // namespace aw::layers
