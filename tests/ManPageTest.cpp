// The man page's roff as the option table and its other parts make it.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "host/options/OptionTexts.h"

namespace aw {
namespace {

std::string pageWith(std::string_view description, std::string_view term) {
    const std::string_view paragraphs[] = {description};
    const ManEntry keys[] = {{term, "its text"}};
    return manPage({.version = "9.8.7",
                    .summary = "a show",
                    .description = paragraphs,
                    .keys = keys,
                    .exitStatuses = {},
                    .environment = {},
                    .seeAlso = "ffmpeg(1)"});
}

// Every line that starts a request is one of the man macros the page uses: no text of the table
// or of the parts can start one by itself.
TEST(ManPage, TextNeverStartsARequest) {
    const std::set<std::string> requests = {".TH", ".SH", ".SS", ".TP", ".PP", ".B"};
    std::istringstream lines(pageWith(".a line that starts with a dot", "'quoted"));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || (line[0] != '.' && line[0] != '\'')) continue;
        EXPECT_TRUE(requests.count(line.substr(0, line.find(' ')))) << line;
    }
}

// Each of roff's special characters in a text, as the page writes it.
TEST(ManPage, EscapesWhatRoffWouldRead) {
    const struct {
        std::string_view text, written;
    } cases[] = {
        {".dot first", "\\&.dot first"},
        {"--keys and a-b", "\\-\\-keys and a\\-b"},
        {"a \\ backslash", "a \\e backslash"},
        {"0.25\xE2\x80\x93" "64, 640 \xC3\x97 480", "0.25\\[u2013]64, 640 \\[u00D7] 480"},
        {"two\nlines", "two lines"},
    };
    for (const auto& c : cases) {
        const std::string page = pageWith(c.text, "ESC");
        EXPECT_NE(page.find("\n" + std::string(c.written) + "\n"), std::string::npos) << c.text;
    }
}

// Every row of the option table has its tag, its name in bold with its value's name in italics.
TEST(ManPage, EveryOptionHasItsTag) {
    const std::string page = pageWith("a show", "ESC");
    EXPECT_EQ(page.rfind(".TH ARCWEAVERS 6 \"\" \"arcweavers 9.8.7\"", 0), 0u);
    for (const OptionRow& row : kOptionTable) {
        std::string name;
        for (const char c : row.name) name += c == '-' ? "\\-" : std::string(1, c);
        std::string tag = "\\fB" + name + "\\fR";
        if (!row.value.empty()) tag += " \\fI";
        EXPECT_NE(page.find(tag), std::string::npos) << row.name;
    }
}

}  // namespace
}  // namespace aw
