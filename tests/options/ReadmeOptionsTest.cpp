// The README's table of options is the one the option table makes. Native only: it reads the
// source tree, which the web build's tests, running under node, cannot.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/options/OptionTexts.h"

namespace aw {
namespace {

// The table in the README's "## Options" section, from its head row to its last row.
std::string optionsTableIn(const std::string& readme) {
    const std::size_t section = readme.find("\n## Options\n");
    if (section == std::string::npos) return {};
    const std::size_t sectionEnd = readme.find("\n## ", section + 1);
    const std::size_t head = readme.find("\n| option |", section);
    if (head == std::string::npos || head > sectionEnd) return {};
    std::string table;
    std::istringstream lines(readme.substr(head + 1));
    for (std::string line; std::getline(lines, line) && line.rfind('|', 0) == 0;) table += line + "\n";
    return table;
}

TEST(ReadmeOptions, TheReadmesTableOfOptionsIsTheOneTheOptionTableMakes) {
    std::ifstream file(AW_README);
    ASSERT_TRUE(file) << "cannot read " << AW_README;
    std::stringstream readme;
    readme << file.rdbuf();
    const std::string expected = readmeOptionsTable();
    EXPECT_EQ(optionsTableIn(readme.str()), expected)
        << "The table of options in " << AW_README << " (its \"## Options\" section) should read:\n\n" << expected;
}

}  // namespace
}  // namespace aw
