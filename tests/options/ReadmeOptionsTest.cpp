// The README's table of options is the one the option table makes, and the web page's document
// gives each of the page's parameters its option's range. Native only: they read the source
// tree, which the web build's tests, running under node, cannot.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

std::string readFile(const char* path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string readme() { return readFile(AW_README); }

TEST(ReadmeOptions, TheReadmesTableOfOptionsIsTheOneTheOptionTableMakes) {
    const std::string expected = readmeOptionsTable();
    EXPECT_EQ(optionsTableIn(readme()), expected)
        << "The table of options in " << AW_README << " (its \"## Options\" section) should read:\n\n" << expected;
}

// The page's table of address parameters (in the web page's document) says in words what each one
// means, with examples; where a parameter takes a range, the range it gives is its option's.
TEST(ReadmeOptions, ThePagesTableOfAddressesGivesEachParametersRangeAsTheOptionTableHasIt) {
    const std::string text = readFile(AW_PAGE_DOC);
    const std::size_t head = text.find("\n| parameter | meaning |");
    ASSERT_NE(head, std::string::npos) << "no table of the page's parameters in " << AW_PAGE_DOC;
    std::vector<std::string> rows;
    std::istringstream lines(text.substr(head + 1));
    for (std::string line; std::getline(lines, line) && line.rfind('|', 0) == 0;) rows.push_back(line);
    for (const OptionRow& option : kOptionTable) {
        if (!(option.hosts & hosts::page)) continue;
        const std::string parameter = "`?" + std::string(option.name.substr(2));
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const std::string& r) {
            const std::size_t at = r.find(parameter);
            return at != std::string::npos && (r[at + parameter.size()] == '=' || r[at + parameter.size()] == '`');
        });
        EXPECT_NE(row, rows.end()) << "the table of the page's parameters has no row for " << parameter << "`";
        const bool ranged = option.kind == ValueKind::number || option.kind == ValueKind::speed ||
                            option.kind == ValueKind::pattern;
        if (row == rows.end() || !ranged) continue;
        const std::string range = optionText(option, "{low}–{high}");
        EXPECT_NE(row->find(range), std::string::npos) << *row << "\n  should give the range of " << option.name << ", " << range;
    }
}

}  // namespace
}  // namespace aw
